#!/bin/bash
# One definition made by a Slurm job array: each task makes one shard into the folder the
# job runs in, which every node must see (shared storage). Submit from that folder:
#
#   sbatch --array=1-64 shards.sbatch
#
# Task k of an array of n tasks writes shard k of n (CUSTOMER-07.DAT for task 7 of 64). Keep
# the array numbered from 1, and give the definition a @RANDOMSEED so that a task run again
# writes the same files. DEFINITION names the definition file (big.def unless set), SYNTHOR
# the program (synthor on the PATH unless set).
#SBATCH --job-name=synthor-shards
#SBATCH --cpus-per-task=1
#SBATCH --output=synthor-%A_%a.log
set -euo pipefail
export SYNTHOR_SHARD="${SLURM_ARRAY_TASK_ID}/${SLURM_ARRAY_TASK_COUNT}"
exec "${SYNTHOR:-synthor}" "${DEFINITION:-big.def}"

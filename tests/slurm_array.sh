#!/usr/bin/env bash
# The shop example made by a Slurm job array on a one-node cluster of its own: munged,
# slurmctld and slurmd started with a slurm.conf in a temporary folder, their ports on the
# loopback, everything stopped and removed at the end. The array of 4 tasks runs the batch
# script of examples/slurm, each task writing one shard; its files must equal, byte for
# byte, those that SYNTHOR_SHARDS=4 writes. A cluster that cannot start fails the test with
# the reason.
#
# Usage: slurm_array.sh path/to/synthor path/to/examples
set -euo pipefail
export LC_ALL=C

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

[ $# -eq 2 ] || fail "usage: $0 path/to/synthor path/to/examples"
synthor=$(realpath "$1")
examples=$(realpath "$2")
[ -x "$synthor" ] || fail "no program at $1"
for program in munged slurmctld slurmd sbatch sinfo; do
  command -v "$program" >/dev/null || PATH=$PATH:/usr/sbin
  command -v "$program" >/dev/null ||
    fail "$program is not installed; install the Debian packages slurm-wlm and munge"
done
[ "$(id -u)" -eq 0 ] || fail "slurmd runs jobs as their users and must be started as root"

work=$(mktemp -d /tmp/synthor-slurm-XXXXXX)
chmod 755 "$work"  # munged wants its socket folder open to all
pids=()
finish() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap finish EXIT

show_logs() {
  local log
  for log in "$work"/log/*; do
    [ -s "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
  done
  return 0
}

# Two free ports on the loopback.
read -r ctld_port node_port < <(python3 -c '
import socket
sockets = [socket.socket() for _ in range(2)]
for s in sockets:
    s.bind(("127.0.0.1", 0))
print(*[s.getsockname()[1] for s in sockets])')

mkdir -p "$work/log" "$work/state" "$work/spool" "$work/apart" "$work/together"
head -c 1024 /dev/urandom >"$work/munge.key"
chmod 400 "$work/munge.key"
munged --key-file="$work/munge.key" --socket="$work/munge.sock" --pid-file="$work/munged.pid" \
  --log-file="$work/log/munged.log" --seed-file="$work/munge.seed" --foreground \
  >"$work/log/munged.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$work/munge.sock" ] && break; sleep 0.1; done
[ -S "$work/munge.sock" ] || { show_logs; fail "munged did not start"; }

node=$(hostname -s)
cat >"$work/slurm.conf" <<CONF
ClusterName=synthortest
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$node_port
AuthType=auth/munge
AuthInfo=socket=$work/munge.sock
CredType=cred/munge
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
SwitchType=switch/none
ReturnToService=2
NodeName=$node NodeAddr=127.0.0.1 CPUs=4 State=UNKNOWN
PartitionName=shards Nodes=ALL Default=YES MaxTime=10 State=UP
CONF
export SLURM_CONF=$work/slurm.conf
slurmctld -D -i -f "$SLURM_CONF" >"$work/log/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -f "$SLURM_CONF" -N "$node" >"$work/log/slurmd.out" 2>&1 &
pids+=($!)
ready=0
for _ in $(seq 150); do
  if sinfo -h -N -o '%t' 2>/dev/null | grep -Eq '^(idle|mix|alloc)'; then
    ready=1
    break
  fi
  sleep 0.2
done
[ "$ready" -eq 1 ] || { show_logs; fail "the cluster did not start: its node never became idle"; }

# The shop, a little larger, in both folders.
for folder in apart together; do
  sed 's/^@GENERATE, CUSTOMER, 40$/@GENERATE, CUSTOMER, 2000/' "$examples/shop/schema.def" \
    >"$work/$folder/schema.def"
  cp "$examples/shop/cities.tbl" "$examples/shop/shop.def" "$work/$folder/"
done

export SOURCE_DATE_EPOCH=1767268800 TZ=UTC
timeout 240 sbatch --wait --quiet --array=1-4 --chdir="$work/apart" \
  --export="ALL,SYNTHOR=$synthor,DEFINITION=shop.def" "$examples/slurm/shards.sbatch" ||
  { show_logs; tail -n 30 "$work"/apart/synthor-*.log >&2 || true; fail "the job array failed"; }
(cd "$work/together" && SYNTHOR_SHARDS=4 "$synthor" shop.def >run.out 2>&1) ||
  { cat "$work/together/run.out" >&2; fail "SYNTHOR_SHARDS=4 failed"; }

files=0
for file in "$work"/together/*-[1-4].DAT; do
  name=$(basename "$file")
  cmp -s "$file" "$work/apart/$name" || fail "$name of the job array differs from SYNTHOR_SHARDS=4"
  files=$((files + 1))
done
[ "$files" -eq 16 ] || fail "expected 16 shard files, found $files"
for k in 1 2 3 4; do
  grep -q "No errors detected" "$work/apart/synthor-"*"_$k.log" ||
    fail "task $k did not end without errors"
done
echo "Slurm $(sinfo -V | cut -d' ' -f2): a job array of 4 shards wrote the $files files of" \
  "SYNTHOR_SHARDS=4, byte for byte"

#pragma once
// SYNTHOR_SHARDS=n: one process makes all n shards of a run at once, each in a worker of its
// own: a copy of the process made once the definition is loaded and checked, so that each
// worker has its own value lists, key stores and files, and gives the bytes that the process
// SYNTHOR_SHARD=k/n would. The console shows one progress line for the whole run; when every
// worker has ended, the statistics are the sums over the shards and the File Use Report lists
// every file. A shard that fails stops the others and ends the run with the highest level and
// its report; the files written stay.
namespace synthor {

struct Synthor;

// Makes the records of every shard through the workers (instead of generate_records).
void make_shards(Synthor& s);

// In a worker, once its records are made or its run has ended with `level`: hands its report
// to the process that started it and ends the worker. For the driver's top routine, which
// catches the end of a worker's run.
[[noreturn]] void finish_shard_worker(Synthor& s, int level);

}  // namespace synthor

#pragma once
// State of the record generation that the rest of the run reads, and the state of the output
// writers.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_state.h"
#include "generate/key_store.h"
#include "generate/shards.h"
#include "host/host.h"

namespace synthor {

struct DB_DEF;
struct DB_ORDER_DEF;
struct FILE_DEF;
class OutputBuffer;

// One field of a record on its way to the output: its value and its width. A foreign key
// that carries no key in the record (an SF-KEY whose database had made no record yet) has an
// empty text and `no_key` set.
struct OutputField {
  int32_t width = 0;
  std::string_view text;
  bool no_key = false;
};

// What one field holds while the records are made, by the field's position in the schema.
struct FieldRun {
  std::string value;         // DATA: its value in the record being made
  uint32_t key_entry = 0;    // SF-KEY: the entry picked for the record
  bool has_key_entry = false;  // SF-KEY: none while the referenced database has no key yet
  int64_t value_count = 0;   // records in which the field had a value
};

// What one database holds while its records are made, by the database's position.
struct DatabaseRun {
  FILE_DEF* output = nullptr;  // the open output file while records are written
  // The key of the record being made; the child records made after it carry it in their
  // PF-KEY, since only descendants are made until the database's next record.
  std::string key_text;
  int64_t record_count = 0;  // a long run makes more than 32 bits count
  // The keys made, in order, kept while they are needed: to keep random keys unique and for
  // the SF-KEY fields that pick from them.
  std::unique_ptr<KeyStore> keys;
  uint32_t key_counter = 1;  // KEYCOUNT: the next counted key
  uint32_t key_step = 1;     // KEYCOUNT: what the counter steps by (n in a shard's children)
  uint64_t last_key = 0;     // KEYCOUNT: the number of the last counted key
};

// One level of the child groups made below a record: the child list of the record's
// database, the entry whose group comes next, and the group under way.
struct ChildGroups {
  const std::vector<DB_ORDER_DEF>* children = nullptr;
  size_t next = 0;
  const DB_DEF* db = nullptr;  // the child database of the group under way
  uint32_t left = 0;           // its records still to make
};

inline constexpr size_t kMaxFieldText = 512;

// An output file that write_output has given a buffer: valid while the file's stream is
// still `stream`.
struct OutputEntry {
  FILE_DEF* file = nullptr;
  Stream* stream = nullptr;
  OutputBuffer* buffer = nullptr;
};

// The free-space guard of the output files of one drive on one file system: the free space
// the file system gave when it was last asked, and the bytes written to those files since.
struct SpaceGuard {
  char drive = 0;
  uint64_t volume = 0;
  bool known = false;      // whether the file system gave its free space
  uint64_t minimum = 0;    // free space below which the run stops
  uint64_t free = 0;       // as last asked, less what was still buffered then
  uint64_t written = 0;    // bytes written since
  uint64_t allowance = 0;  // `written` may grow this far before the file system is asked again
};

// A run whose shards its workers make: the workers, and in a worker the channels that keep
// what it would write on the status and message channels, for the process that started it.
struct ShardWorkers {
  std::unique_ptr<Workers> workers;
  FILE_DEF status;
  FILE_DEF messages;
  size_t inherited_files = 0;  // the tracked files the worker started with
  int stopped_by = 0;          // the interrupt that stopped the worker's records, if one did
};

struct GenerateState {
  // Records made by the step-by-step path instead of the compiled plans (for the tests that
  // compare the two).
  bool reference_path = false;
  ShardSettings shard;
  ShardWorkers shard_workers;
  std::vector<DatabaseRun> databases;  // by database position
  std::vector<FieldRun> fields;        // by field position
  uint32_t records_created = 0;
  // The COMMA writer's flag: no field of the record has been written yet.
  bool first_field = true;

  std::vector<OutputEntry> outputs;
  OutputEntry last_output;                               // the entry used last
  std::vector<std::unique_ptr<Stream>> unowned_buffers;  // buffers of streams owned elsewhere
  std::deque<SpaceGuard> guards;  // a deque: each output buffer points at its guard
  // The fields of the record being written.
  std::vector<OutputField> record_fields;
  // The levels of child groups under way, from the top-level record down.
  std::vector<ChildGroups> child_groups;
};

}  // namespace synthor

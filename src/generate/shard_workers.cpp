#include "generate/shard_workers.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "core/context.h"
#include "core/error_state.h"
#include "core/errors.h"
#include "core/file_state.h"
#include "core/print.h"
#include "core/progress.h"
#include "datatypes/datatype_state.h"
#include "generate/generate_state.h"
#include "generate/generator.h"
#include "generate/interrupts.h"
#include "generate/shard_report.h"

namespace synthor {
namespace {

constexpr double kProgressEvery = 0.1;  // seconds between two looks at the workers

// A channel of a worker: what it writes is kept for the report.
class KeptText final : public Stream {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  bool read_line(std::string&, size_t) override { return false; }
  int64_t tell() override { return static_cast<int64_t>(text.size()); }
  bool seek(int64_t) override { return false; }
  bool close() override { return true; }
  std::string text;
};

void keep_channel(FILE_DEF& channel, const char* name) {
  channel.name = name;
  channel.owned = std::make_unique<KeptText>();
  channel.stream = channel.owned.get();
  channel.status = FileStatus::kOpen;
  channel.mode = "w";
  channel.line_count = 0;
}

// The worker of shard k: the report files that the starting process holds open are left to
// it (their streams are given up unwritten), and the status and message channels are kept
// for the report. The input files read on at their own positions (see drive_fs.h).
void become_worker(Synthor& s, uint32_t index) {
  ShardWorkers& w = s.generate.shard_workers;
  s.generate.shard.index = index;
  s.generate.shard.worker = true;
  for (const auto& file : s.files.files) {
    if (file->stream == nullptr || file->is_input()) continue;
    (void)file->owned.release();  // the process ends without closing it
    file->stream = nullptr;
  }
  keep_channel(w.status, "SHARD STATUS");
  keep_channel(w.messages, "SHARD MESSAGES");
  s.files.status_channel = &w.status;
  s.files.message_channel = &w.messages;
}

// Hands on what is buffered, so that no worker writes it a second time.
void flush_before_workers(Synthor& s) {
  settle_progress(s);
  s.console_output().flush();
  s.console_error().flush();
  for (const auto& file : s.files.files) {
    if (file->stream != nullptr && !file->is_input()) file->stream->flush();
  }
}

// Puts a worker's rows into the error report as they are (they were checked when made).
void take_rows(Synthor& s, const std::vector<std::string>& rows) {
  for (const std::string& row : rows) {
    bool placed = false;
    for (std::string& slot : s.errors.rows) {
      if (slot.empty()) {
        slot = row.empty() ? " " : row;
        placed = true;
        break;
      }
    }
    if (!placed) add_error_message(s, row);  // counts the overflow
  }
}

void add_counts(std::vector<int64_t>& into, const std::vector<int64_t>& counts) {
  if (into.size() < counts.size()) into.resize(counts.size());
  for (size_t i = 0; i < counts.size(); ++i) into[i] += counts[i];
}

// What a worker's end says: its report, or a report of its loss.
ShardReport report_of(const Workers& workers, size_t index, uint32_t count) {
  ShardReport report;
  if (decode_shard_report(workers.reported(index), report)) return report;
  report = ShardReport{};
  report.level = kLevelRuntime;
  report.rows.push_back("Shard " + std::to_string(index + 1) + " of " + std::to_string(count) +
                        " ended without its report");
  if (int signal = workers.end_signal(index)) {
    report.rows.push_back("Ended by signal " + std::to_string(signal) + " (" +
                          strsignal(signal) + ")");
  } else {
    report.rows.push_back("Exit code " + std::to_string(workers.exit_code(index)));
  }
  return report;
}


}  // namespace

void make_shards(Synthor& s) {
  ShardSettings& shard = s.generate.shard;
  ShardWorkers& w = s.generate.shard_workers;
  const uint32_t count = shard.count;
  start_run_state(s);
  flush_before_workers(s);
  w.workers = s.host.make_workers(count);
  if (w.workers == nullptr) {
    int code = errno;
    add_error(s, "Cannot make room for the workers of %u shards", count);
    if (code != 0) add_error(s, "Reason: %s", std::strerror(code));
    end_run(s, kLevelRuntime);
  }
  w.inherited_files = s.files.files.size();
  const std::array<uint64_t, kFieldDataTypes> uses_before = s.datatypes.use_counts;

  s.host.watch_interrupts(true);
  Workers& workers = *w.workers;
  int passed_on = 0;  // the interrupt passed on to the workers
  std::vector<char> ended_before(count, 0);  // the workers that had ended when it was
  auto pass_on = [&](int signal) {
    passed_on = signal;
    for (uint32_t i = 0; i < count; ++i) ended_before[i] = workers.ended(i) ? 1 : 0;
    workers.interrupt(signal);
  };
  uint32_t started = 0;
  int start_failure = -1;
  for (; started < count; ++started) {
    Workers::Started outcome = workers.start(started);
    if (outcome == Workers::Started::kInWorker) {
      become_worker(s, started + 1);
      generate_records(s);
      finish_shard_worker(s, kLevelNone);
    }
    if (outcome == Workers::Started::kFailed) {
      start_failure = workers.failure_code();
      pass_on(SIGTERM);
      break;
    }
  }

  // One progress line for the whole run while the workers work; the first worker that fails
  // stops the others.
  uint64_t shown = ~0ull;
  auto show = [&] {
    uint64_t total = 0;
    for (uint32_t i = 0; i < started; ++i) total += workers.count(i);
    show_progress(s, true);
    if (total != shown) show_record_count(s, static_cast<uint32_t>(total));
    shown = total;
  };
  while (workers.wait(kProgressEvery)) {
    if (passed_on == 0) {
      int signal = s.host.interrupted();
      for (uint32_t i = 0; i < started && signal == 0; ++i) {
        if (workers.ended(i) && (workers.exit_code(i) != 0 || workers.end_signal(i) != 0)) {
          signal = SIGTERM;
        }
      }
      if (signal != 0) pass_on(signal);
    }
    show();
  }
  show();
  s.host.watch_interrupts(false);
  int interrupt = s.host.interrupted();

  // The reports, in shard order: files, status lines and counts.
  GenerateState& g = s.generate;
  std::vector<int64_t> records(g.databases.size());
  std::vector<int64_t> values(g.fields.size());
  std::vector<int64_t> uses(kFieldDataTypes);
  uint64_t created = 0;
  // The lines that the workers read of the files open before (the table files).
  std::vector<uint32_t> lines_before;
  for (size_t i = 0; i < w.inherited_files; ++i) lines_before.push_back(s.files.files[i]->line_count);
  int failed = -1;  // the shard whose report ends the run
  ShardReport chosen;
  for (uint32_t i = 0; i < started; ++i) {
    ShardReport report = report_of(workers, i, count);
    for (size_t f = 0; f < report.inherited_lines.size() && f < lines_before.size(); ++f) {
      s.files.files[f]->line_count +=
          static_cast<uint32_t>(report.inherited_lines[f]) - lines_before[f];
    }
    for (const ShardFileReport& file : report.files) {
      auto record = std::make_unique<FILE_DEF>();
      record->name = file.name;
      record->mode = file.mode;
      record->line_count = file.line_count;
      record->status = static_cast<FileStatus>(file.status);
      record->paused_position = file.paused_position;
      s.files.files.push_back(std::move(record));
    }
    if (!report.status_text.empty()) {
      s.status_stream().write(report.status_text);
      count_status_lines(s, static_cast<int>(report.status_lines));
    }
    add_counts(records, report.record_counts);
    add_counts(values, report.value_counts);
    for (size_t t = 0; t < report.type_uses.size() && t < uses.size(); ++t) {
      uses[t] += static_cast<int64_t>(static_cast<uint64_t>(report.type_uses[t]) - uses_before[t]);
    }
    created += report.records_created;
    // A worker that the interrupt passed on to it stopped or ended (it may come after its last
    // record, while it reports) did not fail on its own.
    bool stopped = passed_on != 0 && ended_before[i] == 0 &&
                   (report.stopped_by != 0 || workers.end_signal(i) == passed_on);
    bool own_failure = report.level != kLevelNone && !stopped;
    if (own_failure && (failed < 0 || report.level > chosen.level)) {
      failed = static_cast<int>(i);
      chosen = std::move(report);
    }
  }
  for (size_t i = 0; i < g.databases.size() && i < records.size(); ++i) {
    g.databases[i].record_count = records[i];
  }
  for (size_t i = 0; i < g.fields.size() && i < values.size(); ++i) {
    g.fields[i].value_count = values[i];
  }
  for (size_t t = 0; t < uses.size(); ++t) {
    s.datatypes.use_counts[t] = uses_before[t] + static_cast<uint64_t>(uses[t]);
  }
  g.records_created = static_cast<uint32_t>(created);
  w.workers.reset();

  if (failed >= 0) {
    take_rows(s, chosen.rows);
    add_error(s, "Shard: %d of %u", failed + 1, count);
    end_run(s, chosen.level);
  }
  if (start_failure >= 0) {
    add_error(s, "Cannot start shard %u of %u", started + 1, count);
    if (start_failure != 0) add_error(s, "Reason: %s", std::strerror(start_failure));
    end_run(s, kLevelRuntime);
  }
  if (interrupt != 0) end_interrupted_run(s, interrupt);
}

void finish_shard_worker(Synthor& s, int level) {
  ShardWorkers& w = s.generate.shard_workers;
  const GenerateState& g = s.generate;
  ShardReport report;
  report.level = level;
  report.stopped_by = w.stopped_by;
  for (const std::string& row : s.errors.rows) {
    if (row.empty()) break;
    report.rows.push_back(row);
  }
  report.records_created = g.records_created;
  for (const DatabaseRun& run : g.databases) report.record_counts.push_back(run.record_count);
  for (const FieldRun& run : g.fields) report.value_counts.push_back(run.value_count);
  for (uint64_t uses : s.datatypes.use_counts) report.type_uses.push_back(static_cast<int64_t>(uses));
  for (size_t i = 0; i < w.inherited_files && i < s.files.files.size(); ++i) {
    report.inherited_lines.push_back(s.files.files[i]->line_count);
  }
  for (size_t i = w.inherited_files; i < s.files.files.size(); ++i) {
    const FILE_DEF& file = *s.files.files[i];
    report.files.push_back(ShardFileReport{file.name, file.mode, file.line_count,
                                           static_cast<uint8_t>(file.status),
                                           file.paused_position});
  }
  if (const auto* kept = dynamic_cast<const KeptText*>(w.status.owned.get())) {
    report.status_text = kept->text;
  }
  report.status_lines = w.status.line_count;
  w.workers->set_count(g.records_created);
  w.workers->report(encode_shard_report(report));
  w.workers->end(level);
  std::abort();  // end() does not return
}

}  // namespace synthor

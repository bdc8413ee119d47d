#include "generate/key_forecast.h"

#include <algorithm>
#include <string_view>

#include "core/byte_copy.h"
#include "core/context.h"
#include "datatypes/element_run.h"
#include "generate/key_store.h"
#include "language/run_settings.h"

namespace synthor {

void KeyForecast::prepare(const ElementOp* first, const ElementOp* last, uint32_t limit,
                          bool as_written) {
  usable_ = first != last && std::all_of(first, last, [](const ElementOp& op) {
              return op.tag == ElementTag::kConst || op.tag == ElementTag::kInteger ||
                     op.tag == ElementTag::kText;
            });
  first_ = first;
  last_ = last;
  limit_ = limit;
  as_written_ = as_written;
  room_ = static_cast<size_t>(limit) + kMaxElementWrite;
  if (usable_) {
    texts_.assign(kDepth * room_, 0);
    tallies_.assign(static_cast<size_t>(limit) + 1, Tally{});
  }
}

bool KeyForecast::take(uint32_t start, char* out, Made& made) {
  if (count_ == 0) return false;
  const Made& next = ahead_[head_];
  if (next.start != start) {
    count_ = 0;
    return false;
  }
  copy_bytes(out, texts_.data() + head_ * room_, next.length);
  made = next;
  if (!taken_) {
    taken_ = true;
    first_taken_ = next;
  }
  head_ = (head_ + 1) % kDepth;
  --count_;
  return true;
}

void KeyForecast::make_ahead(Synthor& s, const KeyStore& store, uint32_t start) {
  uint32_t slot = (head_ + count_) % kDepth;
  char* out = texts_.data() + slot * room_;
  // The elements run on the generator itself, which gets its state back at once.
  RunSettings& random = s.settings;
  uint32_t state = random.random_state;
  random.random_state = start;
  uint32_t length = 0;
  for (const ElementOp* op = first_; op != last_; ++op) {
    length = std::min(length + element_run::element_value(s, *op, out + length), limit_);
  }
  Made& ahead = ahead_[slot];
  ahead.refused = false;
  ahead.start = start;
  ahead.end = random.random_state;
  random.random_state = state;
  ahead.length = length;
  std::string_view key(out, length);
  ahead.code = KeyStore::form_code(as_written_ ? key : store.written(key));
  store.prefetch(ahead.code);
  ++count_;
}

void KeyForecast::tally(uint32_t length, bool again) {
  Tally& tally = tallies_[length];
  ++tally.tries;
  tally.again = static_cast<uint16_t>(tally.again + again);
  if (tally.tries == 1024) {
    // The later keys count for more: the store fills as the run goes on.
    tally.tries /= 2;
    tally.again /= 2;
  }
}

void KeyForecast::test_ahead(Synthor& s, const KeyStore& store, uint32_t slot) {
  Made& ahead = ahead_[slot];
  const Tally& tally = tallies_[ahead.length];
  if (tally.tries < 16 || tally.again * 4 < tally.tries) return;
  std::string_view key(texts_.data() + slot * room_, ahead.length);
  if (!store.contains_form(as_written_ ? key : store.written(key), ahead.code)) return;
  ahead.refused = true;
  count_ = (slot + kDepth - head_) % kDepth + 1;
  make_ahead(s, store, ahead.end);
}

void KeyForecast::made(Synthor& s, const KeyStore& store, uint32_t start, uint32_t end) {
  if (taken_ && first_taken_.start == start) tally(first_taken_.length, first_taken_.end != end);
  taken_ = false;
  bool had_end = have_end_;
  uint32_t before = last_end_;
  last_end_ = end;
  have_end_ = true;
  if (!had_end) return;
  DrawGap::Seen seen = gap_.see(before, start);
  // The keys made ahead follow on from where this record's key ended, or are dropped: after a
  // key that took more than one attempt, or a gap learned afresh.
  if (seen != DrawGap::Seen::kHeld ||
      (count_ > 0 && ahead_[head_].start != gap_.after(end))) {
    count_ = 0;
  }
  if (seen == DrawGap::Seen::kUnknown) return;
  // The key after next was made a while ago, and its bucket has come.
  if (count_ >= 2) test_ahead(s, store, (head_ + 1) % kDepth);
  uint32_t from = count_ == 0 ? end : ahead_[(head_ + count_ - 1) % kDepth].end;
  while (count_ < kDepth) {
    make_ahead(s, store, gap_.after(from));
    from = ahead_[(head_ + count_ - 1) % kDepth].end;
  }
}

}  // namespace synthor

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
  if (usable_) texts_.assign(kDepth * room_, 0);
}

bool KeyForecast::take(uint32_t start, char* out, uint32_t& length, uint32_t& end,
                       uint64_t& code) {
  if (count_ == 0) return false;
  const Ahead& next = ahead_[head_];
  if (next.start != start) {
    count_ = 0;
    return false;
  }
  copy_bytes(out, texts_.data() + head_ * room_, next.length);
  length = next.length;
  end = next.end;
  code = next.code;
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
    uint32_t part = 0;
    switch (op->tag) {
      case ElementTag::kInteger:
        part = element_run::run_integer(random, *op, out + length);
        break;
      case ElementTag::kText:
        part = element_run::run_text(random, *op, out + length);
        break;
      default:
        copy_bytes(out + length, op->text.data(), op->cut);
        part = op->cut;
        break;
    }
    length = std::min(length + part, limit_);
  }
  Ahead& ahead = ahead_[slot];
  ahead.start = start;
  ahead.end = random.random_state;
  random.random_state = state;
  ahead.length = length;
  std::string_view key(out, length);
  ahead.code = KeyStore::form_code(as_written_ ? key : store.written(key));
  store.prefetch(ahead.code);
  ++count_;
}

void KeyForecast::made(Synthor& s, const KeyStore& store, uint32_t start, uint32_t end) {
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
  uint32_t from = count_ == 0 ? end : ahead_[(head_ + count_ - 1) % kDepth].end;
  while (count_ < kDepth) {
    make_ahead(s, store, gap_.after(from));
    from = ahead_[(head_ + count_ - 1) % kDepth].end;
  }
}

}  // namespace synthor

#pragma once
// Random keys made ahead, so that the uniqueness test of a large key store does not wait for
// memory. A key of elements that depend on nothing but the generator (constants, INTEGER and
// TEXT) is a function of the state its attempt starts from. When the draws from the end of
// one record's key to the start of the next record's key are the same number each record,
// the next records' keys are made a few records early and the index buckets they will test
// are fetched while the records before them are made. A key made ahead is used only by an
// attempt that starts at the very state it was made from, so every key, draw and byte is the
// one the attempt would make itself; a forecast that proves wrong only costs its making.
// Keys of a length that often came again are tested against the store two records early: one
// found there will be refused, so its record's next attempt is made ahead after it, and a key
// that comes again waits for memory no more than one that does not.
#include <cstdint>
#include <vector>

#include "datatypes/element_plan.h"
#include "generate/draw_gap.h"

namespace synthor {

struct Synthor;
class KeyStore;

class KeyForecast {
 public:
  KeyForecast() = default;
  // It points into its plan's elements.
  KeyForecast(const KeyForecast&) = delete;
  KeyForecast& operator=(const KeyForecast&) = delete;

  // Readies the forecast for a key of elements [first, last), at most `limit` characters, of a
  // store that tests its keys as written when `as_written`; a key of other elements is never
  // made ahead.
  void prepare(const ElementOp* first, const ElementOp* last, uint32_t limit, bool as_written);
  bool usable() const { return usable_; }

  // A key made ahead: the states its draws start and end at, its length and code, and
  // whether it was found in the store when it was tested ahead.
  struct Made {
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t length = 0;
    uint64_t code = 0;
    bool refused = false;
  };

  // The key made ahead for an attempt that starts at `start`: its text is copied to `out`
  // and the rest of it to `made`. False when none was made from that state; the keys made
  // ahead are then dropped.
  bool take(uint32_t start, char* out, Made& made);

  // A record's key is made: its first attempt started at `start`, and its last ended at
  // `end`. Learns the draws between keys and how often keys came again, tests a key made
  // ahead against the store, and makes the next keys ahead.
  void made(Synthor& s, const KeyStore& store, uint32_t start, uint32_t end);

 private:
  static constexpr uint32_t kDepth = 4;  // keys made ahead, a record each

  // How often the keys of one length came again: there are fewer short keys, so a length
  // tells how likely a key is to be refused.
  struct Tally {
    uint16_t tries = 0;
    uint16_t again = 0;
  };

  // Makes the key of an attempt starting at `start` into the slot after the last.
  void make_ahead(Synthor& s, const KeyStore& store, uint32_t start);
  // Counts whether the key of a record's first attempt came again.
  void tally(uint32_t length, bool again);
  // Tests the key made ahead in `slot` against the store, when keys of its length often come
  // again; one already there is refused when its turn comes, so the keys after it are made
  // again from its end, where the next attempt of its record starts.
  void test_ahead(Synthor& s, const KeyStore& store, uint32_t slot);

  bool usable_ = false;
  bool as_written_ = false;
  const ElementOp* first_ = nullptr;
  const ElementOp* last_ = nullptr;
  uint32_t limit_ = 0;
  size_t room_ = 0;  // characters a slot holds: the key and one element more

  DrawGap gap_;  // from the end of one record's key to the start of the next one's
  bool have_end_ = false;
  uint32_t last_end_ = 0;  // where the last record's key ended

  std::vector<Tally> tallies_;  // by length
  bool taken_ = false;  // the key of the record's first attempt came from the forecast:
  Made first_taken_;    // this one

  Made ahead_[kDepth];
  uint32_t head_ = 0;
  uint32_t count_ = 0;
  std::vector<char> texts_;  // kDepth slots of room_ characters
};

}  // namespace synthor

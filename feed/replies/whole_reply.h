// A reply that becomes a cache file whole or not at all. Its parts are gathered
// in order and only the last one, when every part before it came, hands the
// bytes over for the file. A part out of order, a reply begun again before its
// last part, or a link closed between parts (Drop) throws away what was
// gathered: the cache file keeps what it held, and a text that stays missing
// is asked for again the next time it is wanted.
#pragma once

#include <cstddef>
#include <vector>

#include "feed/replies/reply_part.h"

// A reply larger than this is never kept.
constexpr size_t kWholeReplyMaxBytes = 32u << 20;

class WholeReply {
 public:
  // Takes one part's bytes; true when this part completed the reply, whose
  // bytes Bytes() then gives until the next Take or Drop.
  [[nodiscard]] bool Take(const ReplyPart& part, const BYTE* bytes, int length);
  const std::vector<BYTE>& Bytes() const { return bytes_; }
  void Drop();

 private:
  std::vector<BYTE> bytes_;
  int next_ = -1;  // the part index awaited; -1 while no reply is under way
  int count_ = 0;
};

// Writes a completed reply's bytes over the cache file at `path` in one step
// (a crash leaves the old file or the new one) and stamps it with the program
// clock; false, the old file untouched, when that failed.
[[nodiscard]] bool StoreWholeReply(const char* path, const std::vector<BYTE>& bytes);

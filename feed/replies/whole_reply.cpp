/*
 * Collects a multi-part reply into one buffer, using next_ as both the awaited index and the idle
 * marker, then writes finished bytes to disk.
 */
#include "feed/replies/whole_reply.h"

#include "feed/replies/cache_file_io.h"
#include "marketdata/cache/replace_file.h"

bool WholeReply::Take(const ReplyPart& part, const BYTE* bytes, int length) {
  if (part.First()) {
    bytes_.clear();
    next_ = 0;
    count_ = part.head.partCount;
  }
  const bool inOrder = next_ >= 0 && part.head.partIndex == next_ && part.head.partCount == count_;
  // A negative length must fail before the cast, which would turn it into a huge size.
  if (!inOrder || length < 0 || bytes_.size() + static_cast<size_t>(length) > kWholeReplyMaxBytes) {
    Drop();
    return false;
  }
  bytes_.insert(bytes_.end(), bytes, bytes + length);
  ++next_;
  if (!part.Last()) return false;
  // Idle again, yet bytes_ stays filled for Bytes().
  next_ = -1;
  return true;
}

void WholeReply::Drop() {
  bytes_.clear();
  bytes_.shrink_to_fit();
  next_ = -1;
  count_ = 0;
}

bool StoreWholeReply(const char* path, const std::vector<BYTE>& bytes) {
  return ReplaceFileContents(path, bytes.data(), bytes.size()) && StampCacheFileAt(path);
}

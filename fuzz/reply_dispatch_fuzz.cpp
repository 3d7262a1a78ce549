// Request-link replies of any type, part count, part index and body, as the
// reply dispatch receives them, after requests of the kinds the input chooses
// were put in flight (so that the handlers answering only an awaited request
// run too). Each body lies in a buffer of exactly its length, so the sanitizer
// sees every read past it. A type the dispatch refuses ends the input, as it
// would end the link.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "feed/link/link_route.h"
#include "feed/replies/reply_dispatch.h"
#include "feed/requests/request_queue.h"
#include "fuzz_tree.h"
#include "reply_input.h"

namespace {

WORD ReadWord(const uint8_t* at) { return static_cast<WORD>(at[0] | at[1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzztree::Install();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  fuzztree::Clean();
  for (int i = 0; i < 2; ++i) {
    REQINFO awaited = fuzzinput::AwaitedRequest(data[i], fuzztree::FirstCode().c_str());
    gReqQueue.QueueRequest(awaited);
  }
  char errorText[kErrorTextSize] = {};
  size_t at = 2;
  while (at + fuzzinput::kPartHeadSize <= size) {
    INFOHEAD head{};
    head.marker = kFrameMarker;
    head.type = data[at];
    head.partCount = ReadWord(data + at + 1);
    head.partIndex = ReadWord(data + at + 3);
    at += fuzzinput::kPartHeadSize;
    size_t length = ReadWord(data + at - 2);
    if (length > size - at) length = size - at;
    head.bodyLength = static_cast<WORD>(length);
    std::vector<BYTE> body(data + at, data + at + length);
    at += length;
    if (DispatchReply(head, body.data(), static_cast<int>(length), errorText) < 0) break;
    if (strnlen(errorText, sizeof errorText) == sizeof errorText) std::abort();
  }
  return 0;
}

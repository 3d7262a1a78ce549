// Real-time bodies as the real-time link hands them to its record handlers:
// a run of 128-byte records, or a compressed body decoded first as the link
// decodes it (LCompressLite or zlib, whichever takes it). Requests of the
// kinds the input chooses are in flight, and the hooks the main frame sets
// (instant-message requests, news rights, advice merges) are in place. The
// request client is made on a thread of its own, where its socket needs no
// window; it is never connected.
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "feed/replies/advice_merge.h"
#include "feed/link/normal_clnt.h"
#include "feed/realtime/realtime_decoder.h"
#include "feed/realtime/realtime_records.h"
#include "feed/requests/request_operations.h"
#include "feed/requests/request_queue.h"
#include "fuzz_tree.h"
#include "reply_input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzztree::Install();
  static std::unique_ptr<TNormalClnt> unconnected;
  std::thread([] { unconnected = std::make_unique<TNormalClnt>(); }).join();
  gNormalClnt = unconnected.get();
  gRealtimeMessageRequest = [](int messageClass) { RequestRealtimeMessages(static_cast<DWORD>(messageClass)); };
  gNewsRightCheck = [](DWORD) { return true; };
  gAdviceMerge = [](const char* path, const BYTE* records, int count) { MergeAdviceRecords(path, records, count); };
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto decoder = std::make_unique<LCompressLite>();
  static BYTE decoded[kDecodeBufferSize];
  if (size < 3) return 0;
  fuzztree::Clean();
  for (int i = 0; i < 2; ++i) {
    REQINFO awaited = fuzzinput::AwaitedRequest(data[i], fuzztree::FirstCode().c_str());
    gReqQueue.QueueRequest(awaited);
  }
  std::vector<BYTE> body(data + 3, data + size);
  const int length = static_cast<int>(body.size());
  if (data[2] == fuzzinput::kRealtimeCompressed) {
    int decodedLength = 0;
    if (DecodeRealtimeBody(decoder.get(), body.data(), length, decoded, kDecodeBufferSize, &decodedLength)) {
      std::vector<BYTE> exact(decoded, decoded + decodedLength);
      HandleRealtimeRecords(exact.data(), decodedLength);
    }
  } else {
    HandleRealtimeRecords(body.data(), length);
  }
  return 0;
}

#include <benchmark/benchmark.h>

#include <vector>

#include "feed/link/frame_client.h"
#include "tools/testserver/server.h"

namespace {

constexpr BYTE kAsk = 3;
constexpr int kParts = 128;

class Reader : public TFrameClnt {
 public:
  Reader() : TFrameClnt(false, 0) {}

 protected:
  int DispatchInfo(const INFOHEAD&, const BYTE*, int) override { return 0; }
};

struct Run {
  USHORT port;
  long long bytes = 0;
  bool ok = false;
};

// Asks for one reply and reads its parts with the blocking reads, as the
// set-up downloads its tables. On a worker thread: socket objects of the main
// thread would need the socket window.
DWORD ReadReply(LPVOID parameter) {
  auto* run = static_cast<Run*>(parameter);
  Reader reader;
  if (!reader.Create() || !reader.Connect("127.0.0.1", run->port) || reader.SendRequestFrame(kAsk, nullptr, 0) < 0)
    return 0;
  do {
    if (!reader.ReadHeaderBlocking() || reader.ReadBodyBlocking() < 0) return 0;
    run->bytes += kInfoHeadSize + reader.BodyLength();
  } while (reader.Head().partIndex + 1 < reader.Head().partCount);
  run->ok = true;
  return 0;
}

// Blocking reads of a 1 MB reply of full frames over the loopback link.
void BM_BlockingFrameReads(benchmark::State& state) {
  std::vector<testserver::Frame> reply(kParts);
  for (int i = 0; i < kParts; ++i) {
    reply[i].type = kAsk;
    reply[i].partCount = kParts;
    reply[i].partIndex = static_cast<uint16_t>(i);
    reply[i].body.assign(kMaxBodyLength, static_cast<uint8_t>(i));
  }
  testserver::Server server;
  server.Handle(kAsk, [&](testserver::Link& link, const testserver::Frame&) { link.Send(reply); });
  if (!server.Start(0)) {
    state.SkipWithError("test server did not start");
    return;
  }
  WSADATA data;
  WSAStartup(MAKEWORD(1, 1), &data);
  long long bytes = 0;
  for (auto _ : state) {
    Run run{server.port()};
    HANDLE worker = CreateThread(nullptr, 0, ReadReply, &run, 0, nullptr);
    WaitForSingleObject(worker, INFINITE);
    CloseHandle(worker);
    if (!run.ok) {
      state.SkipWithError("reply not read");
      return;
    }
    bytes += run.bytes;
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_BlockingFrameReads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

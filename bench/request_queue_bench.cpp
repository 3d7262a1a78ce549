// The request queue with a full ring: every offer scans the waiting, in-flight
// and history regions before it is appended, and every reply pumps the next.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "feed/requests/request_queue.h"

namespace {

void BM_QueueAndCompleteOnFullRing(benchmark::State& state) {
  TRequestQueue queue;
  DWORD now = 0;
  queue.hooks().now = [&now] { return now; };
  queue.hooks().send = [](const REQINFO&) { return 32; };
  DWORD serial = 0;
  auto offer = [&] {
    REQINFO request;
    request.Kind = (serial & 1) ? kReqHistory : kReqTicks;
    request.SubKind = serial % 8;
    request.Requester = ++serial;
    std::snprintf(request.Code, sizeof request.Code, "c%u", serial);
    queue.QueueRequest(request);
  };
  while (queue.InFlightCount() + queue.WaitingCount() < TRequestQueue::kCapacity - 1) offer();
  INFOHEAD reply{};
  for (auto _ : state) {
    ++now;
    offer();
    reply.type = kMsgServerNotice;
    benchmark::DoNotOptimize(queue.CompleteRequest(reply));
  }
}
BENCHMARK(BM_QueueAndCompleteOnFullRing);

}  // namespace

// kestrix-testserver: the test server on 127.0.0.1 for running by hand.
// Usage: kestrix-testserver [--real-clock] [port [realtime-port]]   (0 or none: any free port)
// It runs on a demo clock that plays the trading day of the real UTC date,
// its sessions stretched over that date, so that the market always trades
// (demo_clock.h); --real-clock, or KESTRIX_REAL_CLOCK=1 in the environment,
// keeps the real Beijing clock.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "tools/testserver/data_answers.h"
#include "tools/testserver/demo_clock.h"
#include "tools/testserver/login_server.h"
#include "tools/testserver/realtime_feed.h"
#include "tools/testserver/server.h"

namespace {

// Quotes a second on each real-time link while run by hand.
constexpr uint32_t kHandQuotesPerSecond = 50;
// Day history long enough to page through: answered 250 bars at a time in
// parts of 50, so that a chart shows its download progress.
constexpr int kHandHistoryDays = 750;
constexpr size_t kHandBarsPerAnswer = 250;
constexpr size_t kHandRecordsPerPart = 50;
// A pushed headline a minute, with ids after the generated ones.
constexpr int kHeadlineSeconds = 60;
constexpr uint8_t kPushedNewsType = 1;

// The server's clock: the demo clock's played one, or the real one.
testserver::DemoClock* gClock = nullptr;
time_t Now() { return gClock ? gClock->Now() : time(nullptr); }

// The current UTC+8 date-time as a news item's packed word.
uint32_t NewsDateTime() {
  const time_t now = Now() + 8 * 3600;
  struct tm t;
  gmtime_r(&now, &t);
  return static_cast<uint32_t>(t.tm_hour * 100 + t.tm_min) << 20 |
         static_cast<uint32_t>((t.tm_mon + 1) * 100 + t.tm_mday);
}

}  // namespace

int main(int argc, char** argv) {
  const char* realClockVariable = std::getenv("KESTRIX_REAL_CLOCK");
  bool realClock = realClockVariable && *realClockVariable && std::strcmp(realClockVariable, "0") != 0;
  std::vector<const char*> ports;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--real-clock") == 0) realClock = true;
    else ports.push_back(argv[i]);
  }
  long port = ports.size() > 0 ? std::strtol(ports[0], nullptr, 10) : 0;
  long realtimePort = ports.size() > 1 ? std::strtol(ports[1], nullptr, 10) : 0;
  if (ports.size() > 2 || port < 0 || port > 65535 || realtimePort < 0 || realtimePort > 65535) {
    std::fprintf(stderr, "usage: %s [--real-clock] [port [realtime-port]]\n", argv[0]);
    return 2;
  }
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  testserver::Server server;
  // One server plays login and data server: single-server logins, the
  // configuration download and the name tables of the generated universe.
  testserver::LoginService login{testserver::LoginOptions{}};
  login.Install(server);
  // The demo clock follows the first market's first class, a futures class on Beijing time.
  const testserver::Market& reference = login.universe().markets().front();
  testserver::DemoClock demo(reference, reference.classes.front(), !realClock);
  gClock = &demo;
  testserver::RealtimeOptions realtimeOptions;
  realtimeOptions.quotesPerSecond = kHandQuotesPerSecond;
  realtimeOptions.compression = testserver::Compression::kZlib;
  realtimeOptions.runsToday = true;
  realtimeOptions.clock = Now;
  realtimeOptions.datesClients = true;
  testserver::RealtimeFeed realtime{login.universe(), realtimeOptions};
  testserver::DataOptions dataOptions;
  // Today runs on each class's clock: the minute series reaches the current
  // minute, the history ends on the trading day before, and the rankings
  // read the quotes the feed gives.
  dataOptions.seed = realtimeOptions.seed;
  dataOptions.clock = Now;
  dataOptions.quoteOf = [&realtime](uint8_t market, uint16_t instrument) {
    return realtime.StateOf(market, instrument);
  };
  dataOptions.historyDays = kHandHistoryDays;
  dataOptions.historyBarsPerAnswer = kHandBarsPerAnswer;
  dataOptions.recordsPerPart = kHandRecordsPerPart;
  testserver::DataService data{login.universe(), dataOptions};
  data.Install(server);
  if (!server.Start(static_cast<uint16_t>(port))) {
    std::perror("kestrix-testserver: cannot listen");
    return 1;
  }
  if (!realtime.Start(static_cast<uint16_t>(realtimePort))) {
    std::perror("kestrix-testserver: cannot listen for the real-time port");
    return 1;
  }
  std::printf("listening on 127.0.0.1:%u, real-time on 127.0.0.1:%u\n", server.port(), realtime.port());
  const time_t started = Now();
  if (demo.demo()) {
    const time_t beijing = started + 8 * 3600;
    struct tm t;
    gmtime_r(&beijing, &t);
    std::printf("demo clock: plays Beijing %04d-%02d-%02d %02d:%02d now, the trading day of the real UTC date "
                "(at a weekend the next Monday's) stretched over that date (--real-clock or KESTRIX_REAL_CLOCK=1 "
                "keeps the real clock)\n",
                t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min);
  }
  std::fflush(stdout);
  // Until interrupted: one message notice to each real-time link that opens
  // (after a login), and a headline every minute.
  int noticed = 0;
  uint32_t nextId = static_cast<uint32_t>(testserver::DataOptions{}.newsItems) + 1;
  int seconds = 0;
  const timespec second{1, 0};
  while (sigtimedwait(&signals, nullptr, &second) < 0) {
    if (realtime.Openings() > noticed) {
      noticed = realtime.Openings();
      realtime.PushMessageNotice();
      // Told, so that a driver of the program knows that a notice is on its way.
      std::printf("message notice %d pushed\n", noticed);
      std::fflush(stdout);
    }
    if (++seconds % kHeadlineSeconds == 0) {
      realtime.PushNewsHeader(kPushedNewsType, nextId, NewsDateTime(), "最新快讯 " + std::to_string(nextId));
      ++nextId;
    }
  }
  realtime.Stop();
  server.Stop();
  return 0;
}

// kestrix-testserver: the test server on 127.0.0.1 for running by hand.
// Usage: kestrix-testserver [port [realtime-port]]   (0 or none: any free port)
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "tools/testserver/data_answers.h"
#include "tools/testserver/login_server.h"
#include "tools/testserver/realtime_feed.h"
#include "tools/testserver/server.h"

namespace {

// Quotes a second on each real-time link while run by hand.
constexpr uint32_t kHandQuotesPerSecond = 50;

}  // namespace

int main(int argc, char** argv) {
  long port = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
  long realtimePort = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 0;
  if (argc > 3 || port < 0 || port > 65535 || realtimePort < 0 || realtimePort > 65535) {
    std::fprintf(stderr, "usage: %s [port [realtime-port]]\n", argv[0]);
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
  testserver::DataService data{login.universe(), testserver::DataOptions{}};
  data.Install(server);
  if (!server.Start(static_cast<uint16_t>(port))) {
    std::perror("kestrix-testserver: cannot listen");
    return 1;
  }
  testserver::RealtimeOptions realtimeOptions;
  realtimeOptions.quotesPerSecond = kHandQuotesPerSecond;
  realtimeOptions.compression = testserver::Compression::kZlib;
  testserver::RealtimeFeed realtime{login.universe(), realtimeOptions};
  if (!realtime.Start(static_cast<uint16_t>(realtimePort))) {
    std::perror("kestrix-testserver: cannot listen for the real-time port");
    return 1;
  }
  std::printf("listening on 127.0.0.1:%u, real-time on 127.0.0.1:%u\n", server.port(), realtime.port());
  std::fflush(stdout);
  int received = 0;
  sigwait(&signals, &received);
  realtime.Stop();
  server.Stop();
  return 0;
}

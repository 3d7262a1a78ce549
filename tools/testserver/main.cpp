// kestrix-testserver: the test server on 127.0.0.1 for running by hand.
// Usage: kestrix-testserver [port]   (port 0 or none: any free port)
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "tools/testserver/data_answers.h"
#include "tools/testserver/login_server.h"
#include "tools/testserver/server.h"

int main(int argc, char** argv) {
  long port = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
  if (argc > 2 || port < 0 || port > 65535) {
    std::fprintf(stderr, "usage: %s [port]\n", argv[0]);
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
  std::printf("listening on 127.0.0.1:%u\n", server.port());
  std::fflush(stdout);
  int received = 0;
  sigwait(&signals, &received);
  server.Stop();
  return 0;
}

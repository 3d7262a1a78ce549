/*
 * Forks one child per round, which repeats a step and writes a byte to a pipe after each. The
 * parent reads the first byte to know that the child is under way, waits a random time, kills and
 * reaps it, and then lets the caller look at what was left. The length of a step is measured once
 * and reused in later rounds.
 */
#include "platform/testing/process/kill_runs.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>

namespace platform {
namespace {

constexpr int kStepBoundMilliseconds = 10'000;

// Waits for the child's next finished step; false when none came in time.
bool StepDone(int fd) {
  pollfd ready{fd, POLLIN, 0};
  char byte = 0;
  // When the child has died, poll wakes and read returns 0, so this is false without waiting out
  // the bound.
  return poll(&ready, 1, kStepBoundMilliseconds) == 1 && read(fd, &byte, 1) == 1;
}

[[noreturn]] void RunChild(int fd, const std::function<void(int)>& step) {
  // Has the kernel kill the child if the parent dies first; its loop has no end of its own.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  for (int done = 0;; ++done) {
    step(done);
    const char byte = 1;
    if (write(fd, &byte, 1) != 1) _exit(1);
  }
}

}  // namespace

bool KillRepeatedly(int rounds, const std::function<void(int)>& step,
                    const std::function<void(int, int)>& afterKill) {
  // The fixed seed repeats the same random sequence in each run, though the waits also depend on
  // the measured step.
  std::mt19937 random(12345);
  bool allStepped = true;
  std::chrono::nanoseconds stepTime{0};
  for (int round = 0; round < rounds; ++round) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
      close(pipeEnds[0]);
      RunChild(pipeEnds[1], step);
    }
    // While the parent held this end open, a dead child would not show as end of file.
    close(pipeEnds[1]);
    bool stepped = StepDone(pipeEnds[0]);
    if (stepped && stepTime.count() == 0) {
      const auto start = std::chrono::steady_clock::now();
      stepped = StepDone(pipeEnds[0]);
      stepTime = std::chrono::steady_clock::now() - start;
    }
    if (stepped) {
      // The kill point: anywhere within the next two steps.
      std::uniform_int_distribution<long long> pick(0, 2 * stepTime.count());
      // A step of 3 ms gives a wait of 0 to 6,000,000 ns.
      const long long wait = pick(random);
      const timespec pause{static_cast<time_t>(wait / 1'000'000'000), static_cast<long>(wait % 1'000'000'000)};
      nanosleep(&pause, nullptr);
    }
    allStepped = allStepped && stepped;
    kill(child, SIGKILL);
    int status = 0;
    // Reaped before afterKill runs, so the child can no longer write to what is being checked.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    close(pipeEnds[0]);
    afterKill(round, static_cast<int>(child));
  }
  return allStepped;
}

}  // namespace platform

/*
 * Runs a seeded sequence of weighted random actions and stops at the first step after which
 * something is wrong. One generator, seeded from the run, feeds the choice of action and is handed
 * on to the action for its own draws, so an added, dropped or reordered draw changes every later
 * step of a seed. The log grows with each step and appears only in a failure's message.
 */
#include "platform/testing/input/random_hand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace platform::testing {

// KX_HAND_STEPS=5000 gives 5000 steps and clears the time bound; zero, a negative number or text
// without digits leaves the defaults. The seconds are read last, because a bound set before the
// steps would be cleared by them.
HandRun HandRunFromEnvironment(unsigned seed, int steps, double seconds) {
  HandRun run{seed, steps, seconds};
  if (const char* s = std::getenv("KX_HAND_SEED")) run.seed = static_cast<unsigned>(std::strtoul(s, nullptr, 10));
  if (const char* n = std::getenv("KX_HAND_STEPS")) {
    const long long wanted = std::strtoll(n, nullptr, 10);
    if (wanted > 0) {
      // Clamped while still 64 bits wide, so that a huge count cannot wrap in the cast to int.
      run.steps = static_cast<int>(std::min<long long>(wanted, 1'000'000'000));
      run.seconds = 0;
    }
  }
  if (const char* t = std::getenv("KX_HAND_SECONDS")) {
    const double bound = std::strtod(t, nullptr);
    if (bound > 0) run.seconds = bound;
  }
  return run;
}

int Between(std::mt19937& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

std::string RunHand(const HandRun& run, const std::vector<HandAction>& actions,
                    const std::function<std::string()>& check) {
  std::mt19937 random(run.seed);
  std::vector<int> weights;
  for (const HandAction& a : actions) weights.push_back(a.weight);
  // Yields an index into `actions`: weights 3 and 1 draw the first action three times in four.
  std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
  const auto start = std::chrono::steady_clock::now();
  std::string log;
  for (int step = 1; step <= run.steps; ++step) {
    if (run.seconds > 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > run.seconds)
      break;
    const HandAction& action = actions[pick(random)];
    std::string detail;
    // HasFailure stays true once a test has failed, so only a change from false to true during the
    // step is blamed on it; after an earlier failure `check` alone decides.
    const bool failedBefore = ::testing::Test::HasFailure();
    action.act(random, detail);
    log += "  " + std::to_string(step) + ". " + action.name + (detail.empty() ? "" : " " + detail) + "\n";
    // A failure a hook reported during the step (a box or a menu nobody
    // answers, a structure changed from its own notice) is the step's.
    const std::string wrong =
        !failedBefore && ::testing::Test::HasFailure() ? "a failure was reported during the step (above)" : check();
    if (wrong.empty()) continue;
    // Steps count from 1, so the number of the failing step is also the step count a replay needs
    // to reach it.
    return "seed " + std::to_string(run.seed) + ", after step " + std::to_string(step) + ": " + wrong +
           "\nsteps:\n" + log + "replay: KX_HAND_SEED=" + std::to_string(run.seed) +
           " KX_HAND_STEPS=" + std::to_string(step);
  }
  return {};
}

HeldKeyLetGo TakeHeldKey(std::mt19937& random, std::set<int>& held, const char* elsewhere, std::string& detail) {
  // An empty set would ask for a number between 0 and -1, which the distribution does not allow.
  auto it = held.begin();
  std::advance(it, Between(random, 0, static_cast<int>(held.size()) - 1));
  // The key is copied out here, before the erase or clear below invalidates the iterator. Braces
  // fix the order of evaluation.
  const HeldKeyLetGo out{*it, static_cast<LetGoWhere>(Between(random, 0, 2))};
  detail = std::to_string(out.key) + (out.where == LetGoWhere::kHere        ? " here"
                                      : out.where == LetGoWhere::kElsewhere ? std::string(" ") + elsewhere
                                                                            : " in another program");
  if (out.where == LetGoWhere::kInAnotherProgram)
    held.clear();
  else
    held.erase(out.key);
  return out;
}

}  // namespace platform::testing

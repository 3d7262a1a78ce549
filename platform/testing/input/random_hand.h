// A seeded random hand: steps drawn from a table of named actions, each
// handled before the next, and checks run after every settled step. The
// same seed takes the same steps, so that a failure, reported with its seed
// and the steps that led to it, can be replayed.
#pragma once

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace platform::testing {

struct HandAction {
  const char* name;
  int weight;  // how often it is drawn, against the others
  // Does the step; what it chose (a key, a path) goes into `detail` for the
  // log. The step is handled: the action pumps what it queued.
  std::function<void(std::mt19937& random, std::string& detail)> act;
};

struct HandRun {
  unsigned seed = 0;
  int steps = 0;
  double seconds = 0;  // a bound on the run's time besides the steps
};

// The run for a test: `seed` and `steps` within `seconds`, as a test program
// of the whole suite runs it; KX_HAND_SEED replays a seed, and KX_HAND_STEPS
// runs that many steps without a time bound (the long run); KX_HAND_SECONDS
// then bounds it again (the end-to-end job's run under a window manager).
HandRun HandRunFromEnvironment(unsigned seed, int steps, double seconds);

// Takes the run's steps; after each, `check` answers what is wrong (empty
// when nothing is), unless the step itself reported a test failure (through
// a hook). Returns empty, or the first failure with the seed, the steps taken
// and how to replay them.
std::string RunHand(const HandRun& run, const std::vector<HandAction>& actions,
                    const std::function<std::string()>& check);

// A number in [low, high] from the hand's generator.
int Between(std::mt19937& random, int low, int high);

// Where a held key is let go.
enum class LetGoWhere { kHere, kElsewhere, kInAnotherProgram };
struct HeldKeyLetGo {
  int key;
  LetGoWhere where;
};
// Draws one of the keys in `held` (not empty) and where it is let go, and takes it from `held`:
// a release in another program ends every key held, as the focus leaving the program does.
// `detail` names the key and the place; `elsewhere` names the place that is not "here".
HeldKeyLetGo TakeHeldKey(std::mt19937& random, std::set<int>& held, const char* elsewhere, std::string& detail);

}  // namespace platform::testing

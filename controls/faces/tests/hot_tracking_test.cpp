// The pointer and button state of hot-tracking controls, step by step.
#include "controls/faces/hot_tracking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kWidth = 75, kHeight = 25;

// One event: 'm' move (with held and x, y), 'd' left down, 'u' left up, 'l' leave.
struct Step {
  char event;
  bool held;
  int x, y;
  bool hot, pressed, repaint, requestLeave;
};

struct Case {
  std::string name;
  std::vector<Step> steps;
};

// One tracker lives through all steps of a case, so each step starts from the state the one before
// it left. requestLeave is reset for every step because Move alone writes it.
void Replay(const Case& c) {
  HotTracking t;
  int n = 0;
  for (const Step& s : c.steps) {
    bool requestLeave = false, repaint = false;
    switch (s.event) {
      case 'm': repaint = t.Move(s.held, s.x, s.y, kWidth, kHeight, &requestLeave); break;
      case 'd': repaint = t.Press(); break;
      case 'u': repaint = t.Release(); break;
      case 'l': repaint = t.Leave(); break;
    }
    // Names the case and the step, counted from 0, in any failure below.
    SCOPED_TRACE(c.name + " step " + std::to_string(n++));
    EXPECT_EQ(t.hot(), s.hot);
    EXPECT_EQ(t.pressed(), s.pressed);
    EXPECT_EQ(repaint, s.repaint);
    EXPECT_EQ(requestLeave, s.requestLeave);
  }
}

// With a width of 75, x = 74 is still inside and x = 75 ends the press; further moves outside
// change nothing and ask for no repaint. In the last case the first move takes its pressed state
// from the button, not held by then, and so drops the earlier press.
TEST(HotTracking, Transitions) {
  const Case cases[] = {
      {"enter, press, release, leave",
       {{'m', false, 5, 5, true, false, true, true},
        {'m', false, 6, 5, true, false, false, false},
        {'d', true, 0, 0, true, true, true, false},
        {'u', false, 0, 0, true, false, true, false},
        {'l', false, 0, 0, false, false, true, false},
        {'l', false, 0, 0, false, false, false, false}}},
      {"entering with the button held is pressed at once",
       {{'m', true, 5, 5, true, true, true, true}}},
      {"dragging out ends the press at x == width, back in presses again",
       {{'m', false, 5, 5, true, false, true, true},
        {'d', true, 0, 0, true, true, true, false},
        {'m', true, kWidth - 1, kHeight - 1, true, true, false, false},
        {'m', true, kWidth, 5, true, false, true, false},
        {'m', true, 80, 5, true, false, false, false},
        {'m', true, 5, kHeight, true, false, false, false},
        {'m', true, 5, -1, true, false, false, false},
        {'m', true, 5, 5, true, true, true, false}}},
      {"a press before any move: pressed but not hot until the next move",
       {{'d', true, 0, 0, false, true, true, false},
        {'m', false, 5, 5, true, false, true, true}}},
  };
  for (const Case& c : cases) Replay(c);
}

}  // namespace

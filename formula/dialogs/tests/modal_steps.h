// Acting inside modal dialogs from a test: each step runs from a timer tick
// while a dialog is modal and says whether it acted (a step waiting for its
// dialog returns false and is tried again). A step that opens a nested modal
// dialog lets the next steps run inside it. After the watchdog every modal
// form still up ends with mrAbort, so a broken test fails instead of hanging.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/vcl/vcl.h"

namespace kxtest {

class ModalSteps {
 public:
  using Step = std::function<bool()>;
  explicit ModalSteps(std::vector<Step> steps) : steps_(std::move(steps)) {}

  // Runs `body` (which shows a dialog modally) with the steps armed.
  template <typename Body>
  auto Run(Body body) {
    Current() = this;
    start_ = GetTickCount();
    const UINT_PTR timer = SetTimer(nullptr, 0, kStepMs, Tick);
    auto result = body();
    KillTimer(nullptr, timer);
    Current() = nullptr;
    EXPECT_EQ(next_, steps_.size()) << "steps left undone";
    return result;
  }

 private:
  static constexpr UINT kStepMs = 20;
  static constexpr DWORD kWatchdogMs = 20000;
  static ModalSteps*& Current() {
    static ModalSteps* current = nullptr;
    return current;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    ModalSteps* self = Current();
    if (!self) return;
    if (GetTickCount() - self->start_ > kWatchdogMs) {
      if (TForm* active = Screen->ActiveForm()) active->ModalResult = mrAbort;
      return;
    }
    if (self->next_ >= self->steps_.size()) return;
    const size_t index = self->next_++;
    if (!self->steps_[index]() && self->next_ == index + 1) self->next_ = index;
  }

  std::vector<Step> steps_;
  size_t next_ = 0;
  DWORD start_ = 0;
};

// The modal form on top, as the class a step expects, or null.
template <typename Form>
Form* Top() {
  TForm* active = Screen->ActiveForm();
  return active && active->Modal() ? dynamic_cast<Form*>(active) : nullptr;
}

}  // namespace kxtest

// Shared by the shell dialog tests (header only: every .cpp here is a test
// program of its own): an installation tree whose message boxes are recorded
// and answered from a queue, and input helpers for controls.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "feed/login/tests/login_test_support.h"
#include "marketdata/cache/tests/installation_tree.h"

namespace shelltest {

namespace drive = platform::testing;
using logintest::ClickOn;
using logintest::DialogScript;
using logintest::TypeInto;

// Boxes answer from `answers` in order, then IDOK.
class DialogTest : public kxtest::InstallationTree {
 protected:
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes) texts.push_back(box.text);
    return texts;
  }

};

// Runs `body` (which shows a dialog modally) while `steps` act on the
// dialogs it shows, one step per tick, as DialogScript does for a form.
inline int RunScripted(std::vector<std::function<void()>> steps, std::function<int()> body) {
  struct Around : TForm {
    explicit Around(std::function<int()> run) : TForm(nullptr), run_(std::move(run)) {}
    int ShowModal() override { return run_(); }
    std::function<int()> run_;
  } around(std::move(body));
  DialogScript script(std::move(steps));
  return script.Run(&around);
}

// Clicks the item of a list, scrolled into view, as the user selects it.
inline void ClickItem(TListBox* list, int index) {
  list->SetTopIndex(index);
  EXPECT_TRUE(drive::PumpUntilIdle());
  const TRect r = list->ItemRect(index);
  drive::Click(list->Handle(), r.Left + 20, (r.Top + r.Bottom) / 2);
  EXPECT_TRUE(drive::PumpUntilIdle());
}

inline std::vector<std::string> ListTexts(TListBox* list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list->Count(); ++i) texts.push_back(list->Items()->Strings(i).c_str());
  return texts;
}

}  // namespace shelltest

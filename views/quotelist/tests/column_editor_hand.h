// The column editor driven as the user does, for tests of what its OK keeps.
#pragma once

#include "platform/testing/input/driver.h"
#include "views/quotelist/adj_title.h"

namespace kxtest {

// Runs the editor on scheme 0 while a timer names the scheme "自选", drops
// its last column (of 16) and clicks OK; what RunColumnEditor returns.
inline bool RunColumnEditorDroppingTheLastColumn() {
  // The editor runs its own loop: the timer acts once it is shown.
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
      auto* editor = dynamic_cast<TAdjTitle*>(Screen->Forms(i));
      if (!editor || !editor->Visible()) continue;
      KillTimer(nullptr, id);
      editor->Edit4->SetText("自选");
      editor->ListBox1->SetSelected(0, false);
      editor->ListBox1->SetSelected(15, true);
      editor->Button4Click();
      platform::testing::Click(editor->Button5->Handle(), 5, 5);
    }
  });
  const bool changed = RunColumnEditor(nullptr, 0);
  KillTimer(nullptr, timer);
  return changed;
}

}  // namespace kxtest

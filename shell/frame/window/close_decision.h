// Whether the main frame may close, and what it asks first.
#pragma once

enum class CloseQuestion {
  kNone,         // close without asking
  kExit,         // "退出金融投资分析系统？  " Yes/No
  kSaveDefault,  // the default page's changes would be lost: save as? Yes/No/Cancel
};

// `quitting`: the frame closes itself after an abandoned login or unloadable
// data. `pageFile`: the open page's file text; empty or the default page
// (any letter case) asks to save it under a name.
CloseQuestion QuestionOnClose(bool quitting, const char* pageFile);

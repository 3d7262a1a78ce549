// The password dialog's checks, typed like a user, without the account library.
#include <gtest/gtest.h>

#include "feed/login/change_password_dialog.h"
#include "feed/login/tests/login_test_support.h"

namespace {

using namespace logintest;

// Each row gets a new dialog whose account password is "secret". "Secret" is refused, so the
// comparison is case-sensitive. Five characters are too short while six pass. Twelve typed
// characters are cut alike in both edits, so they still match and are accepted.
TEST_F(LoginDialogTest, PasswordDialogChecksTheCurrentThenTheNewPassword) {
  const struct {
    const char* current;
    const char* fresh;
    const char* confirmation;
    int result;
    const char* box;
    bool currentCleared;
  } cases[] = {
      {"secret", "abcdef", "abcdef", mrOk, nullptr, false},
      {"Secret", "abcdef", "abcdef", mrCancel, "输入的“当前密码”不正确，请重新输入。  ", true},
      {"secret", "abcdef", "abcdeg", mrCancel, "两次输入的“新密码”不相同，请重新输入。  ", false},
      {"secret", "abcde", "abcde", mrCancel, "输入的“新密码”太短，请重新输入。  ", false},
      {"secret", "abcdefghijkl", "abcdefghijkl", mrOk, nullptr, false},  // the edits take 11
  };
  for (const auto& c : cases) {
    boxes.clear();
    TChangeDiag dialog(nullptr);
    dialog.SetAccount("trader", "secret");
    DialogScript script({[&] {
                           EXPECT_EQ(dialog.Edit1->Text(), "trader");
                           EXPECT_FALSE(dialog.Edit1->Enabled());
                           TypeInto(dialog.Edit2, c.current);
                           TypeInto(dialog.Edit3, c.fresh);
                           TypeInto(dialog.Edit4, c.confirmation);
                           ClickOn(dialog.Button1);
                         },
                         [&] {
                           // A refused entry leaves the dialog open; this click closes it and
                           // gives the mrCancel those rows expect. After an accepted entry it is
                           // already closed.
                           if (dialog.Visible()) ClickOn(dialog.Button2);
                         }});
    EXPECT_EQ(script.Run(&dialog), c.result) << c.fresh;
    if (!c.box) {
      EXPECT_TRUE(boxes.empty()) << c.fresh;
      EXPECT_LE(dialog.Edit3->Text().Length(), kNewPasswordMaxLength);
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u) << c.fresh;
    EXPECT_EQ(boxes[0].text, c.box);
    EXPECT_EQ(boxes[0].caption, "提示");
    // A wrong current password empties its own edit. A fault in the new password empties both new
    // edits and keeps the current one, which was already accepted.
    EXPECT_EQ(dialog.Edit2->Text().IsEmpty(), c.currentCleared) << c.fresh;
    if (!c.currentCleared) {
      EXPECT_EQ(dialog.Edit3->Text(), "");
      EXPECT_EQ(dialog.Edit4->Text(), "");
    }
  }
}

}  // namespace

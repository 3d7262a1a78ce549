// The login, server and password dialogs wear the styled controls: a hot
// button under the pointer, framed edits and lists, box-drawn check boxes.
// Screenshots of each land in /tmp for people to look at.
#include <gtest/gtest.h>

#include "feed/login/add_server_form.h"
#include "feed/login/change_password_dialog.h"
#include "feed/login/tests/login_test_support.h"
#include "platform/testing/pictures/window_shot.h"

namespace {

using namespace logintest;

constexpr COLORREF kFrame = RGB(127, 157, 185);
constexpr COLORREF kHotHighlight = RGB(255, 240, 207);
constexpr COLORREF kCheckOutline = RGB(28, 81, 128);

// Compares the first and last pixel of the whole window, taken with its frame, so two opposite
// corners stand for the border. Coordinates count from 0, hence width - 1 and height - 1.
bool Framed(TWinControl* control) {
  drive::WindowImage frame = drive::GrabWindowFrame(control->Handle());
  return frame.Pixel(0, 0) == kFrame && frame.Pixel(frame.width - 1, frame.height - 1) == kFrame;
}

// Moves the pointer over button and waits for its hot face.
bool HotUnderThePointer(TWinControl* button) {
  drive::MouseMove(button->Handle(), 20, 10);
  // Polled for up to 2000 ms because the repaint follows the move; a face that never turns hot
  // gives false, not a hang.
  return drive::PumpUntil([&] { return drive::GrabWindow(button->Handle()).Pixel(20, 2) == kHotHighlight; }, 2000);
}

void SaveShot(TForm* form, const char* path) {
  // Queued input and painting are handled first, so that the picture shows the form's settled
  // state.
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_TRUE(drive::SaveWindowShotPng(form->Handle(), path)) << path;
}

TEST_F(LoginDialogTest, TheLoginDialogShowsTheStyledFaces) {
  WriteServers({{"电信一", "10.0.0.1"}, {"网通二", "10.0.0.2"}});
  FakeLogin login;
  TClientRight dialog(nullptr, 0, login.Steps());
  DialogScript script({
      [&] {
        EXPECT_TRUE(HotUnderThePointer(dialog.Button1));
        // Naming the base type lets the edits and the list share one braced list.
        for (TWinControl* c : std::initializer_list<TWinControl*>{dialog.Edit1, dialog.Edit2, dialog.ListBox1})
          EXPECT_TRUE(Framed(c));
        // The box is 13 pixels high and centred vertically: a client height of 21 gives (21 - 13)
        // >> 1 = 4, so row 4 is its top outline.
        int top = (dialog.CheckBox1->ClientHeight() - 13) >> 1;
        EXPECT_EQ(drive::GrabWindow(dialog.CheckBox1->Handle()).Pixel(1, top), kCheckOutline);
        SaveShot(&dialog, "/tmp/kestrix_login_dialog.png");
        ClickOn(dialog.Button4);
      },
      [&] {
        EXPECT_TRUE(Framed(dialog.Edit_proxy_add));
        SaveShot(&dialog, "/tmp/kestrix_login_dialog_configuration.png");
        ClickOn(dialog.Button2);
      },
  });
  // Also proves that the script ended the dialog: the watchdog would have returned mrAbort
  // instead.
  EXPECT_EQ(script.Run(&dialog), kLoginQuit);
}

TEST_F(LoginDialogTest, TheServerAndPasswordDialogsShowTheStyledFaces) {
  TForm_AddSrv servers(nullptr);
  DialogScript addScript({[&] {
    EXPECT_TRUE(HotUnderThePointer(servers.ButtonOk));
    EXPECT_TRUE(Framed(servers.EditName));
    SaveShot(&servers, "/tmp/kestrix_add_server_dialog.png");
    ClickOn(servers.ButtonCancel);
  }});
  addScript.Run(&servers);

  TChangeDiag password(nullptr);
  password.SetAccount("trader", "secret");
  // A script of its own, as a DialogScript never rewinds its step index.
  DialogScript passwordScript({[&] {
    EXPECT_TRUE(HotUnderThePointer(password.Button2));
    EXPECT_TRUE(Framed(password.Edit3));
    SaveShot(&password, "/tmp/kestrix_change_password_dialog.png");
    ClickOn(password.Button2);
  }});
  passwordScript.Run(&password);
}

}  // namespace

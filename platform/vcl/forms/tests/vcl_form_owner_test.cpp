// The window a form's window is owned by, as the window manager is told it:
// the form it belongs to, and while it is up modally the window it was opened
// from.
#include <gtest/gtest.h>

#include "platform/testing/input/driver.h"
#include "platform/testing/input/host_focus.h"
#include "platform/vcl/controls/tests/vcl_test_support.h"
#include "platform/vcl/vcl.h"

namespace {

namespace drive = platform::testing;

struct Probe {
  TForm* dialog;
  HWND transientFor = nullptr;
  bool topMost = false;
};
Probe* gProbe = nullptr;

void CALLBACK LookAtDialog(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (!gProbe) return;
  gProbe->transientFor = drive::HostTransientFor(gProbe->dialog->Handle());
  gProbe->topMost = drive::HostKeepsOnTop(gProbe->dialog->Handle());
  gProbe->dialog->ModalResult = mrOk;
}

TEST(VclFormOwner, AFormIsTheDialogOfTheFormItBelongsTo) {
  TForm frame(nullptr);
  frame.Show();
  auto* panel = new TPanel(&frame);
  panel->SetParent(&frame);
  struct Case {
    const char* what;
    TComponent* owner;
    HWND expected;
  };
  const Case cases[] = {
      {"owned by a form", &frame, frame.Handle()},
      {"owned by a control on a form", panel, frame.Handle()},
      {"owned by the application", Application, nullptr},
      {"owned by nothing", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TForm form(c.owner);
    form.Show();
    EXPECT_EQ(GetWindow(form.Handle(), GW_OWNER), c.expected);
    EXPECT_EQ(drive::HostTransientFor(form.Handle()), c.expected);
    form.Hide();
  }
  frame.Hide();
}

// A modal dialog is the dialog of the window it was opened from while it is
// up, and lies above every form it blocks, a stay-on-top one too; closed, it
// belongs to its own owner again and is an ordinary window.
TEST(VclFormOwner, AModalDialogIsTheDialogOfTheWindowItWasOpenedFrom) {
  TForm frame(nullptr);
  frame.Show();
  TForm alarms(&frame);
  alarms.SetFormStyle(fsStayOnTop);
  alarms.Show();
  struct Case {
    const char* what;
    TForm* opener;
  };
  const Case cases[] = {{"opened from the frame", &frame}, {"opened from the stay-on-top form", &alarms}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetActiveWindow(c.opener->Handle());
    TForm wizard(&frame);
    Probe probe{&wizard};
    gProbe = &probe;
    // Looked at from the modal loop, once the dialog is on the screen.
    wizard.OnShow = [](TObject*) { SetTimer(nullptr, 0, 1, LookAtDialog); };
    EXPECT_EQ(vcl_test::ShowModalBounded(&wizard), mrOk);
    gProbe = nullptr;
    // The plain Show below starts no probe timer that would outlive the test.
    wizard.OnShow = nullptr;
    EXPECT_EQ(probe.transientFor, c.opener->Handle());
    EXPECT_TRUE(probe.topMost);
    EXPECT_EQ(GetWindow(wizard.Handle(), GW_OWNER), frame.Handle());
    EXPECT_FALSE(GetWindowLongPtrA(wizard.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    wizard.Show();
    EXPECT_EQ(drive::HostTransientFor(wizard.Handle()), frame.Handle());
    wizard.Hide();
  }
  alarms.Hide();
  frame.Hide();
}

}  // namespace

// Where the keyboard goes back to: a view's form inside a frame form, its grid
// focused by either mouse button, and the frame handing the keyboard to that
// grid whenever its own window gets it (after a dialog, or from the host).
#include <gtest/gtest.h>

#include "platform/testing/input/driver.h"
#include "platform/vcl/controls/tests/vcl_test_support.h"
#include "platform/vcl/vcl.h"

namespace {

namespace drive = platform::testing;

using vcl_test::ShowModalBounded;

// A view: a borderless form laid into the frame, a grid and a button on it.
class HomeView : public TForm {
 public:
  explicit HomeView(TForm* frame) : TForm(frame) {
    SetBorderStyle(bsNone);
    SetParent(frame);
    SetBounds(0, 0, 300, 200);
    Grid = new TStringGrid(this);
    Grid->SetParent(this);
    Grid->SetBounds(0, 0, 200, 150);
    Button = new TButton(this);
    Button->SetParent(this);
    Button->SetBounds(210, 10, 70, 25);
    SetVisible(true);
  }
  TStringGrid* Grid;
  TButton* Button;
};

class HomeFrame : public TForm {
 public:
  HomeFrame() : TForm(nullptr) {
    SetClientWidth(320);
    SetClientHeight(220);
    View = new HomeView(this);
  }
  HomeView* View;
};

class HomeDialog : public TForm {
 public:
  HomeDialog() : TForm(nullptr) {
    SetBorderStyle(bsDialog);
    SetClientWidth(120);
    SetClientHeight(60);
    auto* cancel = new TButton(this);
    cancel->SetParent(this);
    cancel->SetBounds(20, 20, 70, 25);
    cancel->Cancel = true;
    cancel->ModalResult = mrCancel;
  }
};

class VclKeyboardHome : public ::testing::Test {
 protected:
  VclKeyboardHome() {
    frame.Show();
    SetActiveWindow(frame.Handle());
    frame.View->Button->SetFocus();
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  ~VclKeyboardHome() override { frame.Hide(); }
  HWND grid() { return frame.View->Grid->Handle(); }
  HomeFrame frame;
};

// A right click on the grid takes the keyboard as a left one does; the view
// and the frame both remember the grid as theirs.
TEST_F(VclKeyboardHome, EitherButtonOnTheGridGivesItTheKeyboard) {
  for (drive::Button button : {drive::Button::kLeft, drive::Button::kRight}) {
    SCOPED_TRACE(button == drive::Button::kLeft ? "left" : "right");
    frame.View->Button->SetFocus();
    ASSERT_TRUE(drive::PumpUntilIdle());
    ASSERT_EQ(GetFocus(), frame.View->Button->Handle());
    drive::Click(grid(), 30, 30, button);
    ASSERT_TRUE(drive::PumpUntilIdle());
    EXPECT_EQ(GetFocus(), grid());
    EXPECT_EQ(frame.View->ActiveControl(), frame.View->Grid);
    EXPECT_EQ(frame.ActiveControl(), frame.View->Grid);
  }
}

// Whichever way the frame's own window gets the keyboard back (a dialog that
// closes, the host activating it, code focusing it), the grid gets it.
TEST_F(VclKeyboardHome, TheFrameHandsTheKeyboardToTheGridThatHadIt) {
  drive::Click(grid(), 30, 30, drive::Button::kRight);
  ASSERT_TRUE(drive::PumpUntilIdle());
  ASSERT_EQ(GetFocus(), grid());

  HomeDialog dialog;
  dialog.OnShow = [&](TObject*) { drive::KeyPress(dialog.Handle(), VK_ESCAPE); };
  EXPECT_EQ(ShowModalBounded(&dialog), mrCancel);
  ASSERT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(GetFocus(), grid()) << "after a dialog";

  ::SetFocus(frame.Handle());
  ASSERT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(GetFocus(), grid()) << "the frame's own window focused";

  ::SetFocus(frame.View->Handle());
  ASSERT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(GetFocus(), grid()) << "the view's window focused";
}

// A view that goes takes its grid out of the frame's memory: the frame keeps
// the keyboard itself and points at nothing freed.
TEST_F(VclKeyboardHome, AViewThatGoesIsForgottenByTheFrame) {
  drive::Click(grid(), 30, 30);
  ASSERT_TRUE(drive::PumpUntilIdle());
  ASSERT_EQ(frame.ActiveControl(), frame.View->Grid);
  delete frame.View;
  frame.View = nullptr;
  EXPECT_EQ(frame.ActiveControl(), nullptr);
  ::SetFocus(frame.Handle());
  ASSERT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(GetFocus(), frame.Handle());
}

}  // namespace

// A dialog built in code, shown modally and driven by keys and clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/vcl/controls/tests/vcl_test_support.h"
#include "platform/vcl/forms/modal_loops.h"
#include "platform/vcl/vcl.h"

namespace {

namespace drive = platform::testing;

using vcl_test::ShowModalBounded;

constexpr UINT WM_LOGIN_TEST = WM_USER + 7;

// The dialog most tests here drive. Enter leads to mrOk through the default button and Esc to
// mrCancel through the cancel button, while mrYes comes only from the test message, so the result
// tells which path ended the loop.
class LoginDialog : public TForm {
 public:
  explicit LoginDialog(TComponent* owner) : TForm(owner) {
    SetCaption("连接至服务器");
    SetBorderStyle(bsDialog);
    Position = poScreenCenter;
    SetClientWidth(260);
    SetClientHeight(120);
    Edit1 = Make<TEdit>(70, 10, 150, 21);
    Edit2 = Make<TEdit>(70, 40, 150, 21);
    Edit2->SetPasswordChar('*');
    Button1 = Make<TButton>(40, 80, 80, 25);
    Button1->SetCaption("联      机");
    Button1->SetDefault(true);
    Button1->ModalResult = mrOk;
    Button2 = Make<TButton>(140, 80, 80, 25);
    Button2->SetCaption("退      出");
    Button2->Cancel = true;
    Button2->ModalResult = mrCancel;
  }

  // Setting ModalResult is enough to end the modal loop, with no button involved. The message
  // stops here and does not reach the base class.
  void Dispatch(TMessage& message) override {
    if (message.Msg == WM_LOGIN_TEST) {
      received.push_back(message.WParam);
      ModalResult = mrYes;
      return;
    }
    TForm::Dispatch(message);
  }

  // The form is both owner, which frees the control, and parent, which shows it.
  template <typename Control>
  Control* Make(int left, int top, int width, int height) {
    auto* c = new Control(this);
    c->SetParent(this);
    c->SetBounds(left, top, width, height);
    return c;
  }

  TEdit* Edit1;
  TEdit* Edit2;
  TButton* Button1;
  TButton* Button2;
  std::vector<WPARAM> received;
};

struct Box {
  std::string text;
  std::string caption;
};

// Records message boxes and answers OK; the test main's refusing responder comes back after.
class BoxRecorder {
 public:
  // The responder captures this, so it must be replaced before the recorder goes; the destructor
  // does that.
  BoxRecorder() {
    platform::SetMessageBoxResponder([this](const char* text, const char* caption, UINT) {
      boxes.push_back(Box{text, caption});
      return IDOK;
    });
  }
  ~BoxRecorder() {
    platform::SetMessageBoxResponder([](const char* text, const char* caption, UINT) {
      ADD_FAILURE() << "unexpected message box: [" << caption << "] " << text;
      return IDCANCEL;
    });
  }
  std::vector<Box> boxes;
};

TEST(VclModalDialog, EndsWithTheResultOfTheButtonTheKeysOrClicksChoose) {
  struct Case {
    const char* what;
    // A plain function pointer: the lambdas below capture nothing and get the form of their own
    // case as an argument.
    void (*act)(LoginDialog&);
    int expected;
  };
  const Case cases[] = {
      {"Enter in an edit", [](LoginDialog& f) { drive::KeyPress(f.Edit1->Handle(), VK_RETURN); }, mrOk},
      {"Esc", [](LoginDialog& f) { drive::KeyPress(f.Edit1->Handle(), VK_ESCAPE); }, mrCancel},
      {"click on the cancel button", [](LoginDialog& f) { drive::Click(f.Button2->Handle(), 10, 10); }, mrCancel},
      {"Enter on the focused cancel button",
       [](LoginDialog& f) {
         f.Button2->SetFocus();
         drive::KeyPress(f.Button2->Handle(), VK_RETURN);
       },
       mrCancel},
      {"Space on the focused default button",
       [](LoginDialog& f) {
         f.Button1->SetFocus();
         drive::KeyPress(f.Button1->Handle(), VK_SPACE);
       },
       mrOk},
      {"press released outside the button",
       [](LoginDialog& f) {
         // The button is 80 wide, so a release at x = 200 is outside it and must not count as a
         // click. Esc then ends the dialog; had the press counted, the result would be mrOk.
         drive::MouseDown(f.Button1->Handle(), 10, 10);
         drive::MouseUp(f.Button1->Handle(), 200, 10);
         drive::KeyPress(f.Edit1->Handle(), VK_ESCAPE);
       },
       mrCancel},
  };
  for (const Case& c : cases) {
    LoginDialog form(nullptr);
    // OnShow runs while ShowModal is under way, so the input given here is handled by the dialog's
    // own loop.
    form.OnShow = [&](TObject*) { c.act(form); };
    EXPECT_EQ(ShowModalBounded(&form), c.expected) << c.what;
    EXPECT_FALSE(form.Visible()) << c.what;
  }
}

// The letter reaches OnKeyDown but Enter does not, as the default button has already used it to
// end the dialog.
TEST(VclModalDialog, TheDefaultButtonTakesEnterBeforeOnKeyDownDoes) {
  LoginDialog form(nullptr);
  std::vector<WORD> keys;
  form.Edit1->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { keys.push_back(key); };
  form.OnShow = [&](TObject*) {
    drive::KeyPress(form.Edit1->Handle(), 'A');
    drive::KeyPress(form.Edit1->Handle(), VK_RETURN);
  };
  EXPECT_EQ(ShowModalBounded(&form), mrOk);
  EXPECT_EQ(keys, std::vector<WORD>{'A'});
}

TEST(VclModalDialog, TypingStopsAtMaxLengthInGbkBytes) {
  struct Case {
    int maxLength;
    const char* typed;
    const char* expected;
  };
  // A Chinese character counts as two bytes: "ab中文" is 2 + 4 = 6 and fills the first limit, so
  // "cd" is dropped. In the second case "abcd" is 4, the character would make 6, and "e" makes 5.
  // A limit of 0 means no limit.
  const Case cases[] = {
      {6, "ab中文cd", "ab中文"},
      {5, "abcd中e", "abcde"},  // the double-byte character does not fit, the next letter does
      {0, "中文abc", "中文abc"},
  };
  for (const Case& c : cases) {
    LoginDialog form(nullptr);
    form.Edit1->SetMaxLength(c.maxLength);
    form.OnShow = [&](TObject*) {
      drive::TypeText(form.Edit1->Handle(), c.typed);
      drive::KeyPress(form.Edit1->Handle(), VK_RETURN);
    };
    EXPECT_EQ(ShowModalBounded(&form), mrOk);
    EXPECT_EQ(form.Edit1->Text(), c.expected) << c.typed;
  }
}

TEST(VclModalDialog, EditingKeysAndTheSelectionCountBytes) {
  LoginDialog form(nullptr);
  form.OnShow = [&](TObject*) {
    // Step by step: Backspace leaves "中文x", Home and Delete remove the whole first character to
    // leave "文x", and End with Shift+Left selects the "x".
    drive::TypeText(form.Edit1->Handle(), "中文xy");
    drive::KeyPress(form.Edit1->Handle(), VK_BACK);
    drive::KeyPress(form.Edit1->Handle(), VK_HOME);
    drive::KeyPress(form.Edit1->Handle(), VK_DELETE);
    drive::KeyPress(form.Edit1->Handle(), VK_END);
    drive::KeyPress(form.Edit1->Handle(), VK_LEFT, drive::kShift);
    drive::KeyPress(form.Edit1->Handle(), VK_RETURN);
  };
  EXPECT_EQ(ShowModalBounded(&form), mrOk);
  EXPECT_EQ(form.Edit1->Text(), "文x");
  // The selection starts at 2, not 1, because the character before it takes two bytes.
  EXPECT_EQ(form.Edit1->SelStart(), 2);
  EXPECT_EQ(form.Edit1->SelLength(), 1);
  EXPECT_EQ(form.Edit1->SelText(), "x");
}

TEST(VclModalDialog, APostedUserMessageReachesTheFormsHandler) {
  LoginDialog form(nullptr);
  form.OnShow = [&](TObject*) { PostMessageA(form.Handle(), WM_LOGIN_TEST, 42, 0); };
  EXPECT_EQ(ShowModalBounded(&form), mrYes);
  EXPECT_EQ(form.received, std::vector<WPARAM>{42});
}

TEST(VclModalDialog, AnExceptionInAClickHandlerIsShownAndTheDialogGoesOn) {
  BoxRecorder recorder;
  Application->Title = "Kx";
  LoginDialog form(nullptr);
  // Without a result of its own this button cannot end the dialog, so mrCancel can only come from
  // the second click, handled after the exception was shown.
  form.Button1->ModalResult = mrNone;
  form.Button1->OnClick = [](TObject*) { throw Exception("服务器地址不能为空"); };
  form.OnShow = [&](TObject*) {
    drive::Click(form.Button1->Handle(), 10, 10);
    drive::Click(form.Button2->Handle(), 10, 10);
  };
  EXPECT_EQ(ShowModalBounded(&form), mrCancel);
  ASSERT_EQ(recorder.boxes.size(), 1u);
  // The box shows the exception's message with a full stop added, under the application's title.
  EXPECT_EQ(recorder.boxes[0].text, "服务器地址不能为空.");
  EXPECT_EQ(recorder.boxes[0].caption, "Kx");
}

TEST(VclModalDialog, AClickHandlerCanKeepTheDialogOpen) {
  LoginDialog form(nullptr);
  int clicks = 0;
  // As a dialog refuses an empty field: the first press keeps it open.
  form.Button1->OnClick = [&](TObject*) {
    // The button's mrOk is already in the form's ModalResult when OnClick runs, so the handler can
    // take it back. The second press leaves it alone and the dialog ends.
    if (++clicks == 1) form.ModalResult = mrNone;
  };
  form.OnShow = [&](TObject*) {
    drive::KeyPress(form.Edit1->Handle(), VK_RETURN);
    drive::KeyPress(form.Edit1->Handle(), VK_RETURN);
  };
  EXPECT_EQ(ShowModalBounded(&form), mrOk);
  EXPECT_EQ(clicks, 2);
}

TEST(VclModalDialog, CloseQueryAndOnCloseDecideWhetherItEnds) {
  LoginDialog form(nullptr);
  int queries = 0;
  // OnCloseQuery is asked before OnClose. The first Esc is refused here (queries 1), the second
  // passes but OnClose answers caNone (queries 2, closes 1), and the third ends the dialog
  // (queries 3, closes 2).
  form.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++queries > 1; };
  int closes = 0;
  form.OnClose = [&](TObject*, TCloseAction& action) {
    if (++closes == 1) action = caNone;
  };
  form.OnShow = [&](TObject*) {
    for (int i = 0; i < 3; ++i) drive::KeyPress(form.Edit1->Handle(), VK_ESCAPE);
  };
  EXPECT_EQ(ShowModalBounded(&form), mrCancel);
  EXPECT_EQ(queries, 3);
  EXPECT_EQ(closes, 2);
}

TEST(VclModalDialog, ClosingTheWindowCancels) {
  LoginDialog form(nullptr);
  form.OnShow = [&](TObject*) { PostMessageA(form.Handle(), WM_CLOSE, 0, 0); };
  EXPECT_EQ(ShowModalBounded(&form), mrCancel);
}

TEST(VclModalDialog, OtherFormsWaitWhileItIsUp) {
  LoginDialog owner(nullptr);
  owner.Show();
  LoginDialog form(&owner);
  // Starts true so that the check fails if OnShow never runs.
  bool ownerEnabled = true;
  form.OnShow = [&](TObject*) {
    // The other form must be disabled by the time OnShow runs, and enabled again once ShowModal
    // returns.
    ownerEnabled = IsWindowEnabled(owner.Handle());
    drive::KeyPress(form.Edit1->Handle(), VK_ESCAPE);
  };
  EXPECT_EQ(ShowModalBounded(&form), mrCancel);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
}

// The window manager's close on a form a dialog waits over is refused, as a
// click on it is: the form stays. Once the dialog is gone the same close
// reaches the form.
TEST(VclModalDialog, TheWindowManagersCloseOnAWaitingFormIsIgnored) {
  LoginDialog owner(nullptr);
  int ownerCloses = 0;
  owner.OnClose = [&](TObject*, TCloseAction&) { ++ownerCloses; };
  owner.Show();
  LoginDialog form(&owner);
  // Starts at -1, so a 0 later proves that OnShow ran and counted no close.
  int closesWhileUp = -1;
  form.OnShow = [&](TObject*) {
    drive::HostClose(owner.Handle());
    // Pumping here lets the close be handled while the dialog is still up; otherwise a 0 could
    // just mean it was waiting in the queue.
    drive::PumpUntilIdle();
    closesWhileUp = ownerCloses;
    drive::KeyPress(form.Edit1->Handle(), VK_ESCAPE);
  };
  EXPECT_EQ(ShowModalBounded(&form), mrCancel);
  EXPECT_EQ(closesWhileUp, 0);
  EXPECT_TRUE(owner.Visible());
  drive::HostClose(owner.Handle());
  EXPECT_TRUE(drive::PumpUntil([&] { return ownerCloses == 1; }, drive::kPumpTimeoutMs));
}

TEST(VclModalDialog, ShowingAVisibleFormModallyIsRefused) {
  LoginDialog form(nullptr);
  form.Show();
  // The refusal is an exception thrown by ShowModal itself, so no loop has to be ended here.
  EXPECT_THROW(form.ShowModal(), EInvalidOperation);
}

// A modal dialog is owned by the window it was opened from while it is up:
// over a stay-on-top form it is top-most too, so it cannot open underneath.
// Closed, it is an ordinary window again.
TEST(VclModalDialog, WhileUpTheDialogIsOwnedByTheWindowItWasOpenedFrom) {
  TForm alerts(nullptr);
  alerts.SetFormStyle(fsStayOnTop);
  alerts.Show();
  // The dialog has no owner component, so its window's owner can only come from the window active
  // when it is shown.
  SetActiveWindow(alerts.Handle());
  LoginDialog dialog(nullptr);
  HWND owner = nullptr;
  bool topMost = false;
  dialog.OnShow = [&](TObject*) {
    // Owner and style are read inside OnShow because both are undone when the dialog closes.
    owner = GetWindow(dialog.Handle(), GW_OWNER);
    topMost = GetWindowLongPtrA(dialog.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST;
    PostMessageA(dialog.Handle(), WM_LOGIN_TEST, 0, 0);
  };
  EXPECT_EQ(ShowModalBounded(&dialog), mrYes);
  EXPECT_EQ(owner, alerts.Handle());
  EXPECT_TRUE(topMost);
  EXPECT_EQ(GetWindow(dialog.Handle(), GW_OWNER), nullptr);
  EXPECT_FALSE(GetWindowLongPtrA(dialog.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  alerts.Hide();
}

// The form that opens a dialog of its own, on the stack, may go while the
// dialog's loop runs (a message handled meanwhile frees it): the dialog is
// not the owner's to free. The loop ends with mrCancel and the dialog is
// freed once, by the code that showed it.
TEST(VclModalDialog, AnOwnerFreedWhileItsDialogRunsEndsTheLoopWithoutFreeingIt) {
  struct Owner : TForm {
    // The flag lives in the test, outside the form, so it can still be read after the form is
    // freed.
    explicit Owner(bool* gone) : TForm(nullptr), gone_(gone) {}
    ~Owner() override { *gone_ = true; }
    bool* gone_;
  };
  bool ownerGone = false;
  auto* owner = new Owner(&ownerGone);
  // caFree turns a close into freeing the form.
  owner->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  owner->Show();
  int result = mrNone;
  int loopsInside = 0;
  {
    LoginDialog dialog(owner);
    // Posted, so the owner is freed by the dialog's running loop and not in the middle of OnShow.
    dialog.OnShow = [&](TObject*) { PostMessageA(owner->Handle(), WM_CLOSE, 0, 0); };
    dialog.OnActivate = [&](TObject*) { loopsInside = ModalLoopsRunning(); };
    result = ShowModalBounded(&dialog);
    EXPECT_TRUE(ownerGone);
    // The dialog has lost its link to the freed owner. It is checked inside the block, while the
    // dialog still exists; the block's end then destroys it once.
    EXPECT_EQ(dialog.Owner(), nullptr);
  }
  EXPECT_EQ(result, mrCancel);
  EXPECT_EQ(loopsInside, 1);
  // The count is back to 0, so a loop cut short by its owner's end is still counted out.
  EXPECT_EQ(ModalLoopsRunning(), 0);
}

// As a dialog closes the keyboard goes back to the control that had it.
TEST(VclModalDialog, TheFocusGoesBackWhereItWasOnceTheDialogCloses) {
  LoginDialog owner(nullptr);
  owner.Show();
  SetActiveWindow(owner.Handle());
  owner.Edit2->SetFocus();
  ASSERT_TRUE(drive::PumpUntilIdle());
  ASSERT_EQ(GetFocus(), owner.Edit2->Handle());
  LoginDialog dialog(nullptr);
  HWND focusInside = nullptr;
  dialog.OnShow = [&](TObject*) { drive::KeyPress(dialog.Handle(), VK_ESCAPE); };
  // Focus is read as the dialog activates, to show that it really left the edit; otherwise the
  // last check would pass without any return.
  dialog.OnActivate = [&](TObject*) { focusInside = GetFocus(); };
  EXPECT_EQ(ShowModalBounded(&dialog), mrCancel);
  EXPECT_NE(focusInside, owner.Edit2->Handle());
  EXPECT_EQ(GetFocus(), owner.Edit2->Handle());
  owner.Hide();
}

}  // namespace

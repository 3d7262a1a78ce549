// The application object, timers, owners and the life of forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/testing/input/title_buttons.h"
#include "platform/vcl/controls/tests/vcl_test_support.h"
#include "platform/vcl/vcl.h"

namespace {

namespace drive = platform::testing;

// Limit for waits on posted or timed work. The tests check the result of PumpUntil, so running out
// of time is a failure.
constexpr int kPumpMs = 2000;

// Counts its own destruction.
class CountedForm : public TForm {
 public:
  CountedForm(TComponent* owner, int* destroyed) : TForm(owner), destroyed_(destroyed) {}
  ~CountedForm() override { ++*destroyed_; }

 private:
  // Not owned. The counter must outlive the form, whose destructor writes to it.
  int* destroyed_;
};

class CountedComponent : public TComponent {
 public:
  CountedComponent(TComponent* owner, std::vector<std::string>* log, const char* name)
      : TComponent(owner), log_(log) {
    Name = name;
  }
  // The name can still be read here, because the base class that holds it is destroyed after this
  // body.
  ~CountedComponent() override { log_->push_back(Name.c_str()); }

 private:
  std::vector<std::string>* log_;
};

TEST(VclComponent, TheOwnerFreesWhatItOwnsLastFirst) {
  std::vector<std::string> freed;
  auto* owner = new TComponent(nullptr);
  new CountedComponent(owner, &freed, "Timer1");
  auto* early = new CountedComponent(owner, &freed, "Edit1");
  new CountedComponent(owner, &freed, "Button1");
  EXPECT_EQ(owner->FindComponent("edit1"), early);
  // A component freed by hand must leave its owner's list: the count falls from 3 to 2, and
  // deleting the owner must not free it a second time. The lookup above also shows that names are
  // found without regard to case.
  delete early;
  EXPECT_EQ(owner->ComponentCount(), 2);
  // An index past the end is answered with null instead of an exception.
  EXPECT_EQ(owner->Components(5), nullptr);
  delete owner;
  EXPECT_EQ(freed, (std::vector<std::string>{"Edit1", "Button1", "Timer1"}));
}

TEST(VclTimer, TicksWhileEnabledAndShowsItsExceptions) {
  std::vector<std::string> boxes;
  // Answers message boxes in place of a user and records their text. It refers to a local vector,
  // so the test installs another responder before it returns; that one reports an unexpected box
  // as a failure.
  platform::SetMessageBoxResponder([&](const char* text, const char*, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  TComponent owner(nullptr);
  auto* timer = new TTimer(&owner);
  timer->SetInterval(5);
  int ticks = 0;
  timer->OnTimer = [&](TObject*) {
    // The second tick throws. Reaching a third shows that the exception did not stop the timer.
    if (++ticks == 2) throw Exception("tick");
  };
  EXPECT_TRUE(drive::PumpUntil([&] { return ticks >= 3; }, kPumpMs));
  timer->SetEnabled(false);
  int stopped = ticks;
  // Lets timer time pass after the switch-off; without it the equal counts below would prove
  // nothing.
  ASSERT_TRUE(drive::PumpUntilTimerTicked(30));
  EXPECT_EQ(ticks, stopped);
  // The framework ends the message with a full stop, so "tick" is shown as "tick.".
  EXPECT_EQ(boxes, std::vector<std::string>{"tick."});
  platform::SetMessageBoxResponder([](const char* text, const char* caption, UINT) {
    ADD_FAILURE() << "unexpected message box: [" << caption << "] " << text;
    return IDCANCEL;
  });
}

TEST(VclApplication, OnMessageSeesMessagesFirstAndCanKeepThem) {
  TForm form(nullptr);
  int reached = 0;
  form.OnResize = [&](TObject*) {};
  form.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++reached; };
  std::vector<UINT> seen;
  // The hook sees every message of the thread: a timer an earlier test of the
  // run left behind may come in between; only the form's are counted.
  Application->OnMessage = [&](MSG& msg, bool& handled) {
    if (msg.hwnd != form.Handle()) return;
    seen.push_back(msg.message);
    // A wParam of 1 marks the message that the hook keeps. Both presses are seen, but only the
    // second, posted with 0, reaches OnMouseDown.
    handled = msg.wParam == 1;
  };
  PostMessageA(form.Handle(), WM_LBUTTONDOWN, 1, 0);
  PostMessageA(form.Handle(), WM_LBUTTONDOWN, 0, 0);
  Application->ProcessMessages();
  // The hook captures locals of this test and must be gone before they are.
  Application->OnMessage = nullptr;
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(seen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

TEST(VclApplication, MessageBoxesShowTheTextAndAnswer) {
  std::vector<std::string> seen;
  platform::SetMessageBoxResponder([&](const char* text, const char* caption, UINT type) {
    seen.push_back(std::string(caption) + ":" + text + ":" + std::to_string(type));
    return IDYES;
  });
  Application->Title = "Kx";
  EXPECT_EQ(Application->MessageBox("删除选中的服务器？  ", "提示", MB_YESNO), IDYES);
  ShowMessage("ok");
  platform::SetMessageBoxResponder([](const char* text, const char* caption, UINT) {
    ADD_FAILURE() << "unexpected message box: [" << caption << "] " << text;
    return IDCANCEL;
  });
  // MB_YESNO has the value 4. ShowMessage takes its caption from Application->Title and shows a
  // plain OK box, type 0. The blanks after the question come through unchanged.
  EXPECT_EQ(seen, (std::vector<std::string>{"提示:删除选中的服务器？  :4", "Kx:ok:0"}));
}

TEST(VclApplication, HintChangesAreAnnounced) {
  std::vector<std::string> hints;
  Application->OnHint = [&](TObject*) { hints.push_back(Application->Hint().c_str()); };
  Application->SetHint("连接");
  // Setting the same hint again announces nothing, so three calls give two entries.
  Application->SetHint("连接");
  Application->SetHint("");
  Application->OnHint = nullptr;
  EXPECT_EQ(hints, (std::vector<std::string>{"连接", ""}));
}

TEST(VclForms, CloseHidesOrFreesAsOnCloseSays) {
  int destroyed = 0;
  // Forms are counted relative to this number, as other forms may exist already.
  int forms = Screen->FormCount();
  auto* hidden = new CountedForm(nullptr, &destroyed);
  hidden->Show();
  hidden->Close();
  EXPECT_FALSE(hidden->Visible());

  auto* freed = new CountedForm(nullptr, &destroyed);
  // Without a handler Close merely hides the form; caFree asks for it to be deleted as well.
  freed->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  freed->Show();
  EXPECT_EQ(Screen->FormCount(), forms + 2);
  freed->Close();
  EXPECT_EQ(destroyed, 0);  // freed once the waiting messages are handled
  EXPECT_TRUE(drive::PumpUntil([&] { return destroyed == 1; }, kPumpMs));
  // The hidden form still counts as a form of the screen. It has no owner, so the test deletes it
  // itself.
  EXPECT_EQ(Screen->FormCount(), forms + 1);
  delete hidden;
  EXPECT_EQ(destroyed, 2);
}

TEST(VclForms, ShownFormsAreActiveAndCreatedOnce) {
  TForm form(nullptr);
  int created = 0, shown = 0, activated = 0;
  form.OnCreate = [&](TObject*) { ++created; };
  form.OnShow = [&](TObject*) { ++shown; };
  form.OnActivate = [&](TObject*) { ++activated; };
  // Fires OnCreate by hand, since the handler could be set only after construction. The two Show
  // calls that follow must not fire it again, while OnShow fires for both.
  form.Created();
  form.Show();
  form.Hide();
  form.Show();
  EXPECT_EQ(created, 1);
  EXPECT_EQ(shown, 2);
  EXPECT_GE(activated, 1);
  EXPECT_EQ(Screen->ActiveForm(), &form);
}

TEST(VclForms, CenteredFormsSitInTheMiddleOfTheScreen) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  // The position chosen here must win over the 0, 0 given to SetBounds once the form is shown.
  form.Position = poScreenCenter;
  form.Show();
  EXPECT_EQ(form.Left(), (Screen->Width() - 200) / 2);
  EXPECT_EQ(form.Top(), (Screen->Height() - 100) / 2);
  // The width of 200 is the outer one: the client area and a frame on both sides make it up.
  EXPECT_EQ(form.ClientWidth() + 2 * GetSystemMetrics(SM_CXFRAME), 200);
}

TEST(VclForms, AFixedSizeDialogGrowsWhenTheProgramSaysSo) {
  TForm form(nullptr);
  form.SetBorderStyle(bsDialog);
  form.SetClientWidth(300);
  form.SetClientHeight(200);
  form.Show();
  // The outer height grows by 160 and the frame stays the same, so the client height must go from
  // 200 to 360. Both the window and the form's own property are asked, as they could disagree.
  form.SetHeight(form.Height() + 160);
  RECT client;
  GetClientRect(form.Handle(), &client);
  EXPECT_EQ(client.bottom, 360);
  EXPECT_EQ(form.ClientHeight(), 360);
}

TEST(VclForms, OnlyAFormThatCanChangeSizeOffersMaximizing) {
  struct Case {
    TFormBorderStyle style;
    bool offered;
  };
  for (const Case& c : {Case{bsDialog, false}, Case{bsToolWindow, false}, Case{bsSizeable, true}}) {
    // Adds the style's number to a failure message, which would otherwise not tell the cases
    // apart.
    SCOPED_TRACE(static_cast<int>(c.style));
    TForm form(nullptr);
    form.SetBorderStyle(c.style);
    form.SetBounds(10, 10, 300, 200);
    form.Show();
    ASSERT_TRUE(drive::PumpUntilIdle());
    EXPECT_EQ(drive::HostOffersMaximize(form.Handle()), c.offered);
    // Showing the window again must not change which buttons its frame offers.
    ShowWindow(form.Handle(), SW_SHOWNORMAL);
    ASSERT_TRUE(drive::PumpUntilIdle());
    EXPECT_EQ(drive::HostOffersMaximize(form.Handle()), c.offered) << "shown normal again";
  }
}

TEST(VclForms, SystemCommandsChangeTheWindowStateTheFormReports) {
  TForm form(nullptr);
  form.SetBounds(10, 10, 300, 200);
  form.Show();
  ASSERT_EQ(form.WindowState(), wsNormal);
  // Each step starts from the state the previous one left, so restoring is tried from maximized
  // and from minimized.
  const struct {
    WPARAM command;
    TWindowState state;
  } steps[] = {{SC_MAXIMIZE, wsMaximized}, {SC_RESTORE, wsNormal}, {SC_MINIMIZE, wsMinimized}, {SC_RESTORE, wsNormal}};
  for (const auto& step : steps) {
    PostMessageA(form.Handle(), WM_SYSCOMMAND, step.command, 0);
    EXPECT_TRUE(drive::PumpUntil([&] { return form.WindowState() == step.state; }, kPumpMs)) << std::hex << step.command;
    // Asks the window itself as well, so the state the form reports cannot drift from the real
    // one.
    EXPECT_EQ(IsZoomed(form.Handle()) != 0, step.state == wsMaximized);
  }
  PostMessageA(form.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(drive::PumpUntil([&] { return !form.Visible(); }, kPumpMs)) << "closed, so hidden";
}

TEST(VclForms, AFormWhoseCaptionIsTakenAwayHasNoFrameAndKeepsItsButtonsOff) {
  TForm form(nullptr);
  form.SetBounds(10, 10, 300, 200);
  form.Show();
  ASSERT_TRUE(drive::HasHostFrame(form.Handle()));
  const LONG style = GetWindowLongA(form.Handle(), GWL_STYLE);
  // Changes the style on the window directly, without telling the form. The SetBounds below must
  // then respect the missing caption and not bring the frame back.
  SetWindowLongA(form.Handle(), GWL_STYLE, style & ~WS_CAPTION);
  EXPECT_FALSE(drive::HasHostFrame(form.Handle()));
  form.SetBounds(20, 20, 320, 220);  // the form library applies its frame look again
  EXPECT_FALSE(drive::HasHostFrame(form.Handle()));
  EXPECT_TRUE(IsWindowVisible(form.Handle()));
  // Putting the old style back must restore the frame, so the removal is not lasting.
  SetWindowLongA(form.Handle(), GWL_STYLE, style);
  EXPECT_TRUE(drive::HasHostFrame(form.Handle()));
}

TEST(VclForms, OnPaintAndDrawingOutsidePaintingShowOnTheWindow) {
  TForm form(nullptr);
  form.SetBorderStyle(bsNone);
  form.SetBounds(0, 0, 60, 40);
  form.OnPaint = [&](TObject*) {
    form.Canvas()->Brush()->SetColor(clBlue);
    form.Canvas()->FillRect(Rect(0, 0, 10, 10));
  };
  form.Show();
  EXPECT_TRUE(drive::PumpUntil([&] { return drive::GrabWindow(form.Handle()).Pixel(5, 5) == RGB(0, 0, 255); },
                               kPumpMs));
  // Draws outside OnPaint, and the line must still appear on the window. The pixel checked, 30,
  // lies well inside the line from 20 to 40, as LineTo leaves out its end point.
  form.Canvas()->Pen()->SetColor(clRed);
  form.Canvas()->MoveTo(20, 20);
  form.Canvas()->LineTo(40, 20);
  Application->ProcessMessages();
  EXPECT_EQ(drive::GrabWindow(form.Handle()).Pixel(30, 20), RGB(255, 0, 0));
}

// Last (a suite of its own): once the main form closes, the application stays terminated.
// Runs on an application object of its own: an ended message loop does not start again, and the
// program's Application must stay running for the tests after this one.
class VclApplicationRun : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends the test early. Without it Application would go on pointing at
  // own_, which is destroyed with the fixture.
  void TearDown() override { Application = saved_; }

  // Declared before own_ and so initialized first: the pointer is saved before the second
  // application object is constructed.
  TApplication* const saved_ = Application;
  TApplication own_;
};

TEST_F(VclApplicationRun, EndsWhenTheMainFormCloses) {
  Application = &own_;
  TForm* main = nullptr;
  Application->CreateForm(main);
  ASSERT_EQ(Application->MainForm, main);
  // Posts the close instead of calling it, so that it is handled by the message loop and ends Run
  // from within. Without it Run would go on waiting for messages.
  main->OnShow = [&](TObject*) { PostMessageA(main->Handle(), WM_CLOSE, 0, 0); };
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(main->Visible());
}

}  // namespace

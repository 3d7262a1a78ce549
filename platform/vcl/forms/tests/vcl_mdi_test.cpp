/*
 * Tests MDI frames and children built on TForm: how a maximised child fills the frame, how
 * activation passes between children, and that a child without a frame cannot be shown. The
 * fixture shows a frame and makes it the application's main form, and its tests create pages owned
 * by that frame. Pages log both the raw activation message and the events that follow to one
 * global list, so order can be compared across pages. Tests that check events clear the list just
 * before the step they measure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/vcl/vcl.h"

namespace {

namespace drive = platform::testing;

std::vector<std::string> gEvents;

// A frame with a tool strip on top and a status strip at the bottom.
class Frame : public TForm {
 public:
  explicit Frame(TComponent* owner) : TForm(owner) {
    SetFormStyle(fsMDIForm);
    SetBounds(0, 0, 640, 480);
    Top1 = new TPanel(this);
    Top1->SetParent(this);
    Top1->SetHeight(30);
    Top1->SetAlign(alTop);
    Bottom1 = new TPanel(this);
    Bottom1->SetParent(this);
    Bottom1->SetHeight(20);
    Bottom1->SetAlign(alBottom);
    Created();
  }
  TPanel* Top1;
  TPanel* Bottom1;
};

// A page: borderless, maximised, recording its activation.
class Page : public TForm {
 public:
  Page(TComponent* owner, const char* name) : TForm(owner) {
    SetFormStyle(fsMDIChild);
    SetBorderStyle(bsNone);
    SetWindowState(wsMaximized);
    Name = name;
    OnActivate = [this](TObject*) { gEvents.push_back(std::string("activate ") + Name.c_str()); };
    OnDeactivate = [this](TObject*) { gEvents.push_back(std::string("deactivate ") + Name.c_str()); };
    Created();
  }
  // Logs before calling the base class, so the raw message stands in the list ahead of the event
  // it sets off.
  void WndProc(TMessage& message) override {
    if (message.Msg == WM_MDIACTIVATE) gEvents.push_back(std::string("WM_MDIACTIVATE ") + Name.c_str());
    TForm::WndProc(message);
  }
};

class VclMdi : public ::testing::Test {
 protected:
  VclMdi() {
    gEvents.clear();
    frame = new Frame(nullptr);
    Application->MainForm = frame;
    frame->Show();
  }
  ~VclMdi() override {
    delete frame;
    Application->MainForm = nullptr;
  }
  static RECT ClientOf(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return r;
  }
  Frame* frame;
};

TEST_F(VclMdi, AMaximisedChildFillsWhatTheAlignedControlsLeave) {
  Page page(frame, "page");
  page.Show();
  ASSERT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(GetParent(page.Handle()), frame->ClientHandle());
  EXPECT_EQ(page.Left(), 0);
  EXPECT_EQ(page.Top(), 0);
  EXPECT_EQ(page.Width(), frame->ClientWidth());
  // The two strips take 30 + 20 = 50 pixels of the frame's client height.
  EXPECT_EQ(page.Height(), frame->ClientHeight() - 50);
  POINT origin{0, 0};
  ClientToScreen(page.Handle(), &origin);
  POINT frameOrigin{0, 0};
  ClientToScreen(frame->Handle(), &frameOrigin);
  // Top() is 0 because it counts from the MDI client window; on screen the page starts below the
  // 30 pixel top strip.
  EXPECT_EQ(origin.y, frameOrigin.y + 30);

  frame->SetClientWidth(500);
  frame->SetClientHeight(400);
  // Nothing is pumped after the resize, so the page must have followed at once: 400 - 50 = 350.
  EXPECT_EQ(ClientOf(page.Handle()).right, 500);
  EXPECT_EQ(ClientOf(page.Handle()).bottom, 350);
  EXPECT_EQ(frame->MDIChildCount(), 1);
  EXPECT_EQ(frame->MDIChildren(0), &page);
  EXPECT_EQ(frame->ActiveMDIChild(), &page);
}

TEST_F(VclMdi, OneChildIsActiveAndHearsOfIt) {
  auto* first = new Page(frame, "first");
  first->Show();
  auto* second = new Page(frame, "second");
  gEvents.clear();
  second->Show();
  // The page losing activation hears of it first, then the one gaining it.
  const std::vector<std::string> switched = {"WM_MDIACTIVATE first", "deactivate first", "WM_MDIACTIVATE second",
                                             "activate second"};
  EXPECT_EQ(gEvents, switched);
  EXPECT_EQ(frame->ActiveMDIChild(), second);
  EXPECT_EQ(frame->MDIChildCount(), 2);

  // A click in a child makes it the active one.
  second->SetWindowState(wsNormal);
  // The pages are set side by side so that the click lands on the first one and not on a page
  // covering it.
  second->SetBounds(0, 0, 100, 100);
  first->SetWindowState(wsNormal);
  first->SetBounds(200, 0, 100, 100);
  gEvents.clear();
  drive::Click(first->Handle(), 10, 10);
  ASSERT_TRUE(drive::PumpUntil([&] { return frame->ActiveMDIChild() == first; }, drive::kPumpTimeoutMs));
  EXPECT_EQ(gEvents.back(), "activate first");

  // The active child gone, the other takes over.
  gEvents.clear();
  delete first;
  EXPECT_EQ(frame->ActiveMDIChild(), second);
  EXPECT_EQ(gEvents.back(), "activate second");
  delete second;
  EXPECT_EQ(frame->ActiveMDIChild(), nullptr);
  EXPECT_EQ(frame->MDIChildCount(), 0);
}

TEST_F(VclMdi, ActivationNoticesMayBePosted) {
  Page page(frame, "page");
  page.Show();
  gEvents.clear();
  // The page is already active, yet both posted notices must raise their events, in posting order.
  PostMessageA(page.Handle(), CM_DEACTIVATE, 0, 0);
  PostMessageA(page.Handle(), CM_ACTIVATE, 0, 0);
  ASSERT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(gEvents, (std::vector<std::string>{"deactivate page", "activate page"}));
}

TEST(VclMdiChild, NeedsAnMdiFrame) {
  TForm form(nullptr);
  // With no main form there is no MDI frame to hold the child.
  Application->MainForm = nullptr;
  form.SetFormStyle(fsMDIChild);
  EXPECT_THROW(form.Show(), EInvalidOperation);
}

}  // namespace

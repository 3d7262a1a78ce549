/*
 * Drives OLE drag and drop between real windows with simulated mouse input. Moving with the button
 * down over the source window makes its window procedure call DoDragDrop, which runs until the
 * drag ends and leaves its outcome in a global result. During the drag the loop asks the source
 * whether to go on and tells the target under the pointer what happens, and the target logs those
 * calls for the tests to compare. OLE must be initialised before a target is registered or a drag
 * is started.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/testing/input/drag.h"
#include "platform/testing/input/driver.h"
#include "platform/win/winapi.h"

namespace {

namespace drv = platform::testing;

// Asks for the whole content (index -1), for no particular device, in a global memory block.
FORMATETC TextFormat() { return FORMATETC{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

// A reference count that deletes the object at zero, as the program's own objects do.
template <class Interface>
class Counted : public Interface {
 public:
  ULONG AddRef() override { return ++refs_; }
  // The count is copied first, because refs_ is gone once the object has deleted itself.
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  // COM wants the out pointer cleared on failure, so that a caller can't use a stale one.
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }

 private:
  // Starts at one for whoever calls new; that creator must call Release once when done.
  ULONG refs_ = 1;
};

// An instrument's text, offered as CF_TEXT in global memory.
class TextData : public Counted<IDataObject> {
 public:
  explicit TextData(const char* text) : text_(text) {}
  // Each call hands out a fresh block with the terminator included. The null last member of the
  // medium means the receiver owns the block and frees it through ReleaseStgMedium.
  HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    HGLOBAL block = GlobalAlloc(GHND, text_.size() + 1);
    std::memcpy(GlobalLock(block), text_.c_str(), text_.size() + 1);
    GlobalUnlock(block);
    *medium = STGMEDIUM{TYMED_HGLOBAL, block, nullptr};
    return S_OK;
  }
  HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT QueryGetData(FORMATETC* f) override {
    // tymed is a set of flags: a request that lists several media is met as long as global memory
    // is among them.
    return f && f->cfFormat == CF_TEXT && (f->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
  }
  HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  std::string text_;
};

// Escape is checked before the button, so it cancels even while the button is held. Otherwise the
// drag goes on while the left button is down and drops once it is up.
class Source : public Counted<IDropSource> {
 public:
  HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  // Leaves the cursor to the system's drag and drop shapes.
  HRESULT GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

// Records what the loop tells it and keeps the text of a drop.
class Target : public Counted<IDropTarget> {
 public:
  HRESULT DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    calls.push_back("enter");
    FORMATETC f = TextFormat();
    *effect = data->QueryGetData(&f) == S_OK ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return *effect ? S_OK : E_INVALIDARG;
  }
  HRESULT DragOver(DWORD, POINTL, DWORD* effect) override {
    // Collapses a run of moves into one entry, since their number depends on the input. Reading
    // the last entry relies on DragEnter having logged one before.
    if (calls.back() != "over") calls.push_back("over");
    return *effect ? S_OK : E_INVALIDARG;
  }
  HRESULT DragLeave() override {
    calls.push_back("leave");
    return S_OK;
  }
  HRESULT Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) override {
    calls.push_back("drop");
    FORMATETC f = TextFormat();
    STGMEDIUM medium{};
    if (data->GetData(&f, &medium) != S_OK) return E_FAIL;
    // The text is copied out here because ReleaseStgMedium below frees the block.
    dropped = static_cast<const char*>(GlobalLock(medium.hGlobal));
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    at = point;
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }
  std::vector<std::string> calls;
  std::string dropped;
  POINTL at{};
};

// The effect starts at a value that is no drop effect, so a result that was never written can't
// pass for DROPEFFECT_NONE.
struct DragResult {
  HRESULT hr = 0;
  DWORD effect = 0xFFFF;
  bool done = false;
};
// Global because the window procedure can't reach the fixture. SetUp resets it, and a test that
// drags more than once does so itself.
DragResult gResult;
const char* gDragText = "";

// A quote list's side: the first move with the button down starts a drag.
LRESULT CALLBACK SourceProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MOUSEMOVE && (wParam & MK_LBUTTON) && !gResult.done) {
    auto* data = new TextData(gDragText);
    auto* source = new Source;
    // Runs the whole drag before it returns, calling source and targets on the way. `done` is set
    // after it, so later moves in the same test don't start a second drag.
    gResult.hr = DoDragDrop(data, source, DROPEFFECT_COPY, &gResult.effect);
    gResult.done = true;
    // Gives up the creator's reference; the object is deleted when no one else holds one.
    data->Release();
    source->Release();
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A source window, and a target frame with a child inside it. Only the frame is registered, so a
// drop on the child has to find its target through the parent window.
class OleDragTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = SourceProc;
    wc.lpszClassName = "KxDragSource";
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  // The class goes with the suite, so that a repeat registers it afresh.
  static void TearDownTestSuite() { EXPECT_TRUE(UnregisterClassA("KxDragSource", nullptr)) << "windows of the class are left"; }
  void SetUp() override {
    // S_OK rather than S_FALSE also shows that no earlier test left OLE initialised on this
    // thread.
    ASSERT_EQ(OleInitialize(nullptr), S_OK);
    source_ = CreateWindowExA(0, "KxDragSource", "source", WS_OVERLAPPED | WS_VISIBLE, 20, 20, 200, 150, nullptr,
                              nullptr, nullptr, nullptr);
    targetFrame_ = CreateWindowExA(0, "KxDragSource", "target", WS_OVERLAPPED | WS_VISIBLE, 300, 20, 200, 150,
                                   nullptr, nullptr, nullptr, nullptr);
    targetChild_ = CreateWindowExA(0, "KxDragSource", nullptr, WS_CHILD | WS_VISIBLE, 10, 10, 100, 80, targetFrame_,
                                   nullptr, nullptr, nullptr);
    // The fixture keeps its own reference besides the one the registration takes, so the log can
    // still be read until TearDown.
    target_ = new Target;
    ASSERT_EQ(RegisterDragDrop(targetFrame_, target_), S_OK);
    gResult = DragResult{};
    EXPECT_TRUE(drv::PumpUntilIdle());
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the registration goes while its window and OLE still exist, and the
    // fixture's reference after it.
    EXPECT_EQ(RevokeDragDrop(targetFrame_), S_OK);
    target_->Release();
    DestroyWindow(source_);
    DestroyWindow(targetFrame_);
    OleUninitialize();
  }
  HWND source_ = nullptr;
  HWND targetFrame_ = nullptr;
  HWND targetChild_ = nullptr;
  Target* target_ = nullptr;
};

TEST_F(OleDragTest, AnInstrumentDroppedOnAChildOfTheTargetWindowLandsWithItsText) {
  gDragText = "SHFE,cu0901";
  ASSERT_TRUE(drv::DragAndDrop(source_, 30, 30, targetChild_, 40, 30));
  ASSERT_TRUE(gResult.done);
  EXPECT_EQ(gResult.hr, DRAGDROP_S_DROP);
  EXPECT_EQ(gResult.effect, DROPEFFECT_COPY);
  EXPECT_EQ(target_->dropped, "SHFE,cu0901");
  EXPECT_EQ(target_->calls, (std::vector<std::string>{"enter", "over", "drop"}));
  // The target receives screen coordinates, so the point inside the child is converted before
  // comparing.
  POINT expected{40, 30};
  ClientToScreen(targetChild_, &expected);
  EXPECT_EQ(target_->at.x, expected.x);
  EXPECT_EQ(target_->at.y, expected.y);
}

TEST_F(OleDragTest, EndingAwayFromATargetOrWithEscapeCancels) {
  struct Case {
    const char* name;
    bool overTarget;
    drv::DragEnd end;
    std::vector<std::string> calls;
  } cases[] = {
      {"released over the source itself", false, drv::DragEnd::kRelease, {}},
      {"escape over the target", true, drv::DragEnd::kEscape, {"enter", "over", "leave"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears `done`, without which the source window would ignore the next drag.
    gResult = DragResult{};
    target_->calls.clear();
    gDragText = "DCE,m0905";
    ASSERT_TRUE(drv::DragAndDrop(source_, 30, 30, c.overTarget ? targetChild_ : source_, 60, 60, c.end));
    // Releasing the button with no target under the pointer counts as a cancel too, although
    // Source answers it with DRAGDROP_S_DROP.
    EXPECT_EQ(gResult.hr, DRAGDROP_S_CANCEL);
    EXPECT_EQ(gResult.effect, DROPEFFECT_NONE);
    EXPECT_EQ(target_->calls, c.calls);
    EXPECT_EQ(target_->dropped, "");
  }
}

TEST_F(OleDragTest, ATargetThatRefusesTheDataGetsNoDrop) {
  // Refuses on entry whatever the data is, but logs into the same inherited list as Target.
  struct Picky : Target {
    HRESULT DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
      calls.push_back("enter");
      *effect = DROPEFFECT_NONE;
      return E_INVALIDARG;
    }
  };
  auto* picky = new Picky;
  ASSERT_EQ(RegisterDragDrop(targetChild_, picky), S_OK);
  // A window takes one target at a time; the second try fails and leaves the first in place.
  EXPECT_EQ(RegisterDragDrop(targetChild_, picky), DRAGDROP_E_ALREADYREGISTERED);
  gDragText = "SHFE,al0902";
  ASSERT_TRUE(drv::DragAndDrop(source_, 30, 30, targetChild_, 40, 30));
  EXPECT_EQ(gResult.hr, DRAGDROP_S_CANCEL);
  // After a refused entry this target hears nothing more: no move, no drop and no leave.
  EXPECT_EQ(picky->calls, std::vector<std::string>{"enter"});
  // The window around the refusing child was passed over on the way, and left.
  EXPECT_TRUE(target_->calls.empty() || target_->calls.back() == "leave");
  EXPECT_EQ(target_->dropped, "");
  EXPECT_EQ(RevokeDragDrop(targetChild_), S_OK);
  EXPECT_EQ(RevokeDragDrop(targetChild_), DRAGDROP_E_NOTREGISTERED);
  picky->Release();
}

// A plain test without the fixture, so nothing has called OleInitialize. Both registering and
// dragging must then fail with that specific error.
TEST(OleDrag, NeedsOleInitialised) {
  HWND w = CreateWindowExA(0, "KxDragSource", nullptr, WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
  auto* target = new Target;
  EXPECT_EQ(RegisterDragDrop(w, target), CO_E_NOTINITIALIZED);
  DWORD effect = 0;
  auto* data = new TextData("x");
  auto* source = new Source;
  EXPECT_EQ(DoDragDrop(data, source, DROPEFFECT_COPY, &effect), CO_E_NOTINITIALIZED);
  data->Release();
  source->Release();
  target->Release();
  DestroyWindow(w);
}

}  // namespace

// DoDragDrop's modal loop over the program's own windows, and the table of
// registered drop targets.
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <cstring>
#include <map>

#include "platform/win/shell/drag_loop.h"
#include "platform/win/input/input.h"
#include "platform/win/process/memory.h"
#include "platform/win/window/message_queue.h"
#include "platform/win/shell/ole.h"
#include "platform/win/window/window_system.h"

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDropSource = {0x00000121, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDropTarget = {0x00000122, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

bool operator==(const GUID& a, const GUID& b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
         std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

namespace platform {
namespace {

// OleInitialize calls not yet matched by OleUninitialize. RegisterDragDrop and DoDragDrop refuse
// to work while it is 0.
int gOleUsers = 0;

// Each entry owns one reference to its target, taken in RegisterDragDrop and given back in
// RevokeDragDrop.
std::map<HWND, IDropTarget*>& Targets() {
  static auto* targets = new std::map<HWND, IDropTarget*>;
  return *targets;
}

struct DragLoop {
  IDataObject* data = nullptr;
  IDropSource* source = nullptr;
  DWORD allowed = DROPEFFECT_NONE;
  // The last mouse position in screen coordinates. A key event brings no position, so its step
  // uses this one again.
  QPoint point;
  // Once set it stays set, so each later QueryContinueDrag hears of the Escape too.
  bool escape = false;
  HWND over = nullptr;            // the window whose target is entered
  IDropTarget* target = nullptr;  // null while over no target, or one that refused
  // The target's last answer cut down to the allowed effects. Finish refuses to drop while it is
  // DROPEFFECT_NONE.
  DWORD effect = DROPEFFECT_NONE;
  bool finished = false;
  HRESULT result = DRAGDROP_S_CANCEL;
  DWORD finalEffect = DROPEFFECT_NONE;
  QEventLoop loop;
};

// Points at the DragLoop on DoDragDrop's stack and is null outside that call. It also serves as
// the guard against a second drag.
DragLoop* gDrag = nullptr;

DWORD KeyStateFlags() {
  struct Flag {
    int vk;
    DWORD flag;
  };
  constexpr Flag kFlags[] = {{VK_LBUTTON, MK_LBUTTON}, {VK_RBUTTON, MK_RBUTTON}, {VK_MBUTTON, MK_MBUTTON},
                             {VK_SHIFT, MK_SHIFT},     {VK_CONTROL, MK_CONTROL}, {VK_MENU, MK_ALT}};
  DWORD keys = 0;
  // GetKeyState is negative while a key is down. The left button with Ctrl gives 0x0001 | 0x0008 =
  // 0x0009.
  for (const Flag& f : kFlags)
    if (GetKeyState(f.vk) < 0) keys |= f.flag;
  return keys;
}

// The registered window at the point: the window under it or the nearest
// window it lies in that has a target.
HWND TargetWindowAt(QPoint screen) {
  for (HWND hwnd = WindowFromPoint(POINT{screen.x(), screen.y()}); hwnd;) {
    if (Targets().count(hwnd)) return hwnd;
    Window* w = FindWindowRecord(hwnd);
    hwnd = w ? w->parent : nullptr;
  }
  return nullptr;
}

POINTL PointOf(QPoint p) { return POINTL{p.x(), p.y()}; }

// Gives back the reference Move took. It does not tell the target anything, so DragLeave has to be
// called before it where one is due.
void DropTarget(DragLoop& d) {
  if (d.target) d.target->Release();
  d.target = nullptr;
}

void ShowEffect(DWORD effect) {
  // With several effects set, copy wins over move and move over link. The call replaces the
  // override cursor DoDragDrop pushed, so a single restore there is enough.
  Qt::CursorShape shape = effect & DROPEFFECT_COPY   ? Qt::DragCopyCursor
                          : effect & DROPEFFECT_MOVE ? Qt::DragMoveCursor
                          : effect & DROPEFFECT_LINK ? Qt::DragLinkCursor
                                                     : Qt::ForbiddenCursor;
  QGuiApplication::changeOverrideCursor(QCursor(shape));
}

void Move(DragLoop& d, DWORD keys) {
  HWND over = TargetWindowAt(d.point);
  DWORD effect = d.allowed;
  if (over != d.over) {
    if (d.target) d.target->DragLeave();
    DropTarget(d);
    // Recorded even if the target then refuses, so a refusing window is not asked again until the
    // cursor has left it and come back.
    d.over = over;
    auto it = Targets().find(over);
    if (it != Targets().end()) {
      d.target = it->second;
      // The drag's own reference: a RevokeDragDrop during the drag gives back the table's one, and
      // this target is still called until the cursor leaves it.
      d.target->AddRef();
      if (FAILED(d.target->DragEnter(d.data, keys, PointOf(d.point), &effect))) DropTarget(d);
    }
  } else if (d.target && FAILED(d.target->DragOver(keys, PointOf(d.point), &effect))) {
    // Unlike a failed DragEnter, this keeps the target, which is asked again on the next step.
    effect = DROPEFFECT_NONE;
  }
  // A target can't widen what the source allows: with copy and move allowed (3), an answer of copy
  // and link (5) becomes copy (1).
  d.effect = d.target ? effect & d.allowed : DROPEFFECT_NONE;
  if (d.source->GiveFeedback(d.effect) == DRAGDROP_S_USEDEFAULTCURSORS) ShowEffect(d.effect);
}

void Finish(DragLoop& d, bool drop, DWORD keys) {
  // A source that answers "drop" over no target, or over one that would take nothing, ends as a
  // cancel, and an entered target gets DragLeave instead.
  if (drop && d.target && d.effect != DROPEFFECT_NONE) {
    // Drop starts again from everything allowed, not from the last DragOver answer, and its own
    // answer is the one reported.
    DWORD effect = d.allowed;
    HRESULT hr = d.target->Drop(d.data, keys, PointOf(d.point), &effect);
    d.result = DRAGDROP_S_DROP;
    d.finalEffect = FAILED(hr) ? DROPEFFECT_NONE : effect & d.allowed;
  } else {
    if (d.target) d.target->DragLeave();
    d.result = DRAGDROP_S_CANCEL;
    d.finalEffect = DROPEFFECT_NONE;
  }
  DropTarget(d);
  // Set beside quit() because the very first step runs before the event loop does, when quit() has
  // no effect.
  d.finished = true;
  d.loop.quit();
}

// One round of the drag. The source is asked first, and an answer other than S_OK or
// DRAGDROP_S_DROP, errors included, cancels.
void Step() {
  DragLoop& d = *gDrag;
  if (d.finished) return;
  DWORD keys = KeyStateFlags();
  HRESULT answer = d.source->QueryContinueDrag(d.escape ? TRUE : FALSE, keys);
  if (answer == S_OK) {
    Move(d, keys);
  } else {
    Finish(d, answer == DRAGDROP_S_DROP, keys);
  }
}

}  // namespace

// Turns false as soon as Finish has run, a little before DoDragDrop returns, so input from then on
// is no longer taken by the drag.
bool DragLoopRunning() { return gDrag && !gDrag->finished; }

bool DragLoopTakesMouse(QPoint screen) {
  if (!DragLoopRunning()) return false;
  gDrag->point = screen;
  Step();
  return true;
}

// Any key going down or up makes a step, so pressing Ctrl or Shift changes the effect without
// moving the mouse.
bool DragLoopTakesKey(int vk, bool down) {
  if (!DragLoopRunning()) return false;
  if (vk == VK_ESCAPE && down) gDrag->escape = true;
  Step();
  return true;
}

}  // namespace platform

void ReleaseStgMedium(STGMEDIUM* medium) {
  if (!medium) return;
  // The object given here owns the storage, so the global memory is not freed a second time.
  if (medium->pUnkForRelease) {
    medium->pUnkForRelease->Release();
  } else if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal) {
    GlobalFree(medium->hGlobal);
  }
  *medium = STGMEDIUM{};
}

HRESULT OleInitialize(LPVOID) { return platform::gOleUsers++ == 0 ? S_OK : S_FALSE; }

void OleUninitialize() {
  if (platform::gOleUsers > 0) --platform::gOleUsers;
}

HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target) {
  if (platform::gOleUsers == 0) return CO_E_NOTINITIALIZED;
  if (!target) return E_INVALIDARG;
  if (!platform::FindWindowRecord(hwnd)) return DRAGDROP_E_INVALIDHWND;
  auto& targets = platform::Targets();
  if (targets.count(hwnd)) return DRAGDROP_E_ALREADYREGISTERED;
  target->AddRef();
  targets[hwnd] = target;
  return S_OK;
}

HRESULT RevokeDragDrop(HWND hwnd) {
  auto& targets = platform::Targets();
  auto it = targets.find(hwnd);
  if (it == targets.end()) return DRAGDROP_E_NOTREGISTERED;
  IDropTarget* target = it->second;
  // Erased before the release, since Release may destroy the target and run its code, which should
  // find the table already up to date.
  targets.erase(it);
  target->Release();
  return S_OK;
}

HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect) {
  if (!data || !source || !effect) return E_INVALIDARG;
  if (platform::gOleUsers == 0) return CO_E_NOTINITIALIZED;
  if (platform::gDrag || !platform::OnGuiThread()) return E_UNEXPECTED;
  platform::DragLoop drag;
  drag.data = data;
  drag.source = source;
  drag.allowed = okEffects;
  drag.point = platform::CursorScreenPos();
  // The callbacks may give up the program's own references, so the drag holds one on each object
  // until it ends.
  data->AddRef();
  source->AddRef();
  platform::gDrag = &drag;
  QGuiApplication::setOverrideCursor(QCursor(Qt::ForbiddenCursor));
  // Enters the target under the cursor at once, without waiting for the mouse to move.
  platform::Step();
  // When the first step already ended the drag, its quit() has passed, and exec() would wait with
  // nothing left to end it.
  if (!drag.finished) drag.loop.exec();
  QGuiApplication::restoreOverrideCursor();
  platform::gDrag = nullptr;
  source->Release();
  data->Release();
  *effect = drag.finalEffect;
  return drag.result;
}

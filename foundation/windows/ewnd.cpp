/*
 * Ties each window handle to its EWnd object. Create leaves the object in gWndCreating, and
 * EWndProc binds it when WM_CREATE arrives, before CreateWindowExA returns. From then on the map
 * leads each message to the object's WindowProc, until WM_NCDESTROY undoes the binding and may
 * delete the object. The shared creation variable is unlocked, so creation has to stay on one
 * thread.
 */
#include "foundation/windows/ewnd.h"

#include <cstring>

namespace {

constexpr char kClassName[] = "EWnd";
constexpr int kNodesPerBlock = 10;
constexpr unsigned kHashSize = 131;

void RegisterWindowClass() {
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = EWndProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  gWndAtom = RegisterClassA(&wc);
  if (gWndAtom != 0) gWndMap.InitHashTable(kHashSize, true);
}

}  // namespace

EMap<void*, EWnd*> gWndMap(kNodesPerBlock);
ATOM gWndAtom = 0;
EWnd* gWndCreating = nullptr;

EWnd::EWnd() {
  if (gWndAtom == 0) RegisterWindowClass();
}

EWnd::~EWnd() { Destroy(); }

LRESULT EWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcA(hwnd_, msg, wParam, lParam); }

int EWnd::Create(DWORD exStyle, DWORD style, int x, int y, int width, int height, HWND parent) {
  if (gWndAtom == 0) return 0;
  gWndCreating = this;
  const auto classAtom = reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(gWndAtom));
  CreateWindowExA(exStyle, classAtom, nullptr, style, x, y, width, height, parent, nullptr, nullptr, nullptr);
  // The bound handle, not the return value, tells success, since EWndProc has set it by now.
  if (hwnd_) return 1;
  // Left set, it would bind the next window of this class to the wrong object.
  gWndCreating = nullptr;
  return 0;
}

void EWnd::Destroy() {
  // A second call does nothing, because WM_NCDESTROY has set the handle to null.
  if (hwnd_) DestroyWindow(hwnd_);
}

HDC EWnd::GetDC() { return ::GetDC(hwnd_); }

void EWnd::ReleaseDC(HDC dc) { ::ReleaseDC(hwnd_, dc); }

BOOL EWnd::GetTextExtent(SIZE* size, const char* text, HDC dc, HFONT font) {
  if (!size) return FALSE;
  *size = SIZE{0, 0};
  if (!text) return FALSE;
  HDC measuring = dc ? dc : GetDC();
  if (!measuring) return FALSE;
  HGDIOBJ previous = font ? SelectObject(measuring, font) : nullptr;
  BOOL measured = GetTextExtentPoint32A(measuring, text, static_cast<int>(std::strlen(text)), size);
  if (previous) SelectObject(measuring, previous);
  if (!dc) ReleaseDC(measuring);
  return measured;
}

void EWnd::RedrawWindow() {
  ::RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

LRESULT CALLBACK EWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE && gWndCreating) {
    EWnd* creating = gWndCreating;
    // Cleared before the object sees WM_CREATE, so windows it creates there can use the variable
    // in turn.
    gWndCreating = nullptr;
    // Without room in the map the object cannot be found again: refuse the window.
    if (!gWndMap.SetAt(hwnd, creating)) return -1;
    creating->hwnd_ = hwnd;
  }
  EWnd* object = nullptr;
  // Messages sent before WM_CREATE, such as WM_NCCREATE, find no object and get the default
  // handling.
  if (!gWndMap.Lookup(hwnd, object) || !object) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (msg == WM_SIZE) {
    // An lParam of 0x001E0064 means 100 wide and 30 high.
    object->clientWidth_ = LOWORD(static_cast<DWORD_PTR>(lParam));
    object->clientHeight_ = HIWORD(static_cast<DWORD_PTR>(lParam));
  }
  LRESULT result = object->WindowProc(msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    gWndMap.RemoveKey(hwnd);
    // The last message of a window: with the handle null, the destructor run by the delete below
    // does not destroy the window again.
    object->hwnd_ = nullptr;
    if (object->selfDelete_) delete object;
  }
  return result;
}

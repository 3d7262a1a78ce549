// EWnd: base of the program's light-weight windows that are not forms. Every
// such window has the one class "EWnd" and the window procedure EWndProc,
// which finds the object through gWndMap and hands it each message from
// WM_CREATE to WM_NCDESTROY. Windows belong to the GUI thread.
#pragma once

#include "foundation/containers/emap.h"
#include "platform/win/winapi.h"

class EWnd {
 public:
  // The first construction registers the class; a failed registration is
  // tried again by the next construction.
  EWnd();
  // Destroys the window. Messages of that destruction reach EWnd::WindowProc,
  // so a subclass that must see them destroys the window in its own destructor.
  virtual ~EWnd();
  EWnd(const EWnd&) = delete;
  EWnd& operator=(const EWnd&) = delete;

  // The object's window procedure; the default is DefWindowProcA.
  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);

  // Creates a window of class "EWnd" with no title, menu or creation
  // parameter. 1 when the window bound this object, else 0.
  int Create(DWORD exStyle, DWORD style, int x, int y, int width, int height, HWND parent);
  void Destroy();

  HDC GetDC();
  void ReleaseDC(HDC dc);
  // Measures text (NUL-terminated GBK) into *size. With a null dc the window's
  // own DC is taken and released; a given font is selected for the measurement
  // and the previous one restored. FALSE, *size 0 x 0, when nothing could be measured.
  BOOL GetTextExtent(SIZE* size, const char* text, HDC dc, HFONT font);
  // Invalidates, erases and repaints the whole window at once.
  void RedrawWindow();
  void Repaint() { RedrawWindow(); }

  // Null until WM_CREATE has bound the object, and again after WM_NCDESTROY.
  HWND Handle() const { return hwnd_; }
  // From the last WM_SIZE, stored before the object sees that message.
  int ClientWidth() const { return clientWidth_; }
  int ClientHeight() const { return clientHeight_; }
  // When set, the object deletes itself once its window is destroyed; it must
  // then have been made with new.
  void SetSelfDelete(bool on) { selfDelete_ = on ? 1 : 0; }

 private:
  friend LRESULT CALLBACK EWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;
  int selfDelete_ = 0;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
};

// Window to object, for every bound window. Hash size 131 once the class is registered.
extern EMap<void*, EWnd*> gWndMap;
// The class atom of "EWnd"; 0 until registered.
extern ATOM gWndAtom;
// The object whose window is being created, waiting for its WM_CREATE.
extern EWnd* gWndCreating;

LRESULT CALLBACK EWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

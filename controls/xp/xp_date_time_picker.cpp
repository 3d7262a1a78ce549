#include "controls/xp/xp_date_time_picker.h"

#include "controls/xp/font_from.h"

namespace {

constexpr int kEditInset = 2;
constexpr int kRightRoom = 10;
constexpr int kEditId = 1001;

// The edit class's own window procedure, kept when the first edit is subclassed.
WNDPROC editClassProc = nullptr;

// The clipboard keys reach the edit as these characters; they pass, so that
// cutting, copying and pasting work as in any edit.
constexpr WPARAM kCtrlC = 0x03, kCtrlV = 0x16, kCtrlX = 0x18;

// The character a typed one becomes in a date, or 0 when it is refused.
WPARAM DateCharacter(WPARAM c) {
  if (c == '\b' || (c >= '0' && c <= '9')) return c;
  if (c == kCtrlC || c == kCtrlV || c == kCtrlX) return c;
  if ((c >= ',' && c <= '/') || c == '\\') return '-';
  return 0;
}

LRESULT CALLBACK EditProcNew(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CHAR) {
    wParam = DateCharacter(wParam);
    if (!wParam) return 0;
  }
  return CallWindowProcA(editClassProc, hwnd, msg, wParam, lParam);
}

}  // namespace

TXPDateTimePicker::TXPDateTimePicker(TComponent* owner) : TCustomControl(owner) { TabStop = true; }

TXPDateTimePicker::~TXPDateTimePicker() {
  // The window goes with the base class; the font would outlive it.
  if (font_) DeleteObject(font_);
}

void TXPDateTimePicker::CreateParams(DWORD* style, DWORD* exStyle) {
  TCustomControl::CreateParams(style, exStyle);
  *style = (*style & ~static_cast<DWORD>(WS_BORDER)) | WS_TABSTOP;
  ApplyBorderedStyle(style, exStyle);
}

void TXPDateTimePicker::CreateEdit() {
  edit_ = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, kEditInset, kEditInset,
                          Width() - kEditInset - kRightRoom, Height() - 2 * kEditInset, Handle(),
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), nullptr, nullptr);
  if (!edit_) return;
  WNDPROC old = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProcNew)));
  if (!editClassProc) editClassProc = old;
  if (font_) DeleteObject(font_);
  font_ = CreateFontFrom(Font());
  SendMessageA(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
}

void TXPDateTimePicker::DestroyEdit() {
  if (edit_) DestroyWindow(edit_);
  edit_ = nullptr;
  if (font_) DeleteObject(font_);
  font_ = nullptr;
}

void TXPDateTimePicker::WndProc(TMessage& message) {
  if ((message.Msg == WM_KEYDOWN || message.Msg == WM_KEYUP) && edit_) {
    message.Result = SendMessageA(edit_, message.Msg, message.WParam, message.LParam);
    return;
  }
  TCustomControl::WndProc(message);
  switch (message.Msg) {
    case WM_CREATE: CreateEdit(); break;
    case WM_DESTROY: DestroyEdit(); break;
    case WM_SIZE:
      if (edit_)
        MoveWindow(edit_, kEditInset, kEditInset, Width() - kEditInset - kRightRoom, Height() - 2 * kEditInset, TRUE);
      break;
    case WM_SETFOCUS:
      if (edit_) {
        SendMessageA(edit_, EM_SETSEL, 0, -1);
        ::SetFocus(edit_);
      }
      break;
    case WM_NCPAINT: PaintFlatFrame(Handle()); break;
  }
}

/*
 * Builds a small notice window whose caption, close cross, tick box and link are pixels in one
 * bitmap, not controls. Clicks are therefore matched against coordinates, and parts that do not
 * apply are painted over with the paper colour. The constructor paints the picture and loads the
 * message, SetMode then removes the tick box for modes that have none, and closing stores the day
 * if the box is ticked. One pop-up exists at a time through ShowPopupMessage, which replaces the
 * former one.
 */
#include "views/info/qq_msg_dlg.h"

#include <cstdio>

#include "foundation/windows/place_control.h"
#include "marketdata/custom_messages.h"
#include "marketdata/not_saved_notice.h"
#include "shell/entry/user_files.h"
#include "shell/entry/web_link.h"
#include "views/info/text_kit.h"

namespace {

// COLORREF holds blue in the high byte and red in the low one, so this is red E7, green F3, blue
// F8.
constexpr COLORREF kPaper = 0xF8F3E7;
constexpr COLORREF kTickColour = 0x21A121;
constexpr COLORREF kCaptionColour = RGB(58, 110, 165);
constexpr char kSettingSection[] = "PARAMETER";
constexpr char kBlockedKey[] = "Networkblocked";
// FillRect leaves out the right and bottom edges: this covers x 312 to 382 and y 262 to 273. The
// covers and the click ranges in Image1Click must move together with the painted picture.
constexpr RECT kLinkCover{312, 262, 383, 274};
constexpr RECT kBoxCover{7, 261, 95, 274};
constexpr RECT kBoxInside{8, 262, 19, 273};
// The tick as single pixels: (x, y) runs of one row each.
constexpr struct {
  // Both ends of a run are drawn, and a row may have two runs, as 267 does. All pixels lie within
  // kBoxInside, so filling that rectangle removes the whole tick.
  int x0, x1, y;
} kTick[] = {{16, 16, 264}, {15, 16, 265}, {10, 10, 266}, {14, 16, 266}, {10, 11, 267},
             {13, 15, 267}, {10, 14, 268}, {11, 13, 269}, {12, 12, 270}};

// The pop-up last made by ShowPopupMessage; the destructor clears it, so it does not dangle when
// the owner frees the form.
TQQMsgDlg* gPopup = nullptr;

void Fill(TCanvas* canvas, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(canvas->Handle(), &r, brush);
  DeleteObject(brush);
}

void Text(TCanvas* canvas, int x, int y, const char* text, COLORREF colour, TFontStyles style = 0) {
  canvas->Font()->SetColor(static_cast<TColor>(colour));
  canvas->Font()->SetStyle(style);
  canvas->Brush()->SetStyle(bsClear);
  canvas->TextOut(x, y, text);
}

// Our picture: caption strip with an information mark and the close cross,
// the paper with a white text area, the (empty) box and the details link.
void PaintPicture(TCanvas* canvas) {
  Fill(canvas, RECT{0, 0, kPopupWidth, kPopupHeight}, kPaper);
  Fill(canvas, RECT{0, 0, kPopupWidth, 22}, kCaptionColour);
  canvas->Font()->SetName("宋体");
  canvas->Font()->SetHeight(-12);
  Fill(canvas, RECT{5, 4, 19, 18}, RGB(255, 255, 255));
  Text(canvas, 9, 5, "i", kCaptionColour, fsBold);
  Text(canvas, 24, 5, "系统通告", RGB(255, 255, 255), fsBold);
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 255, 255));
  HDC dc = canvas->Handle();
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, 374, 5, nullptr);
  LineTo(dc, 385, 16);
  MoveToEx(dc, 385, 5, nullptr);
  LineTo(dc, 374, 16);
  // A pen must not be deleted while it is selected into a device context, so the former one goes
  // back first.
  SelectObject(dc, old);
  DeleteObject(pen);
  Fill(canvas, RECT{6, 29, 385, 257}, RGB(255, 255, 255));
  Fill(canvas, RECT{7, 261, 20, 274}, RGB(128, 128, 128));
  Fill(canvas, kBoxInside, RGB(255, 255, 255));
  // The box's label and the link fit the rectangles that cover them.
  canvas->Font()->SetHeight(-11);
  Text(canvas, 23, 262, "今日不再提示", RGB(0, 0, 0));
  Text(canvas, 313, 261, "查看详细信息", RGB(0, 0, 255), fsUnderline);
}

}  // namespace

// With the year in the highest digits, then month and day, comparing two numbers orders them as
// dates, which the checks against storedDate_ rely on.
DWORD TodayNumber() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return static_cast<DWORD>(now.wYear) * 10000 + now.wMonth * 100 + now.wDay;
}

TQQMsgDlg::TQQMsgDlg(TComponent* owner) : TForm(owner) {
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  SetClientWidth(kPopupWidth);
  SetClientHeight(kPopupHeight);
  storedDate_ = static_cast<DWORD>(
      GetPrivateProfileIntA(kSettingSection, kBlockedKey, 0, UserFile(kUserSettingIni).path));
  // A missing setting reads as 0 and leaves the box unticked; a stored day later than today, as
  // after the clock was set back, still counts as blocked.
  blockedToday_ = storedDate_ >= TodayNumber();
  Image1 = PlaceControl<TImage>(this, this, 0, 0, kPopupWidth, kPopupHeight);
  Image1->Picture()->Bitmap()->SetSize(kPopupWidth, kPopupHeight);
  PaintPicture(Image1->Picture()->Bitmap()->Canvas());
  if (blockedToday_) DrawTick(true);
  Image1->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
    if (button == mbLeft) Image1Click(x, y);
  };
  XPRichEdit1 = PlaceControl<TXPRichEdit>(this, this, 7, 30, 377, 226);
  XPRichEdit1->SetReadOnly(true);
  XPRichEdit1->SetScrollBars(ssVertical);
  XPRichEdit1->Font()->SetName("宋体");
  TurnOnLinks(XPRichEdit1);
  link_ = LoadLinkedMessage(XPRichEdit1, kRealtimeMessagesFile);
  // Without a link the painted link text is covered, and Image1Click ignores that area as well.
  if (link_.empty()) Fill(Image1->Picture()->Bitmap()->Canvas(), kLinkCover, kPaper);
  OnClose = [this](TObject*, TCloseAction& action) {
    FormClose();
    // Closing only hides the form; it is freed by the next ShowPopupMessage or by its owner.
    action = caHide;
  };
  OnCreate = [this](TObject*) {
    RECT main{};
    if (!gMainFrameWnd || !GetWindowRect(gMainFrameWnd, &main)) return;
    // Leaves one pixel at the right edge of the main window: with right at 1000 and a width of
    // 391, x is 608.
    const int x = main.right - Width() - 1;
    const int y = main.bottom - Height() - 16;
    SetBounds(x, y, Width(), Height());
  };
  Created();
}

TQQMsgDlg::~TQQMsgDlg() {
  if (gPopup == this) gPopup = nullptr;
}

// The cover is painted into the bitmap for good, and setting the slow-network mode later does not
// bring the box back. Call it once on a new pop-up, before it is shown.
void TQQMsgDlg::SetMode(DWORD mode) {
  mode_ = mode;
  if (mode != kSlowNetworkMode) {
    Fill(Image1->Picture()->Bitmap()->Canvas(), kBoxCover, kPaper);
    Image1->Invalidate();
  }
}

void TQQMsgDlg::DrawTick(bool ticked) {
  TCanvas* canvas = Image1->Picture()->Bitmap()->Canvas();
  if (ticked) {
    for (const auto& run : kTick)
      for (int x = run.x0; x <= run.x1; ++x) SetPixel(canvas->Handle(), x, run.y, kTickColour);
  } else {
    Fill(canvas, kBoxInside, RGB(255, 255, 255));
  }
}

// Takes bitmap coordinates. The areas do not overlap, and the link's is a few pixels taller than
// its text, y 258 to 277. The tick box answers only in the slow-network mode, where it is visible.
void TQQMsgDlg::Image1Click(int x, int y) {
  if (x > 368 && x <= 390 && y >= 0 && y < 20) {
    Close();
  } else if (x > 311 && x <= 382 && y > 257 && y <= 277 && !link_.empty()) {
    OpenInBrowser(link_.c_str());
  } else if (mode_ == kSlowNetworkMode && x >= 7 && x <= 94 && y > 260 && y <= 273) {
    // Changes only the memory and the picture; the setting is written by FormClose.
    blockedToday_ = !blockedToday_;
    DrawTick(blockedToday_);
    Image1->Repaint();
  }
}

void TQQMsgDlg::FormClose() {
  if (mode_ != kSlowNetworkMode || !blockedToday_) return;
  const DWORD today = TodayNumber();
  // Today's date is already stored, so closing again needs no second write.
  if (storedDate_ >= today) return;
  char value[16];
  std::snprintf(value, sizeof value, "%i", static_cast<int>(today));
  TellOnceIfNotSaved(WritePrivateProfileStringA(kSettingSection, kBlockedKey, value, UserFile(kUserSettingIni).path),
                     kSettingNotSaved);
  storedDate_ = today;
}

void TQQMsgDlg::CreateParams(DWORD* style, DWORD* exStyle) {
  TForm::CreateParams(style, exStyle);
  *exStyle |= WS_EX_NOACTIVATE;
}

void TQQMsgDlg::WndProc(TMessage& message) {
  if (message.Msg == WM_NOTIFY && OpenRichEditLink(XPRichEdit1, message.LParam)) {
    message.Result = 1;
    return;
  }
  TForm::WndProc(message);
}

void ShowPopupMessage(TComponent* owner, DWORD mode) {
  delete gPopup;
  // The delete above runs the old form's destructor, which resets gPopup, before the new pointer
  // is stored; the other order would lose the old form.
  gPopup = new TQQMsgDlg(owner);
  gPopup->SetMode(mode);
  if (HWND shown = gPopup->Handle())
    SetWindowPos(shown, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // Shown without activation: the keyboard stays where the user works.
  gPopup->SetVisible(true);
  gPopup->BringToFront();
}

TQQMsgDlg* CurrentPopupMessage() { return gPopup; }

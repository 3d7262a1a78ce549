/*
 * Lays out the bar's panels and paints them from stored state. The setters only store a text or a
 * time and invalidate a box; the OnDraw handlers read the stored fields when Windows asks for the
 * paint. The link state lives in two places that change together, Panel5's hint and the text of
 * LinkBox, and ShowLink passes a lost link on to ShowLinkLost. The web browser stands apart:
 * Navigate makes it on the first real page and keeps it from then on.
 */
#include "shell/frame/bars/status_bar.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "controls/custom/owner_draw_panel.h"
#include "foundation/files/gbk_text.h"
#include "marketdata/theme.h"
#include "marketdata/instruments/time_zones.h"
#include "shell/frame/main_frame.h"

namespace {

constexpr int kPictureWidth = 138;
constexpr int kPageNameWidth = 82;
constexpr int kIndicatorWidth = 51;
constexpr int kClockWidth = 36;
constexpr int kLinkBoxWidth = 150;
// Index into gColorTable, which is read at each paint, so a changed colour appears with the next
// repaint.
constexpr int kTextColor = 51;
constexpr int kLetterX = 2;
constexpr char kLinkDownHint[] = "未联机";
constexpr char kLinkUpHint[] = "已联机";
constexpr char kLinkSlowHint[] = "网络堵塞";
constexpr char kLinkLostFormat[] = "未联机，还将重连%d次";
// The page the web strip shows: [Parameter] NewsStrip of ..\cfg\Setting.ini, or none.
constexpr char kNewsStripKey[] = "NewsStrip";
constexpr char kBlankPage[] = "about:blank";

template <typename Panel = TPanel>
Panel* MakePanel(TWinControl* parent, TAlign align, int width) {
  auto* panel = new Panel(parent);
  panel->SetParent(parent);
  panel->SetBevelOuter(bvNone);
  panel->SetCaption("");
  panel->SetAlign(align);
  // A client-aligned panel takes the room the others leave, so its width argument is ignored.
  if (align != alClient) panel->SetWidth(width);
  return panel;
}

// `height` is the cell height, as the boxes were measured for.
HFONT MakeFont(int height, int weight, const char* face) {
  // The caller owns the font and must delete it after selecting it out of the DC.
  return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

}  // namespace

void SplitIndicatorLetters(const char* text, IndicatorLetters& letters) {
  // The clearing also supplies the terminators: a character fills one or two of its three bytes
  // and the last stays zero. Null text leaves all five places empty.
  std::memset(letters, 0, sizeof letters);
  const std::string_view whole(text ? text : "", text ? WholeFieldLength(text, std::strlen(text)) : 0);
  size_t at = 0;
  for (int i = 0; i < kIndicatorLetterCount && at < whole.size(); ++i) {
    const size_t size = GbkCharLength(whole, at);
    std::memcpy(letters[i], whole.data() + at, size);
    at += size;
  }
}

void FormatStatusClock(int minutes, char (&out)[6]) {
  // 930 minutes is 15:30 UTC, so hour 23; 1000 is 16:40 and wraps from 24 to 0. The second % 24
  // below catches an hour that the zone shift pushes past 23. Minutes are untouched, as only the
  // hour is shifted.
  int hour = (minutes / 60 + 8) % 24;
  ShiftHourForZone(gTimeZones, 0, 0, hour);
  std::snprintf(out, sizeof out, "%02d:%02d", hour % 24, minutes % 60);
}

FrameStatusBar::FrameStatusBar(TMFrame& frame, TPanel* host, COLORREF background, COLORREF border)
    : frame_(frame), background_(background), border_(border) {
  char title[16] = {};
  GetPrivateProfileStringA("AppTitle", "Title1", "", title, sizeof title, "..\\cfg\\Setting.ini");
  SplitIndicatorLetters(title, letters_);
  host->SetHeight(kStatusBarHeight);
  host->SetBevelOuter(bvNone);
  Panel2 = MakePanel(host, alLeft, kPictureWidth);
  Panel6 = MakePanel(host, alRight, kClockWidth);
  Panel5 = MakePanel<TOwnerDrawPanel>(host, alRight, kIndicatorWidth);
  Panel3 = MakePanel(host, alRight, kPageNameWidth);
  Panel1 = MakePanel(host, alClient, 0);
  StatusBox2 = MakePanel<TOwnerDrawPanel>(Panel3, alClient, 0);
  StatusBox5 = MakePanel<TOwnerDrawPanel>(Panel6, alClient, 0);
  LinkBox = MakePanel<TOwnerDrawPanel>(Panel1, alRight, kLinkBoxWidth);
  LinkBox->SetVisible(false);
  // The handlers capture this, so the object must stay at its address for as long as the panels
  // can paint or be clicked.
  LinkBox->OnDraw = [this](TObject*, HDC dc, RECT& r) { LinkBoxPaint(dc, r); };
  PopupMenu2 = new TPopupMenu(host);
  // A right click on the page name asks for the page list, as a click does.
  StatusBox2->PopupMenu = PopupMenu2;
  // The link state shows in the frame's own hint tooltip (TMFrame::ShowHint).
  Panel5->Hint = kLinkDownHint;
  Panel5->OnDraw = [this](TObject*, HDC dc, RECT& r) { Panel5Draw(dc, r); };
  StatusBox5->OnDraw = [this](TObject*, HDC dc, RECT& r) { StatusBox5Paint(dc, r); };
  StatusBox2->OnDraw = [this](TObject*, HDC dc, RECT& r) { StatusBox2Paint(dc, r); };
  StatusBox2->OnLButtonUp = [this](TObject*, int, int) { StatusBox2Click(); };
}

void FrameStatusBar::ShowLink(LinkState state) {
  Panel5->Hint = state == kLinkDown ? kLinkDownHint : state == kLinkSlow ? kLinkSlowHint : kLinkUpHint;
  Panel5->Invalidate();
  // The lost state has one writer for its text; 0 attempts gives the plain wording without a
  // count.
  if (state == kLinkDown) return ShowLinkLost(0);
  // A slow link is shown in the box too: a tooltip alone is seen by no one.
  const char* text = state == kLinkSlow ? kLinkSlowHint : "";
  // The heartbeat calls this on each tick while both links are up, so an unchanged text must not
  // repaint the box.
  if (std::strcmp(text, linkText_) == 0) return;
  std::snprintf(linkText_, sizeof linkText_, "%s", text);
  // An empty text means the link is up and hides the box.
  LinkBox->SetVisible(text[0] != 0);
  if (text[0]) LinkBox->Invalidate();
}

// With 12 attempts left the text reads "未联机，还将重连12次"; 0 or less gives the bare "未联机".
void FrameStatusBar::ShowLinkLost(int attemptsLeft) {
  char text[sizeof linkText_];
  if (attemptsLeft > 0)
    std::snprintf(text, sizeof text, kLinkLostFormat, attemptsLeft);
  else
    std::snprintf(text, sizeof text, "%s", kLinkDownHint);
  Panel5->Hint = kLinkDownHint;
  // The same text is skipped only while the box is showing; a hidden box must still be brought up.
  if (std::strcmp(text, linkText_) == 0 && LinkBox->Visible()) return;
  std::memcpy(linkText_, text, sizeof linkText_);
  LinkBox->SetVisible(true);
  LinkBox->Invalidate();
}

const AnsiString& FrameStatusBar::LinkHint() const { return Panel5->Hint; }

void FrameStatusBar::SetClock(int minutes) {
  // Kept as UTC minutes and converted at paint time, which is why RepaintClock alone is enough
  // after a change of zone.
  clock_ = minutes;
  clockStale_ = false;
  StatusBox5->Invalidate();
}

void FrameStatusBar::RepaintClock() { StatusBox5->Invalidate(); }

void FrameStatusBar::MarkClockStale() {
  // Called again on each tick without a link; only the first call needs a repaint.
  if (clockStale_) return;
  clockStale_ = true;
  StatusBox5->Invalidate();
}

void FrameStatusBar::SetPageTitle(const char* title) {
  // Cut to the 30 bytes the field holds; null clears the title.
  std::snprintf(pageTitle_, sizeof pageTitle_, "%s", title ? title : "");
  RepaintPageName();
}

void FrameStatusBar::RepaintPageName() { StatusBox2->Invalidate(); }

// The browser engine is made only for a page to show: an empty strip needs
// none, and the engine's processes take a great deal of memory.
void FrameStatusBar::Navigate(const char* url) {
  const bool blank = !url || !url[0] || std::strcmp(url, kBlankPage) == 0;
  if (!CppWebBrowser1) {
    if (blank) return;
    CppWebBrowser1 = new TCppWebBrowser(Panel1);
    CppWebBrowser1->SetParent(Panel1);
    CppWebBrowser1->SetAlign(alClient);
  }
  // Once the browser exists, a blank request loads the blank page into it, so the previous page
  // does not stay on screen.
  CppWebBrowser1->Navigate(blank ? kBlankPage : url);
}

void FrameStatusBar::NavigateNewsStrip() {
  char url[512] = {};
  GetPrivateProfileStringA("Parameter", kNewsStripKey, "", url, sizeof url, "..\\cfg\\Setting.ini");
  Navigate(url[0] ? url : kBlankPage);
}

void FrameStatusBar::FillBox(HDC dc, const RECT& r) {
  // One pixel more at the top and left than the panel's rectangle, so the fill reaches past that
  // edge.
  const RECT box{r.left - 1, r.top - 1, r.right, r.bottom};
  HBRUSH brush = CreateSolidBrush(border_);
  FillRect(dc, &box, brush);
  FrameRect(dc, &box, brush);
  DeleteObject(brush);
}

void FrameStatusBar::Panel5Draw(HDC dc, const RECT& r) {
  FillBox(dc, r);
  HFONT font = MakeFont(16, FW_BOLD, "Tahoma");
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, gColorTable[kTextColor]);
  SetBkColor(dc, border_);
  SetBkMode(dc, OPAQUE);
  int x = kLetterX;
  // Counts the extra pixel row that FillBox adds on top: for a box from 0 to 30 and letters 16
  // high, height is 31 and y is -1 + 7 = 6.
  const int height = r.bottom - r.top + 1;
  for (const char* letter : letters_) {
    const int length = static_cast<int>(std::strlen(letter));
    SIZE size{};
    GetTextExtentPoint32A(dc, length ? letter : " ", length ? length : 1, &size);
    if (length) TextOutA(dc, x, r.top - 1 + (height - size.cy) / 2, letter, length);
    // Letters are set side by side by their measured width; an empty place takes no room.
    x += length ? size.cx : 0;
  }
  // GDI does not delete an object properly while it is selected into a DC, so the old font goes
  // back first. The other paint methods keep the same order.
  SelectObject(dc, old);
  DeleteObject(font);
}

void FrameStatusBar::StatusBox5Paint(HDC dc, const RECT& r) {
  FillBox(dc, r);
  char text[6];
  FormatStatusClock(clock_, text);
  HFONT font = MakeFont(16, FW_NORMAL, "Arial");
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, clockStale_ ? GreyedColor(gColorTable[kTextColor], border_) : gColorTable[kTextColor]);
  SetBkMode(dc, TRANSPARENT);
  RECT box = r;
  DrawTextA(dc, text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, old);
  DeleteObject(font);
}

// The page-name box's face: its own colour, `text` left in 12-pixel bold.
void FrameStatusBar::DrawBoxText(HDC dc, const RECT& r, const char* text) {
  HBRUSH brush = CreateSolidBrush(border_);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  HFONT font = MakeFont(12, FW_BOLD, "Tahoma");
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, gColorTable[kTextColor]);
  SetBkMode(dc, TRANSPARENT);
  const int length = static_cast<int>(std::strlen(text));
  SIZE size{};
  // An empty text is measured as one space, so that size still holds a line height; TextOutA then
  // draws nothing.
  GetTextExtentPoint32A(dc, length ? text : " ", length ? length : 1, &size);
  TextOutA(dc, 2, r.top + (r.bottom - r.top - size.cy) / 2, text, length);
  SelectObject(dc, old);
  DeleteObject(font);
}

void FrameStatusBar::LinkBoxPaint(HDC dc, const RECT& r) { DrawBoxText(dc, r, linkText_); }

void FrameStatusBar::StatusBox2Paint(HDC dc, const RECT& r) {
  DrawBoxText(dc, r, pageTitle_);
  // Drawn after DrawBoxText, whose fill would cover it. LineTo leaves out its end point, so going
  // to r.right colours the last column, r.right - 1.
  HPEN pen = CreatePen(PS_SOLID, 1, background_);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  MoveToEx(dc, 0, r.bottom - 1, nullptr);
  LineTo(dc, r.right, r.bottom - 1);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void FrameStatusBar::StatusBox2Click() {
  RECT r{};
  // Screen coordinates, as Popup takes them: the menu opens just outside the box's top right
  // corner.
  GetWindowRect(StatusBox2->Handle(), &r);
  PopupMenu2->Popup(r.right + 1, r.top - 1);
}

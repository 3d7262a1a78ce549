// The frame's status bar: a 30-pixel strip along the bottom with the
// product's picture, the web strip, the open page's name (a click lists the
// saved pages), the network indicator and the clock.
#pragma once

#include "platform/vcl/vcl.h"
#include "platform/vcl/web/web_browser.h"

class TMFrame;
class TOwnerDrawPanel;

constexpr int kStatusBarHeight = 30;
constexpr int kIndicatorLetterCount = 5;
// One letter: a single byte or a GBK double-byte character, zero-terminated.
using IndicatorLetters = char[kIndicatorLetterCount][3];

enum LinkState { kLinkDown, kLinkUp, kLinkSlow };

// The first five characters of `text`, a GBK character counting one; the
// places beyond the text stay empty.
void SplitIndicatorLetters(const char* text, IndicatorLetters& letters);
// "HH:MM" of the status clock (minutes since midnight, UTC) in UTC+8 shifted
// by the display zone's hour offset.
void FormatStatusClock(int minutes, char (&out)[6]);

class FrameStatusBar {
 public:
  // Builds the panels inside `host`, which becomes the bar.
  FrameStatusBar(TMFrame& frame, TPanel* host, COLORREF background, COLORREF border);

  void ShowLink(LinkState state);
  const AnsiString& LinkHint() const;
  // A lost link, shown at once beside the web strip: "未联机" and the automatic
  // reconnections still to come; ShowLink(kLinkUp or kLinkSlow) takes it away.
  void ShowLinkLost(int attemptsLeft);
  // What the link box says: the lost link, or "网络堵塞" while the link is
  // slow; empty while it is up.
  const char* LinkText() const { return linkText_; }
  void SetClock(int minutes);
  // Keeps the clock's time and marks it stale: the feed that set it has
  // stopped. The next SetClock takes the mark away.
  void MarkClockStale();
  int Clock() const { return clock_; }
  // Draws the clock again, as the chosen time zone shows it.
  void RepaintClock();
  bool ClockStale() const { return clockStale_; }
  void SetPageTitle(const char* title);
  const char* PageTitle() const { return pageTitle_; }
  void Navigate(const char* url);
  void NavigateNewsStrip();
  // Repaints the page-name box.
  void RepaintPageName();

  TPanel* Panel1;
  TPanel* Panel2;
  TPanel* Panel3;
  TOwnerDrawPanel* Panel5;
  TPanel* Panel6;
  TOwnerDrawPanel* StatusBox2;
  TOwnerDrawPanel* StatusBox5;
  // The lost-link box, at the right of Panel1; hidden while the link is up.
  TOwnerDrawPanel* LinkBox;
  // Made by the first navigation to a real page; null until then.
  TCppWebBrowser* CppWebBrowser1 = nullptr;
  // The list of saved pages; the page menu fills it.
  TPopupMenu* PopupMenu2;

 private:
  void Panel5Draw(HDC dc, const RECT& r);
  void StatusBox5Paint(HDC dc, const RECT& r);
  void StatusBox2Paint(HDC dc, const RECT& r);
  void LinkBoxPaint(HDC dc, const RECT& r);
  void DrawBoxText(HDC dc, const RECT& r, const char* text);
  void StatusBox2Click();
  void FillBox(HDC dc, const RECT& r);

  TMFrame& frame_;
  COLORREF background_;
  COLORREF border_;
  IndicatorLetters letters_ = {};
  char pageTitle_[31] = {};
  char linkText_[32] = {};
  int clock_ = 0;
  bool clockStale_ = false;
};

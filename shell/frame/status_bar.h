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
  void SetClock(int minutes);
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
  // Made by the first navigation to a real page; null until then.
  TCppWebBrowser* CppWebBrowser1 = nullptr;
  // The list of saved pages; the page menu fills it.
  TPopupMenu* PopupMenu2;

 private:
  void Panel5Draw(HDC dc, const RECT& r);
  void StatusBox5Paint(HDC dc, const RECT& r);
  void StatusBox2Paint(HDC dc, const RECT& r);
  void StatusBox2Click();
  void FillBox(HDC dc, const RECT& r);

  TMFrame& frame_;
  COLORREF background_;
  COLORREF border_;
  IndicatorLetters letters_ = {};
  char pageTitle_[31] = {};
  int clock_ = 0;
};

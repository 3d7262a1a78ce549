// TChildView: the base of every content view of a page cell (quote lists,
// rankings, news, F10, notes, charts), and the toolkit those views share:
// block stepping, the rise/fall colour, text placed in a rectangle, the
// shared chart-panel fonts and the add-to-user-block command.
#pragma once

#include "shell/page/multi_view_child.h"
#include "shell/view/statement.h"

constexpr int kFontStepMin = 0;
constexpr int kFontStepMax = 10;
constexpr int kViewFonts = 3;

// Every view kind states what it shows (shell/view/statement.h): the
// statement is left pure here, so a content view that does not state it
// does not compile.
class TChildView : public TMultiViewChild, public ViewStatementSource {
 public:
  TChildView(TMultiViewMain* page, MVCDATA_12* cellData, ViewHistory* history);

  int Notify(int code, DWORD instrument, int a, LPARAM b) override;
  void UpdateHotkeyCaptions() override;

  // Text fonts are sized base + FontStep - 1.
  int FontStep = 1;
  // One step up or down; false at either end.
  bool StepFont(int delta);
};

// The shared chart-panel fonts, from FONT03-FONT05 of the font theme.
void RecreateViewFonts();
HFONT ViewFont(int n);

// The member after / before `instrument` in the block, wrapping; the
// instrument itself when the block is unknown, empty or without it.
DWORD GetNextInstrumentInBlock(int blockId, DWORD instrument);
DWORD GetPrevInstrumentInBlock(int blockId, DWORD instrument);

// Colour entry 19 at 0 or equal, 20 above, 18 below (signed).
COLORREF PickUpDownColor(int value, int reference);

// Alignments: 0 centre, 2 right/bottom, other left/top; "***" when it does not fit.
void DrawTextInRect(TChildView* view, HDC dc, const RECT& r, const char* text, int horizontal, int vertical);
void DrawTwoPartText(TChildView* view, HDC dc, const RECT& r, COLORREF first, COLORREF second, const char* text1,
                     const char* text2, int horizontal, int vertical);

// The user's choice of a user block; the block editor of the quote lists
// puts itself here. `caption` titles the chooser; null keeps its own. Null,
// or false from it: cancelled.
extern bool (*gChooseUserBlock)(TComponent* owner, const char* caption, int& blockId);
// Adds the instrument to a user block the user picks (once, and only while
// the block has room), saves the user blocks and tells every view.
void AddInstrumentToBlock(TComponent* owner, DWORD instrument);
// Adds the instrument to the user block unless it is a member already or the
// block is full, saves the user blocks when it was added, and tells every
// view that the block changed either way.
void AppendInstrumentToBlock(int blockId, DWORD instrument);

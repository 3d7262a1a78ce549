/*
 * Implements the base of the content views and the drawing and block helpers they share. Block
 * stepping looks up a block, finds the instrument by its packed key and wraps round the member
 * list. The text helpers measure first, let Place test the fit and find the origin, and draw "***"
 * when there is no room. Fonts are held once for the whole program and rebuilt from the font
 * table, while additions to a block end in a notice to the views.
 */
#include "shell/view/child_view.h"

#include <cstring>

#include "marketdata/blocks/block_group.h"
#include "marketdata/theme.h"
#include "shell/entry/block_catalogue.h"
#include "shell/frame/main_frame.h"
#include "shell/dialogs/modal_flag.h"

namespace {

constexpr int kFirstViewFont = 2;
constexpr int kColorBelow = 18;
constexpr int kColorEqual = 19;
constexpr int kColorAbove = 20;
constexpr int kColorSeparator = 46;
constexpr int kMargin = 3;
constexpr int kFitMargin = 6;
constexpr char kNoRoom[] = "***";
constexpr char kSeparator[] = " / ";
constexpr int kBlockChanged = 10;

HFONT gViewFonts[kViewFonts] = {};

const BLOCKINFO* Block(int blockId) {
  return gBlockGroup && blockId >= 0 ? gBlockGroup->FindBlockById(blockId) : nullptr;
}

// Compares the first four bytes of each member as one packed key and returns the first match, or
// -1.
int MemberPosition(const BLOCKINFO& block, DWORD instrument) {
  for (int i = 0; i < block.memberCount; ++i) {
    DWORD key;
    std::memcpy(&key, &block.members[i], sizeof key);
    if (key == instrument) return i;
  }
  return -1;
}

DWORD Step(int blockId, DWORD instrument, int delta) {
  const BLOCKINFO* block = Block(blockId);
  if (!block || block->memberCount == 0) return instrument;
  const int at = MemberPosition(*block, instrument);
  if (at < 0) return instrument;
  // Adding the count keeps the remainder from going negative: in a block of 5, stepping back from
  // 0 gives (0 - 1 + 5) % 5 = 4.
  const int next = (at + delta + block->memberCount) % block->memberCount;
  DWORD key;
  std::memcpy(&key, &block->members[next], sizeof key);
  return key;
}

SIZE Measure(HDC dc, const char* text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  return size;
}

// The offset of a w x h text in r, or false when it does not fit.
bool Place(const RECT& r, int w, int h, int horizontal, int vertical, POINT& at) {
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  // The fit needs a margin of 3 on each side. Text 40 wide in a width of 100 starts 30 from the
  // left when centred, 57 when right-aligned and 3 otherwise; a width below 46 is refused.
  if (width < w + kFitMargin || height < h + kFitMargin) return false;
  at.x = r.left + (horizontal == 0 ? (width - w) / 2 : horizontal == 2 ? width - w - kMargin : kMargin);
  at.y = r.top + (vertical == 0 ? (height - h) / 2 : vertical == 2 ? height - h - kMargin : kMargin);
  return true;
}

void NoRoom(HDC dc, const RECT& r) { TextOutA(dc, r.left + 2, r.top + 2, kNoRoom, 3); }

}  // namespace

bool (*gChooseUserBlock)(TComponent* owner, const char* caption, int& blockId) = nullptr;

TChildView::TChildView(TMultiViewMain* page, MVCDATA_12* cellData, ViewHistory* history)
    : TMultiViewChild(page, cellData, history) {
  // Each new view rebuilds the fonts of all views, so a handle from ViewFont should be fetched
  // when needed and not kept.
  RecreateViewFonts();
  PopupMenu = nullptr;
}

int TChildView::Notify(int, DWORD, int, LPARAM) { return 0; }

void TChildView::UpdateHotkeyCaptions() { TMultiViewChild::UpdateHotkeyCaptions(); }

bool TChildView::StepFont(int delta) {
  // Tested before it is stored, so a refused step leaves FontStep as it was.
  const int next = FontStep + delta;
  if (next < kFontStepMin || next > kFontStepMax) return false;
  FontStep = next;
  return true;
}

void RecreateViewFonts() {
  for (int i = 0; i < kViewFonts; ++i) {
    // Frees the old handle before it is overwritten, or each rebuild would leak a GDI font.
    if (gViewFonts[i]) DeleteObject(gViewFonts[i]);
    const FONTREC& f = gFontTable[kFirstViewFont + i];
    gViewFonts[i] = CreateFontA(f.height, 0, 0, 0, f.bold == 1 ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, f.face);
  }
}

HFONT ViewFont(int n) { return n >= 0 && n < kViewFonts ? gViewFonts[n] : nullptr; }

DWORD GetNextInstrumentInBlock(int blockId, DWORD instrument) { return Step(blockId, instrument, 1); }
DWORD GetPrevInstrumentInBlock(int blockId, DWORD instrument) { return Step(blockId, instrument, -1); }

COLORREF PickUpDownColor(int value, int reference) {
  // A value of 0 counts as unchanged whatever the reference: 0 against 100 takes entry 19, not the
  // "below" entry 18.
  if (value == 0 || value == reference) return gColorTable[kColorEqual];
  return gColorTable[value > reference ? kColorAbove : kColorBelow];
}

void DrawTextInRect(TChildView*, HDC dc, const RECT& r, const char* text, int horizontal, int vertical) {
  const SIZE size = Measure(dc, text);
  POINT at{};
  if (!Place(r, size.cx, size.cy, horizontal, vertical, at)) return NoRoom(dc, r);
  TextOutA(dc, at.x, at.y, text, static_cast<int>(std::strlen(text)));
}

void DrawTwoPartText(TChildView*, HDC dc, const RECT& r, COLORREF first, COLORREF second, const char* text1,
                     const char* text2, int horizontal, int vertical) {
  const SIZE a = Measure(dc, text1);
  const SIZE s = Measure(dc, kSeparator);
  const SIZE b = Measure(dc, text2);
  POINT at{};
  // All three pieces must fit on one line together; the height is taken from the first text alone.
  if (!Place(r, a.cx + s.cx + b.cx, a.cy, horizontal, vertical, at)) return NoRoom(dc, r);
  // The old colour is saved only after the fit test, so the "***" path leaves the DC's colour
  // untouched.
  const COLORREF old = SetTextColor(dc, first);
  TextOutA(dc, at.x, at.y, text1, static_cast<int>(std::strlen(text1)));
  SetTextColor(dc, gColorTable[kColorSeparator]);
  TextOutA(dc, at.x + a.cx, at.y, kSeparator, 3);
  SetTextColor(dc, second);
  TextOutA(dc, at.x + a.cx + s.cx, at.y, text2, static_cast<int>(std::strlen(text2)));
  SetTextColor(dc, old);
}

void AddInstrumentToBlock(TComponent* owner, DWORD instrument) {
  int blockId = -1;
  // Set only while the chooser runs and cleared before the block is changed and the views are
  // told.
  gInModal = 1;
  const bool chosen = gChooseUserBlock && gChooseUserBlock(owner, nullptr, blockId);
  gInModal = 0;
  if (chosen) AppendInstrumentToBlock(blockId, instrument);
}

void AppendInstrumentToBlock(int blockId, DWORD instrument) {
  BLOCKINFO* block = gBlockGroup ? gBlockGroup->FindBlockById(blockId) : nullptr;
  // An unknown block ends here, with nothing saved and no view told.
  if (!block) return;
  const STKPTR s = STKPTR::FromPacked(instrument);
  // Lines kept for instruments not known now count towards the block's room.
  if (AddBlockMember(*block, s.market, s.cls, s.index)) (void)gBlockGroup->SaveUserBlocks();  // tells the user itself
  if (gMainFrame) gMainFrame->NotifyViews(kBlockChanged, instrument, blockId, 0);
}

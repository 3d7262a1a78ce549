/*
 * Shows one instrument's text sections under a header that is painted by hand. LoadContent first
 * tries to request the index; if that succeeds the view waits for Notify to report its arrival,
 * otherwise it reads the index on disk at once. ReadIndex fills the section table, and ShowSection
 * cuts the current section from the text file or requests it when there is no text. A new
 * instrument and a page step both run Reset and then LoadContent. Paint and MouseDown take their
 * tab and paging cells from F10Header, so what is drawn and what is clicked stay in step.
 */
#include "views/info/f10_view.h"

#include <algorithm>
#include <cstring>

#include "feed/link/normal_clnt.h"
#include "feed/requests/request_operations.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/instruments/stkname.h"
#include "marketdata/theme.h"
#include "shell/page/messages.h"
#include "shell/page/mv_cmd_box.h"
#include "shell/view/defaults.h"
#include "views/info/text_kit.h"

namespace {

constexpr int kShowInstrument = 1;
constexpr int kHeartbeat = 8;
constexpr int kInfoArrived = 14;
constexpr int kZoom = 15;
constexpr int kTabPitch = 75;
constexpr int kTabsLeft = 95;
constexpr int kHeaderReserve = 210;
constexpr int kMaxTabsPerRow = 8;
constexpr int kRowPitch = 24;
constexpr int kTextTop = 64;
constexpr int kHintHeight = 24;
constexpr int kTabTitleBytes = 8;
constexpr int kColorBackground = 26;  // COLOR27
constexpr int kColorLine = 45;        // COLOR46
constexpr int kColorHeader = 58;      // COLOR59
constexpr int kColorCurrentTab = 59;  // COLOR60
constexpr int kMaxMarketWithBase = 3;

TColor Colour(int entry) { return static_cast<TColor>(gColorTable[entry]); }

void Frame(HDC dc, const RECT& r, HBRUSH brush) { FrameRect(dc, &r, brush); }

void Centred(HDC dc, const char* text, RECT r) {
  DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace

F10Header::F10Header(int formWidth) {
  // A width of 600 gives (600 - 210) / 75 = 5 tabs per row, and 810 is the first width that gives
  // 8. The clamp turns the negative result of a very small form into 0. With 5 per row the two
  // rows reach only the first 10 sections.
  tabsPerRow = std::clamp((formWidth - kHeaderReserve) / kTabPitch, 0, kMaxTabsPerRow);
  narrow = formWidth < kF10WideForm;
  separatorY = narrow ? 80 : 56;
}

RECT F10Header::Tab(int column, int row) const {
  // Cells touch without overlapping when right and bottom are taken as exclusive: column 0 spans
  // 95 to 170 and column 1 starts at 170; row 0 ends at 26, where row 1 starts.
  return RECT{kTabsLeft + kTabPitch * column, 2 + kRowPitch * row, 170 + kTabPitch * column, 26 + kRowPitch * row};
}

RECT F10Header::Paging(int row) const {
  // The paging cells move with the number of tabs: 8 columns put them at 705 to 790, 5 columns at
  // 480 to 565.
  return RECT{105 + kTabPitch * tabsPerRow, 2 + kRowPitch * row, 190 + kTabPitch * tabsPerRow, 26 + kRowPitch * row};
}

TTextForm::TTextForm(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData, ViewHistory* history)
    : TChildView(page, cellData, history) {
  if (record) {
    Attr = record->attr;
    // Must follow the copy of the attributes: it takes the position from the record and clears the
    // one in Attr, which a later copy would bring back.
    TakeNavigation(record);
  } else {
    SetViewAttrDefaults(VIEW_KIND_F10, &Attr);
  }
  // Set after both branches, because attributes copied from a record may carry another kind.
  Attr.kind = VIEW_KIND_F10;
  TextMenu = new TPopupMenu(this);
  AddMenuItem(TextMenu, "后退        ESC", [this] { PostToPage(WM_PAGE_BACK); });
  AddMenuItem(TextMenu, "-", nullptr);
  AddMenuItem(TextMenu, "复制(&C)", [this] { CopyText(RichEdit1, false); });
  AddMenuItem(TextMenu, "另存为(&A)", [this] { SaveLinesAs(this, RichEdit1->Lines()); });
  AddMenuItem(TextMenu, "-", nullptr);
  AddMenuItem(TextMenu, "打印(&P)", [this] { Print(); });
  RichEdit1 = new TXPRichEdit(this);
  RichEdit1->SetParent(this);
  RichEdit1->SetAlign(alBottom);
  RichEdit1->SetReadOnly(true);
  RichEdit1->SetScrollBars(ssVertical);
  RichEdit1->WantTabs = true;
  RichEdit1->PopupMenu = TextMenu;
  RichEdit1->OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
    if (key == VK_ESCAPE) PostToPage(WM_PAGE_BACK);
  };
  RichEdit1->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { Activate(); };
  ApplyColors();
  UpdateHotkeyCaptions();
}

TMultiViewChild* CreateF10View(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                               ViewHistory* history) {
  return new TTextForm(page, record, cellData, history);
}

void TTextForm::TakeNavigation(const ViewRecord* record) {
  Navigation = record ? record->navigation : nullptr;
  position_ = record ? record->attr.NavigationPosition() : 0;
  // From here on position_ is the only place where the list position is kept; Attr carries 0.
  Attr.SetNavigationPosition(0);
}

// Clears the old sections before new ones are asked for, so the header does not paint the previous
// instrument's tabs while the index is on its way.
void TTextForm::Reset() {
  section_ = 0;
  std::memset(records_, 0, sizeof records_);
  indexOf_.reset();
  Invalidate();
}

void TTextForm::LoadContent() {
  TurnOnLinks(RichEdit1);
  // Nothing is read here once a request is made; the index is read when Notify gets kInfoArrived
  // with 0.
  if (RequestIndex()) return;
  ReadIndex();
  ShowSection(true);
}

bool TTextForm::Shows(const ReplyKey& key) const {
  return key.kind == ReplyKey::Kind::kF10Text && key.instrument.market == Attr.instrument.market &&
         key.instrument.index == Attr.instrument.index;
}

int TTextForm::Notify(int code, DWORD instrument, int a, LPARAM b) {
  const STKPTR key = STKPTR::FromPacked(instrument);
  if (code == kShowInstrument) {
    // The old list is dropped even when no record comes along, so paging does not go on through a
    // list that belongs to the earlier instrument.
    Navigation = nullptr;
    if (b) TakeNavigation(reinterpret_cast<const ViewRecord*>(b));
    Attr.instrument = key;
    Reset();
    LoadContent();
  } else if (code == kInfoArrived && key == Attr.instrument) {
    if (a == 1) {
      // No request is allowed here: if the text that arrived still yields no section, asking again
      // could repeat without end.
      ShowSection(false);
    } else if (a == 0) {
      // The index has just come: read it. Asking again could only repeat
      // the answer when the client takes the new file for an old one.
      Reset();
      ReadIndex();
      ShowSection(true);
    }
  } else if (code == kHeartbeat && a == 0) {
    // Sent to the text control's handle and not to the view's, so it scrolls the text; the same
    // key sent to the view would change the instrument.
    PostMessageA(RichEdit1->Handle(), WM_KEYDOWN, VK_NEXT, 0);
  } else if (code == kZoom) {
    // Only the sign of the value counts: one notification moves the size by one step, and a step
    // beyond either limit does nothing.
    if ((a > 0 && FontStep < kFontStepMax) || (a < 0 && FontStep > kFontStepMin)) {
      const int delta = a > 0 ? 1 : -1;
      FontStep += delta;
      RichEdit1->Font()->SetCharset(DEFAULT_CHARSET);
      RichEdit1->Font()->SetSize(StepFontSize(FontStep));
    }
  }
  return 1;
}

void TTextForm::ApplyColors() {
  RichEdit1->SetColor(Colour(kColorBackground));
  ApplyThemeFont(RichEdit1->Font(), StepFontSize(FontStep), Colour(kColorLine));
  SetColor(RichEdit1->Color());
  if (CmdBox) {
    CmdBox->background = gColorTable[kColorBackground];
    CmdBox->Refresh();
  }
}

// A false result sends LoadContent to the index already on disk, so it is the normal path without
// a client, without the right, or for a market above 3.
bool TTextForm::RequestIndex() {
  const STKNAME* name = InstrumentName(Attr.instrument);
  if (!gNormalClnt || !name || Attr.instrument.market > kMaxMarketWithBase || !MayRequestBase(Attr.instrument))
    return false;
  return RequestBaseIndex(Attr.instrument.market, Attr.instrument.index, kF10FileKind, RequestTag);
}

void TTextForm::RequestSection() {
  const BASEINDEXREC& record = records_[section_];
  // An empty title marks an unused slot in the table, for which there is no key to ask with.
  if (!record.title[0] || !MayRequestBase(Attr.instrument)) return;
  RequestBaseText(Attr.instrument.market, Attr.instrument.index, kF10FileKind, BaseKey(record).c_str(), record.offset,
                  record.length, RequestTag);
}

void TTextForm::ReadIndex() {
  section_ = 0;
  std::memset(records_, 0, sizeof records_);
  const std::vector<BASEINDEXREC> read = ReadBaseIndexHead(Attr.instrument, kF10FileKind, kF10Sections);
  // The read is limited to kF10Sections records, so the copy cannot run past the table. A shorter
  // index leaves the remaining slots zeroed, and their empty titles keep them from being drawn or
  // chosen.
  std::copy(read.begin(), read.end(), records_);
  indexOf_ = Attr.instrument;
  Invalidate();
}

void TTextForm::ShowSection(bool requestsAllowed) {
  // Cleared before any test, so a section without text shows blank and not the previous section's
  // text.
  RichEdit1->Clear();
  if (!records_[section_].title[0]) return;
  std::string text;
  const SectionCut cut = CutSection(Attr.instrument, kF10FileKind, records_[section_], text);
  if (cut == SectionCut::kText) {
    RichEdit1->Lines()->LoadFromBytes(AnsiString(text.data(), static_cast<int>(text.size())));
  } else if (requestsAllowed) {
    RequestSection();
  }
}

STKPTR TTextForm::Neighbour(int direction) const {
  if (HasList()) {
    const int count = static_cast<int>(Navigation->instruments.size());
    // The remainder in C++ keeps the sign, hence the added count: from position 0 of 5, a step of
    // -1 gives -1, then 4, the last entry. A step of +1 from 4 gives 0.
    const int at = ((position_ + direction) % count + count) % count;
    return Navigation->instruments[at];
  }
  const DWORD packed = direction < 0 ? GetPrevInstrumentInBlock(static_cast<int>(Attr.currentBlock), Attr.instrument.Packed())
                                     : GetNextInstrumentInBlock(static_cast<int>(Attr.currentBlock), Attr.instrument.Packed());
  const STKPTR inBlock = STKPTR::FromPacked(packed);
  // Getting the same instrument back is taken as no move within the block, and only then is the
  // market's own order used.
  if (!(inBlock == Attr.instrument)) return inBlock;
  const TMarketData* market = MarketAt(Attr.instrument.market);
  if (!market) return Attr.instrument;
  return direction < 0 ? PrevInstrument(*market, Attr.instrument) : NextInstrument(*market, Attr.instrument);
}

void TTextForm::PageTo(int direction) {
  // Taken before position_ changes, because Neighbour counts from position_; the other order would
  // step two places and leave the position and the instrument apart.
  const STKPTR next = Neighbour(direction);
  if (HasList()) {
    const int count = static_cast<int>(Navigation->instruments.size());
    position_ = ((position_ + direction) % count + count) % count;
  }
  Attr.instrument = next;
  Reset();
  LoadContent();
}

void TTextForm::Resize() {
  const F10Header header(Width());
  // The text is aligned to the bottom, so its height alone keeps the header free: a height of 600
  // leaves 536, or 512 when the hint line is shown. The lower limit of 0 covers a form smaller
  // than the header.
  RichEdit1->SetHeight(std::max(Height() - kTextTop - (header.narrow ? kHintHeight : 0), 0));
  TChildView::Resize();
  Invalidate();
}

void TTextForm::Paint() {
  HDC dc = Canvas()->Handle();
  RECT client{0, 0, ClientWidth(), ClientHeight()};
  HBRUSH back = CreateSolidBrush(gColorTable[kColorBackground]);
  FillRect(dc, &client, back);
  DeleteObject(back);
  const F10Header header(Width());
  const int k = header.tabsPerRow;
  HBRUSH frame = CreateSolidBrush(gColorTable[kColorHeader]);
  for (int j = 0; j < k; ++j) {
    // Frames are one pixel wider than the tab cells, so neighbours share a border line: the first
    // ends on pixel 170, where the second starts. The two rows share pixel row 25 in the same way.
    Frame(dc, RECT{kTabsLeft + kTabPitch * j, 2, 171 + kTabPitch * j, 26}, frame);
    Frame(dc, RECT{kTabsLeft + kTabPitch * j, 25, 171 + kTabPitch * j, 50}, frame);
  }
  Frame(dc, RECT{10, 2, 85, 26}, frame);
  Frame(dc, RECT{10, 25, 85, 50}, frame);
  Frame(dc, RECT{105 + kTabPitch * k, 2, 190 + kTabPitch * k, 26}, frame);
  Frame(dc, RECT{105 + kTabPitch * k, 25, 190 + kTabPitch * k, 50}, frame);
  DeleteObject(frame);
  HPEN pen = CreatePen(PS_SOLID, 1, gColorTable[kColorLine]);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  MoveToEx(dc, 0, header.separatorY, nullptr);
  LineTo(dc, ClientWidth(), header.separatorY);
  // The old pen goes back into the device context before the new one is deleted, since GDI objects
  // must not be deleted while selected. The font below follows the same order.
  SelectObject(dc, oldPen);
  DeleteObject(pen);

  LOGFONTA logFont{};
  logFont.lfHeight = 14;
  logFont.lfWeight = FW_NORMAL;
  logFont.lfCharSet = DEFAULT_CHARSET;
  logFont.lfPitchAndFamily = FF_SWISS;
  std::strcpy(logFont.lfFaceName, "宋体");
  HFONT font = CreateFontIndirectA(&logFont);
  HGDIOBJ oldFont = SelectObject(dc, font);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, gColorTable[kColorHeader]);
  if (const STKNAME* name = InstrumentName(Attr.instrument)) {
    // The name may fill its field without a closing zero, so it is copied into a zeroed buffer one
    // byte longer.
    char text[kInstrumentNameSize + 1] = {};
    std::memcpy(text, name->name, kInstrumentNameSize);
    Centred(dc, text, RECT{10, 2, 85, 26});
    char code[kCodeSize + 1] = {};
    std::memcpy(code, name->code, kCodeSize);
    Centred(dc, code, RECT{10, 26, 85, 50});
    for (int row = 0; row < 2; ++row) {
      for (int j = 0; j < k; ++j) {
        // Row 0 takes the first k sections and row 1 the next k: with k = 5, column 2 of row 1 is
        // section 7. MouseDown uses the same formula, and the two must change together.
        const int i = j + row * k;
        if (i >= kF10Sections || !records_[i].title[0]) continue;
        SetTextColor(dc, gColorTable[i == section_ ? kColorCurrentTab : kColorHeader]);
        Centred(dc, BaseTitle(records_[i], kTabTitleBytes).c_str(), header.Tab(j, row));
      }
    }
    // The loop may have ended on the current tab's colour, so the header colour is set again for
    // the paging labels.
    SetTextColor(dc, gColorTable[kColorHeader]);
    for (int row = 0; row < 2; ++row) {
      const STKNAME* other = InstrumentName(Neighbour(row == 0 ? -1 : 1));
      if (!other) continue;
      char label[kInstrumentNameSize + 8] = {};
      // The precision stops reading at the end of the name field, which need not hold a closing
      // zero.
      std::snprintf(label, sizeof label, "%.*s%s", kInstrumentNameSize, other->name, row == 0 ? "▲" : "▼");
      Centred(dc, label, header.Paging(row));
    }
  }
  if (header.narrow) {
    RECT hint{10, 50, ClientWidth() - 10, 74};
    DrawTextA(dc, kF10NarrowHint, -1, &hint, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

void TTextForm::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TChildView::MouseDown(button, shift, x, y);
  Activate();
  if (button != mbLeft) return;
  const F10Header header(Width());
  const int k = header.tabsPerRow;
  for (int row = 0; row < 2; ++row) {
    for (int j = 0; j < k; ++j) {
      const RECT cell = header.Tab(j, row);
      if (x < cell.left || x >= cell.right || y < cell.top || y >= cell.bottom) continue;
      const int i = j + row * k;
      // Empty slots and the section already shown are left alone, so clicking the current tab
      // neither reloads nor requests it.
      if (i < kF10Sections && i != section_ && records_[i].title[0]) {
        section_ = i;
        ShowSection(true);
        Invalidate();
      }
      return;
    }
  }
  const RECT up = header.Paging(0);
  // One test covers both paging cells, and y = 26 divides them into previous and next, as in
  // Paging.
  if (x >= up.left && x < up.right && y >= 2 && y < 50) {
    const WPARAM key = y < 26 ? VK_PRIOR : VK_NEXT;
    // The click becomes a key message to the view itself, so it takes the same path through
    // WndProc and PageTo as the keyboard. Being posted, it is handled after this method returns;
    // the text is cleared at once.
    PostMessageA(Handle(), WM_KEYDOWN, key, 0);
    PostMessageA(Handle(), WM_KEYUP, key, 0);
    RichEdit1->Clear();
  }
}

void TTextForm::Print() { PrintTextLines(TextLines(RichEdit1->Lines()), false); }

void TTextForm::WndProc(TMessage& message) {
  // Only keys sent to the view's own window arrive here; with the focus in the text, PageUp and
  // PageDown scroll it.
  if (message.Msg == WM_KEYDOWN && (message.WParam == VK_PRIOR || message.WParam == VK_NEXT)) {
    PageTo(message.WParam == VK_PRIOR ? -1 : 1);
    return;
  }
  // Esc goes back ("后退        ESC") from the page as from its text.
  if (message.Msg == WM_KEYDOWN && message.WParam == VK_ESCAPE) {
    PostToPage(WM_PAGE_BACK);
    return;
  }
  if (message.Msg == WM_NOTIFY && OpenRichEditLink(RichEdit1, message.LParam)) {
    message.Result = 1;
    return;
  }
  TChildView::WndProc(message);
}

ViewStatement TTextForm::StateWhatItShows() const {
  ViewStatement s;
  s.kind = Attr.kind;
  s.loaded = Loaded;
  s.title = s.actsOn = Attr.instrument;
  s.tab = section_;
  if (indexOf_) s.dataInstrument = *indexOf_;
  s.position = {static_cast<long long>(Attr.instrument.Packed()), position_};
  // HandleAllocated comes first because asking for Handle would create the window if it had none.
  const bool keys = HandleAllocated() && GetFocus() == const_cast<TTextForm*>(this)->Handle();
  // A neighbour equal to the shown instrument means there is nowhere to go, as in a list of one
  // entry, where every step wraps to itself.
  s.canMove[kMovePageUp] = keys && !(Neighbour(-1) == Attr.instrument);
  s.canMove[kMovePageDown] = keys && !(Neighbour(1) == Attr.instrument);
  return s;
}

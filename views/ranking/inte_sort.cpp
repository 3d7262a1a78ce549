// TInteSort: construction, the view protocol, the ranking chain and the
// answer files, layout, keys and the chart it opens.
#include "views/ranking/inte_sort.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "feed/link/normal_clnt.h"
#include "feed/requests/request_operations.h"
#include "foundation/containers/guarded_heap.h"
#include "foundation/windows/own_messages.h"
#include "marketdata/blocks/block_group.h"
#include "shell/entry/block_catalogue.h"
#include "marketdata/custom_messages.h"
#include "marketdata/instruments/markets.h"
#include "shell/frame/main_frame.h"
#include "shell/page/messages.h"
#include "shell/page/mv_cmd_box.h"
#include "shell/view/defaults.h"
#include "shell/view/open_view_request.h"
#include "shell/view/quote_fields.h"
#include "views/quotelist/adj_title.h"
#include "views/quotelist/quote_cell.h"
#include "views/quotelist/ranking_file.h"
#include "views/ranking/ranking_pass.h"

namespace {

constexpr int kNotifyShow = 1;
constexpr int kNotifyHeartbeat = 8;
constexpr int kBeatResort = 1;
constexpr int kViewBackColor = 1;  // COLOR01
constexpr int kLowestFont = 15;
constexpr int kHighestFont = 25;
constexpr int kFontDivisor = 13;
constexpr int kFontWeight = 100;
constexpr BYTE kSwissFamily = 32;
constexpr char kMeasureSample[] = "上证指数";
constexpr int kNameMargin = 4;
constexpr int kFieldLast = 6;
constexpr int kFieldChange = 11;
// Leaves one byte of the entry's name field for the terminating zero.
constexpr int kNameBytes = kEntryNameSize - 1;

// Without a market 0 the class count is 0, so SlotOf can still be called.
int ClassesOfMarket0() {
  const TMarketData* market = MarketAt(0);
  return market ? market->description.classCount : 0;
}

// The slot depends on the current market and class counts, so it is worked out at each call and
// not stored. A negative result means the block is not a ranking block.
int SlotOf(int blockId) { return RankingBlockSlot(blockId, gMarketCount, ClassesOfMarket0()); }

// The name a panel shows for an instrument: bounded by the table's field,
// then cut where no character is split; "" for an unknown instrument.
void EntryName(const STKPTR& s, char* out, int size) {
  // Terminating the output first makes each early return yield "". A name that fills its table
  // field has no closing zero, so it goes through a zeroed copy one byte longer before CutGbk
  // reads it.
  out[0] = 0;
  const TMarketData* market = MarketAt(s.market);
  if (!market || !market->names || s.index >= market->capacity) return;
  const STKNAME& name = market->names[s.index];
  char whole[sizeof name.name + 1] = {};
  std::memcpy(whole, name.name, strnlen(name.name, sizeof name.name));
  CutGbk(whole, kNameBytes, out, size);
}

}  // namespace

TMultiViewChild* TInteSort::Make(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                                 ViewHistory* history) {
  return new TInteSort(page, record, cellData, history);
}

TInteSort::TInteSort(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData, ViewHistory* history)
    : TChildView(page, cellData, history) {
  // Attr must be filled before LoadMembers runs, because BlockId reads the block from it. The kind
  // is then set whatever the record says.
  if (record)
    Attr = record->attr;
  else
    SetViewAttrDefaults(VIEW_KIND_RANKING, &Attr);
  Attr.kind = VIEW_KIND_RANKING;
  if (Attr.blockTabCount == 0) Attr.blockTabCount = 1;
  // Both arrays keep this fixed size for the life of the view, so a change of block needs no new
  // allocation. LoadMembers cuts larger blocks to fit.
  members_ = static_cast<DWORD*>(MemAlloc(sizeof(DWORD) * kRankingMembers));
  keys_ = static_cast<double*>(MemAlloc(sizeof(double) * kRankingMembers));
  LoadMembers();
  // Nine panels whether or not the block exists: every layout, key and
  // paint path counts on them, and a block may come later.
  for (int n = 0; n < kRankingPanels; ++n)
    panels_[n] = std::make_unique<InteSortChild>(this, Handle(), kRankingPanelTable[n].title, n, &Layout);
  // Agrees with the initial SelectedPanel of 0, so the arrow keys have a row to start from.
  panels_[0]->Selection = 0;
  // The cell's own menu, with the linked switch below it.
  PopupMenu1 = MVCPM1;
  auto* line = new TMenuItem(this);
  line->SetCaption("-");
  PopupMenu1->Items()->Add(line);
  NISS1 = new TMenuItem(this);
  NISS1->SetCaption("联动(&S)");
  NISS1->OnClick = [this](TObject*) {
    Linked = !Linked;
    // Switching the link off also clears the frame's menu mark; switching it on leaves that mark
    // alone.
    if (!Linked && gMainFrame)
      if (TMenuItem* frameLink = gMainFrame->MenuItem("N11")) frameLink->SetChecked(false);
  };
  PopupMenu1->Items()->Add(NISS1);
  // This handler takes the menu's OnPopup, so it calls MVCPM1Popup itself before setting the mark
  // of the added item.
  PopupMenu1->OnPopup = [this](TObject*) {
    MVCPM1Popup();
    NISS1->SetChecked(Linked);
  };
  OnResize = [this](TObject*) { FormResize(); };
  OnPaint = [this](TObject*) {
    Canvas()->Brush()->SetColor(static_cast<TColor>(ListColor(kViewBackColor)));
    Canvas()->FillRect(ClientRect());
  };
  if (CmdBox) {
    CmdBox->background = ListColor(kViewBackColor);
    CmdBox->Refresh();
  }
}

TInteSort::~TInteSort() {
  // Panels go first: their windows paint with the font and bitmap in Layout. This class deletes
  // both objects, though a panel creates the bitmap.
  for (auto& panel : panels_) panel.reset();
  MemFree(members_);
  MemFree(keys_);
  if (Layout.font) DeleteObject(Layout.font);
  if (Layout.buffer) DeleteObject(Layout.buffer);
}

// Rebuilds the work list in block order. The count is zeroed first, so a missing block leaves an
// empty list rather than the previous block's members.
void TInteSort::LoadMembers() {
  memberCount_ = 0;
  const BLOCKINFO* block = gBlockGroup ? gBlockGroup->FindBlockById(BlockId()) : nullptr;
  if (!block || !block->members || !members_) return;
  memberCount_ = std::min<int>(block->memberCount, kRankingMembers);
  for (int i = 0; i < memberCount_; ++i) {
    const BLOCKMEMBER& m = block->members[i];
    STKPTR s(m.market, m.cls, m.instrument);
    s.cls = m.cls;
    members_[i] = s.Packed();
  }
}

int TInteSort::Notify(int code, DWORD instrument, int a, LPARAM b) {
  (void)instrument;
  (void)b;
  // The heartbeat starts the whole chain again, which also revives one that stopped because an
  // answer was missing or unreadable.
  if (code == kNotifyHeartbeat && a == kBeatResort)
    RequestRanking();
  else if (code == kNotifyShow && a != BlockId() && SlotOf(a) >= 0)
    SetBlock(a);
  return 1;
}

void TInteSort::LoadContent() { FormResize(); }

void TInteSort::ApplyColors() {
  for (auto& panel : panels_) panel->RedrawWindow();
  Invalidate();
  // Panels ask ListColor at each paint, but the command box holds a copy of its background colour
  // and must be given the new one.
  if (CmdBox) {
    CmdBox->background = ListColor(kViewBackColor);
    CmdBox->Refresh();
  }
}

// A restart sets the awaited kind back to 1, so an answer still on its way for kind 3, say, is
// refused by ReadRankingFile.
void TInteSort::RequestRanking() {
  const int slot = SlotOf(BlockId());
  if (!gNormalClnt || slot < 0) return;
  int market = 0, cls = 0;
  RankingBlockRight(slot, market, cls);
  if (!HasMarketRight(market, cls)) return;
  Ask(1);
}

void TInteSort::Ask(int kind) {
  // Recorded before the request goes out, because ReadRankingFile accepts an answer only if its
  // kind equals this value.
  awaitedKind_ = kind;
  RequestSortData(static_cast<DWORD>(kind), static_cast<DWORD>(RankingSortField(kind)), BlockId(), nullptr,
                  RequestTag, 0);
}

// All checks come before the first change, so a refused block leaves the view as it was. Attr must
// change before LoadMembers, which finds the block through it, and SizeNameColumn needs the new
// members. The panels keep their old entries until answers arrive.
void TInteSort::SetBlock(int blockId) {
  const BLOCKINFO* block = gBlockGroup ? gBlockGroup->FindBlockById(blockId) : nullptr;
  if (!block || !block->members || SlotOf(blockId) < 0) return;
  Attr.blockIds[0] = static_cast<WORD>(blockId);
  LoadMembers();
  SizeNameColumn();
  RequestRanking();
}

void TInteSort::WndProc(TMessage& message) {
  if (OwnMessageFromOtherProgram(message.Msg)) return;
  switch (message.Msg) {
    case WM_SORT_DATA_READY: {
      char path[MAX_PATH + 16];
      if (!RankingAnswerPath(LOWORD(message.WParam), path, sizeof path)) return;
      if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return;
      // LParam carries the kind of the answer. The file is deleted whatever the result, so a
      // refused answer does not stay behind either.
      ReadRankingFile(path, static_cast<int>(message.LParam));
      (void)DeleteFileA(path);  // an answer already read; the next answer replaces it
      return;
    }
    case WM_KEYDOWN:
      // The panel grid acts on the key first and the base class still gets the message. A double
      // click on a panel also arrives here, as VK_RETURN.
      PanelKey(message.WParam);
      TMultiViewChild::WndProc(message);
      return;
    default:
      TMultiViewChild::WndProc(message);
  }
}

int TInteSort::RunViewCommand(int command, LPARAM arg) {
  if (command != kCmdSelectedInstrument) return 0;
  const InteSortChild* panel = Panel(SelectedPanel);
  ISCI entry{};
  // Keys and clicks limit the selection by the visible rows, not by the entries, so the selected
  // row may be empty; GetAt then fails and the command reports 0.
  if (!panel || panel->Selection < 0 || !panel->Entries.GetAt(panel->Selection, entry)) return 0;
  *reinterpret_cast<STKPTR*>(arg) = entry.instrument;
  return 1;
}

// Members and keys must stay paired: FillPanel takes members_[i] and keys_[i] as the entry of rank
// i, for the first `count` places.
void TInteSort::RankPass(bool descending, int count) {
  SortInstrumentsByKey(this, members_, keys_, memberCount_, count, descending ? 1 : 0);
}

// One answer serves one or two panels: keys are read, ranked and copied into the first panel, then
// the same is done in ascending order for the second, if the kind has one. Each refusal returns
// before awaitedKind_ changes, so the chain goes on waiting for that kind until RequestRanking
// starts it anew.
bool TInteSort::ReadRankingFile(const char* path, int kind) {
  // Only the answer the chain waits for: an older chain's file would fill
  // panels with another kind's values.
  if (kind < 1 || kind > kRankingKinds || kind != awaitedKind_) return false;
  const BLOCKINFO* block = gBlockGroup ? gBlockGroup->FindBlockById(BlockId()) : nullptr;
  if (!block || !block->members || !members_ || !keys_) return false;
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // The ranking before this one left the work list in its own order, so it is loaded again in
  // block order before keys are read for it.
  LoadMembers();
  SizeNameColumn();
  // The first member decides the market class used for the whole block. An empty block gives a
  // packed 0 here and ranks nothing.
  const STKPTR first = STKPTR::FromPacked(memberCount_ > 0 ? members_[0] : 0);
  TMarketData* market = MarketAt(first.market);
  const MKCLASS* cls =
      market && first.cls < market->description.classCount ? &market->description.classes[first.cls] : nullptr;
  // At least 20 entries are kept if the block has them, so a view can grow to 20 rows without a
  // new request. With 8 visible rows, a block of 50 members gives 20 entries and a block of 7
  // gives 7.
  const int shown = std::min(memberCount_, std::max(Layout.rowsPerPanel, kMinRankedRows));

  ReadRankingPass(file, kind, false, members_, memberCount_, keys_, cls);
  const int firstPanel = FirstPanelOfKind(kind);
  RankPass(kRankingPanelTable[firstPanel].descending, shown);
  FillPanel(firstPanel, kind, shown);
  const int secondPanel = SecondPanelOfKind(kind);
  if (secondPanel >= 0) {
    // The second panel of kind 1 does not use the file: its keys come from the members' present
    // quotes, with a default key for a member that has none.
    if (kind == 1) {
      LoadMembers();
      for (int i = 0; i < memberCount_; ++i) {
        const STKREAL* quote = MemberQuote(members_[i]);
        keys_[i] = quote ? ChangeOfQuote(*quote, true).key : DefaultKeyOfKind(1, true);
      }
    } else {
      LoadMembers();
      // A rewind that fails reads nothing: the panel shows the members with the keys they had.
      if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0)
        ReadRankingPass(file, kind, true, members_, memberCount_, keys_, cls);
    }
    RankPass(false, shown);
    FillPanel(secondPanel, kind, shown);
  }
  // The file was opened without delete sharing, so it must be closed before WndProc can delete it.
  CloseHandle(file);
  const int next = NextRankingKind(kind);
  // Clearing the awaited kind makes a repeated answer of this kind be refused. Ask sets it again
  // for the next kind; a next kind of 0 ends the chain.
  awaitedKind_ = 0;
  if (gNormalClnt && next != 0) Ask(next);
  return true;
}

void TInteSort::FillPanel(int n, int kind, int count) {
  InteSortChild* panel = Panel(n);
  if (!panel) return;
  panel->Entries.RemoveAll();
  for (int i = 0; i < count; ++i) {
    const STKPTR s = STKPTR::FromPacked(members_[i]);
    ISCI entry{};
    EntryName(s, entry.name, sizeof entry.name);
    double price = 0;
    const STKREAL* quote = MemberQuote(members_[i]);
    // A price below the previous close sets no price flag at all; PriceColorKey reads that absence
    // as a fall.
    if (GetQuoteField(members_[i], kFieldLast, &price) && quote) {
      entry.price = price;
      if (quote->prevClose < quote->last)
        entry.flags = kPriceUp;
      else if (quote->prevClose == quote->last)
        entry.flags = kPriceFlat;
    } else {
      entry.flags = kPriceMissing;
    }
    // For kind 1 the value shown is the quote's own change field, not the ranking key, and its
    // colour flag follows the price flag. A falling price again leaves the value without a flag.
    if (kind == 1) {
      double change = 0;
      entry.value = GetQuoteField(members_[i], kFieldChange, &change) ? change : 0;
      entry.flags |= entry.flags & kPriceUp ? kValueUp : entry.flags & kPriceFlat ? kValueFlat
                     : entry.flags & kPriceMissing                                 ? kValueNeutral
                                                                                   : 0;
    } else {
      entry.value = keys_[i];
      // Kinds 2 and 6 are coloured by the sign of the key, kind 3 is marked as up, and the
      // remaining kinds are neutral.
      entry.flags |= kind == 6 || kind == 2 ? SignFlags(keys_[i]) : kind == 3 ? kValueUp : kValueNeutral;
    }
    entry.instrument = s;
    panel->Entries.Add(entry);
  }
  panel->RedrawWindow();
}

void TInteSort::FormResize() {
  // A resize can come before the window or the panels exist; nothing can be measured or moved
  // then.
  if (!HandleAllocated() || !panels_[0] || !panels_[0]->Handle()) return;
  const int width = ClientWidth();
  const int height = ClientHeight();
  // The font height follows the panel width within 15 to 25. A view 900 wide gives (300 - 4) / 13
  // = 22; one 1200 wide gives 30, which is cut to 25.
  const int h = std::clamp((width / 3 - 4) / kFontDivisor, kLowestFont, kHighestFont);
  if (h != fontHeight_) {
    // The old font can be deleted because Paint selects it out of its device context before it
    // returns.
    if (Layout.font) DeleteObject(Layout.font);
    Layout.font = CreateFontA(h, 0, 0, 0, kFontWeight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, kSwissFamily, "Arial");
    fontHeight_ = h;
    SIZE size{};
    panels_[0]->GetTextExtent(&size, kMeasureSample, nullptr, Layout.font);
    Layout.rowHeight = size.cy + 1;
    sampleWidth_ = size.cx;
    // Forces SizeNameColumn to measure the names again, since the stored widths belong to the old
    // font.
    measuredBlock_ = -1;
  }
  SizeNameColumn();
  // Each of the three panel rows needs one line for its title. With a height of 600 and lines of
  // 20, (600 - 60) / 60 gives 9 rows, which with the title fill the 200 of a panel.
  const int r = std::max(Layout.rowHeight, 1);
  // At least one row: a short view still shows the leader of each panel.
  Layout.rowsPerPanel = std::max((height - 3 * r) / (3 * r), 1);
  // The first layout starts the chain. Later ones ask again only above 20 rows, as fewer are
  // covered by the entries ReadRankingFile keeps.
  if (!laidOut_ || Layout.rowsPerPanel > kMinRankedRows) {
    laidOut_ = true;
    RequestRanking();
  }
  // PanelKey compares the selection with the last row exactly, so the selection must not stay
  // below the visible rows when the view shrinks.
  InteSortChild* selected = Panel(SelectedPanel);
  if (selected && selected->Selection >= Layout.rowsPerPanel) selected->Selection = Layout.rowsPerPanel - 1;
  for (int i = 0; i < kRankingPanels; ++i) {
    // The new size reaches the panel as WM_SIZE, which grows the shared bitmap before the redraw.
    // Pixels left over by the division by 3 show the view's background.
    MoveWindow(panels_[i]->Handle(), (width / 3) * (i % 3), (height / 3) * (i / 3), width / 3, height / 3, FALSE);
    panels_[i]->RedrawWindow();
  }
  Invalidate();
}

void TInteSort::SizeNameColumn() {
  if (!Layout.font || !panels_[0] || !panels_[0]->Handle()) return;
  // A member swapped for another, the count the same, may bring a wider name.
  const DWORD* members = memberCount_ > 0 ? members_ : nullptr;
  // The comparison includes the order, so a list that was only re-sorted is measured again, with
  // the same result.
  const bool sameMembers = members ? std::equal(members, members + memberCount_, measuredMembers_.begin(),
                                                measuredMembers_.end())
                                   : measuredMembers_.empty();
  if (measuredBlock_ != BlockId() || !sameMembers) {
    measuredBlock_ = BlockId();
    measuredMembers_.assign(members, members ? members + memberCount_ : nullptr);
    widestName_ = 0;
    for (int i = 0; i < memberCount_; ++i) {
      char name[kEntryNameSize];
      EntryName(STKPTR::FromPacked(members_[i]), name, sizeof name);
      SIZE size{};
      if (name[0] && panels_[0]->GetTextExtent(&size, name, nullptr, Layout.font))
        widestName_ = std::max<int>(widestName_, size.cx);
    }
  }
  // The widest name of the block, so that names show whole; the numbers keep
  // at least half of a panel, and a name that then still does not fit shows "*".
  const int panelWidth = ClientWidth() / 3;
  // The sample width is a floor that outranks the half-panel limit. With a sample of 80 and a
  // widest name of 150, a panel of 300 gives 146 + 4 = 150, while a panel of 150 gives 80 + 4 =
  // 84.
  Layout.nameWidth = std::max(sampleWidth_, std::min(widestName_, panelWidth / 2 - kNameMargin)) + kNameMargin;
}

// Keeps a single selection across the nine panels: the old panel is set to -1 before SelectedPanel
// moves on. The row is not checked here, so callers must pass one within the visible rows.
void TInteSort::Select(int panel, int row) {
  InteSortChild* old = Panel(SelectedPanel);
  if (old && SelectedPanel != panel) {
    old->Selection = -1;
    old->RedrawWindow();
  }
  SelectedPanel = panel;
  if (InteSortChild* now = Panel(panel)) {
    now->Selection = row;
    now->RedrawWindow();
  }
}

// Panels are numbered row by row, so p % 3 is the column and a step of 3 moves one panel down.
// Movement wraps at the edges: up from the top row of panel 1 goes to the last row of panel 7, and
// right from panel 5 goes to panel 3 at the same row.
void TInteSort::PanelKey(WPARAM key) {
  InteSortChild* panel = Panel(SelectedPanel);
  if (!panel) return;
  const int p = SelectedPanel;
  const int s = panel->Selection;
  const int rows = std::max(Layout.rowsPerPanel, 1);
  switch (key) {
    case VK_UP:
      if (s == 0)
        Select(p <= 2 ? p + 6 : p - 3, rows - 1);
      else
        Select(p, s - 1);
      break;
    case VK_DOWN:
      if (s == rows - 1)
        Select(p >= 6 ? p - 6 : p + 3, 0);
      else
        Select(p, s + 1);
      break;
    case VK_LEFT:
      Select(p % 3 == 0 ? p + 2 : p - 1, s);
      break;
    case VK_RIGHT:
      Select((p + 1) % 3 == 0 ? p - 2 : p + 1, s);
      break;
    case VK_RETURN:
      if (s >= 0 && panel->Entries.GetCount() > s) OpenChart();
      break;
    case VK_ESCAPE:
      PostToPage(WM_PAGE_BACK);
      break;
    default:
      break;
  }
}

void TInteSort::PanelClicked(InteSortChild* panel, int y) {
  Activate();
  const int r = std::max(Layout.rowHeight, 1);
  // The title line takes the first r pixels and counts as row 0. With r = 20, y = 45 gives 45 / 20
  // - 1 = 1; a click below the last row selects the last row.
  const int row = y < r ? 0 : std::min(y / r - 1, std::max(Layout.rowsPerPanel, 1) - 1);
  Select(panel->Number, row);
}

void TInteSort::OpenChart() {
  const InteSortChild* panel = Panel(SelectedPanel);
  ISCI entry{};
  if (!panel || panel->Selection < 0 || !panel->Entries.GetAt(panel->Selection, entry)) return;
  ViewRecord record;
  // The checked state of this menu item decides between the trend and the K-line chart; without a
  // main frame it is the K-line.
  const bool trendFirst = gMainFrame && gMainFrame->MenuItem94 && gMainFrame->MenuItem94->Checked();
  SetViewAttrDefaults(trendFirst ? VIEW_KIND_TREND : VIEW_KIND_KLINE, &record.attr);
  record.attr.instrument = entry.instrument;
  record.attr.currentBlock = static_cast<DWORD>(BlockId());
  // A copy travels with the message, so nothing here must outlive it.
  PostOpenView(record);
}

// TReport: the context menu and the commands on the selected row.
#include <algorithm>
#include <cstring>

#include "marketdata/blocks/block_group.h"
#include "shell/entry/block_catalogue.h"
#include "marketdata/custom_messages.h"
#include "marketdata/hotkey_table.h"
#include "shell/dialogs/modal_flag.h"
#include "shell/dialogs/quote_option_dlg.h"
#include "shell/dialogs/shell_box.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/window/service_standins.h"
#include "shell/page/messages.h"
#include "shell/page/views.h"
#include "shell/view/defaults.h"
#include "shell/view/open_view_request.h"
#include "views/quotelist/adj_title.h"
#include "views/quotelist/column_schemes.h"
#include "views/quotelist/hidden_codes.h"
#include "views/quotelist/report.h"

namespace {

// The code NotifyViews gets after a user block gained or lost a member, along with the packed
// instrument and the block id.
constexpr int kNotifyBlockChanged = 10;
// The three wheel values are item indexes of XPComboBox2 in the options dialog. O1Click converts
// them to and from the option bits, so they must keep the order of the combo's items.
constexpr int kWheelLine = 0;
constexpr int kWheelPage = 1;
constexpr int kWheelInstrument = 2;
// Hot-key rows of the captions.
constexpr int kRowNews = 43;
// These rows index gHotKeyTable directly, so a change in the table's order must be followed here
// or the menu shows another command's key.
constexpr int kRowAddBlock = 62;
constexpr int kRowCloseBlock = 63;
constexpr int kRowAddToBlock = 64;
constexpr int kRowAlarm = 80;
constexpr char kHiddenNotSaved[] = "隐藏品种文件无法写入，隐藏的品种没有保存。  ";
constexpr char kHiddenNotShown[] = "隐藏品种文件无法写入，隐藏的品种未能恢复显示。  ";

// Appends the item to parent and returns it. Without a click function OnClick stays unset, as for
// separators and for parents of submenus.
TMenuItem* Item(TComponent* owner, TMenuItem* parent, const char* caption, std::function<void()> click = {}) {
  auto* item = new TMenuItem(owner);
  item->SetCaption(caption);
  if (click) item->OnClick = [click](TObject*) { click(); };
  parent->Add(item);
  return item;
}

// The format must hold exactly one %s, which takes the key's text. A row with no key text leaves
// the caption ending in blanks, and anything beyond 95 bytes is cut.
std::string HotkeyCaption(const char* format, int row) {
  char key[64] = {};
  GetHotkeyText(gHotKeyTable[row], key, sizeof key);
  char text[96];
  std::snprintf(text, sizeof text, format, key);
  return text;
}

}  // namespace

// Items whose caption, visibility, check or submenu changes later are kept in members; the rest
// live only in the menu.
void TReport::BuildMenu() {
  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->OnPopup = [this](TObject*) { PopupMenu1Popup(); };
  TMenuItem* root = PopupMenu1->Items();
  TMenuItem* P1 = Item(this, root, "变换画面(&P)");
  Item(this, P1, "闪电图(&T)", [this] { PostToPage(WM_PAGE_SHOW_TICK); });
  Item(this, P1, "分时图(&M)", [this] { PostToPage(WM_PAGE_SHOW_MINUTE); });
  Item(this, P1, "K线图(&K)", [this] { PostToPage(WM_PAGE_SHOW_KLINE); });
  Item(this, P1, "-");
  N6 = Item(this, P1, "新闻资讯      F9", [this] { PostToPage(WM_PAGE_SHOW_NEWS); });
  Item(this, root, "-");
  N1 = Item(this, root, "添加板块      Ctrl+M", [this] { N1Click(); });
  N3 = Item(this, root, "关闭板块      Ctrl+C", [this] { N3Click(); });
  // The missing-editor test comes before gInModal is raised, so an early return cannot leave the
  // flag set.
  Item(this, root, "板块设置(&B)", [this] {
    if (!gRunBlockEditor) return;
    gInModal = 1;
    gRunBlockEditor(gMainFrame ? static_cast<TComponent*>(gMainFrame) : this);
    gInModal = 0;
  });
  Item(this, root, "-");
  // Has no click handler: PopupMenu1Popup fills it with one entry per user block each time the
  // menu opens.
  A1 = Item(this, root, "加入自选      Ctrl+Z");
  N8 = Item(this, root, "加入预警(&A)", [this] { N8Click(); });
  N9 = Item(this, root, "删除(&D)", [this] { N9Click(); });
  H1 = Item(this, root, "隐藏(&H)", [this] { H1Click(); });
  W1 = Item(this, root, "取消隐藏(&W)", [this] { W1Click(); });
  Item(this, root, "-");
  Item(this, root, "编辑栏目(&E)", [this] { N10Click(); });
  NSync = Item(this, root, "联动(&S)", [this] {
    Linked = !Linked;
    NSync->SetChecked(Linked);
  });
  NSync->SetVisible(false);
  Item(this, root, "打印(&P)", [this] { Print(); });
  Item(this, root, "-");
  Item(this, root, "属性(&O)", [this] { O1Click(); });
}

// N6 stands for the whole menu: while it is null BuildMenu has not run and the other items are
// null too. The base class is called in either case.
void TReport::UpdateHotkeyCaptions() {
  if (N6) {
    N6->SetCaption(HotkeyCaption("新闻资讯      %s", kRowNews).c_str());
    N1->SetCaption(HotkeyCaption("添加板块      %s", kRowAddBlock).c_str());
    N3->SetCaption(HotkeyCaption("关闭板块      %s", kRowCloseBlock).c_str());
    A1->SetCaption(HotkeyCaption("加入自选      %s", kRowAddToBlock).c_str());
    char key[64] = {};
    GetHotkeyText(gHotKeyTable[kRowAlarm], key, sizeof key);
    // Without a key the alarm falls back to its menu letter, instead of showing trailing blanks
    // like the captions above.
    N8->SetCaption(key[0] ? HotkeyCaption("加入预警      %s", kRowAlarm).c_str() : "加入预警(&A)");
  }
  TChildView::UpdateHotkeyCaptions();
}

// Rebuilds the block submenu from gBlocks on each opening, so added, removed or renamed blocks
// show up, then sets the other items to suit the shown block.
void TReport::PopupMenu1Popup() {
  A1->Clear();
  for (int i = 0; i < gBlockCount && i < kMaxBlocks; ++i) {
    const BLOCKINFO& block = gBlocks[i];
    if (!block.inUse || block.origin != kBlockUser) continue;
    char name[kBlockNameSize + 1] = {};
    // Copies at most kBlockNameSize - 1 bytes into a zeroed buffer, so the name is terminated even
    // when the block's own field is full.
    std::memcpy(name, block.name, strnlen(block.name, kBlockNameSize - 1));
    // The handler captures the id and not the block's address or index; AddRowToBlock looks the
    // block up again at the click.
    const int id = block.blockId;
    Item(this, A1, name, [this, id] { AddRowToBlock(id); });
  }
  N3->SetEnabled(TabCount > 1);
  // Deleting a row is offered for user blocks, hiding and unhiding for the others. With no block
  // loaded all three items disappear.
  const bool user = CurrentBlock && CurrentBlock->origin > kBlockPreset;
  N9->SetVisible(user);
  H1->SetVisible(CurrentBlock && !user);
  W1->SetVisible(CurrentBlock && !user);
  NSync->SetChecked(Linked);
}

// Opens a chart for the selected row and hands it the whole list in its present order, so the
// chart can step through the same instruments. Does nothing while the selected tab differs from
// ActiveTab, or on the header row or an empty row.
void TReport::OpenChart() {
  const int row = DrawGrid1->Row();
  if (Tabs->TabIndex() != ActiveTab || row < 1 || row > RowCount) return;
  SetInstrumentFromRow();
  ViewRecord record;
  const bool trendFirst = gMainFrame && gMainFrame->MenuItem94 && gMainFrame->MenuItem94->Checked();
  SetViewAttrDefaults(trendFirst ? VIEW_KIND_TREND : VIEW_KIND_KLINE, &record.attr);
  record.attr.instrument = Attr.instrument;
  record.attr.currentBlock = Attr.currentBlock;
  auto navigation = std::make_shared<NavigationList>();
  navigation->instruments.reserve(RowCount);
  for (int i = 0; i < RowCount; ++i) navigation->instruments.push_back(STKPTR(Rows[i].market, Rows[i].cls, Rows[i].index));
  record.navigation = navigation;
  // Grid rows count from 1 because row 0 is the header, while navigation positions count from 0:
  // grid row 3 is position 2.
  record.attr.SetNavigationPosition(row - 1);
  // A copy travels with the message: the list may change before the frame takes it.
  PostOpenView(record);
}

// Adds the selected row's instrument to another block; the block is saved only when AddBlockMember
// reports success.
void TReport::AddRowToBlock(int blockId) {
  const int row = DrawGrid1->Row();
  if (row < 1 || row > RowCount || !gBlockGroup) return;
  BLOCKINFO* block = gBlockGroup->FindBlockById(blockId);
  if (!block || !block->members) return;
  const STKITEM& item = Rows[row - 1];
  if (AddBlockMember(*block, item.market, item.cls, item.index)) (void)gBlockGroup->SaveUserBlocks();  // tells the user itself
  if (gMainFrame) gMainFrame->NotifyViews(kNotifyBlockChanged, STKPTR(item.market, item.cls, item.index).Packed(), blockId, 0);
}

void TReport::N8Click() {
  // The alarm is for the selected row's instrument; without rows there is none.
  if (gRunAddAlarm && RowCount > 0) gRunAddAlarm(this, Attr.instrument);
}

void TReport::N9Click() {
  const int row = DrawGrid1->Row();
  if (!CurrentBlock || CurrentBlock->origin != kBlockUser || row < 1 || row > RowCount ||
      row > CurrentBlock->memberCount || !gBlockGroup)
    return;
  const STKITEM item = Rows[row - 1];
  BLOCKINFO& block = *CurrentBlock;
  // The list may be sorted, so the grid row does not give the place in the block; the member is
  // searched for by market and index.
  const int at = BlockMemberIndex(block, item.market, item.index);
  if (at < 0) return;
  // Closes the gap: with 5 members and at = 1, the 3 members at 2 to 4 move to 1 to 3.
  std::memmove(&block.members[at], &block.members[at + 1], sizeof(BLOCKMEMBER) * (block.memberCount - at - 1));
  --block.memberCount;
  // Order numbers must run from 0 without gaps, so they are rewritten after the removal.
  for (int i = 0; i < block.memberCount; ++i) block.members[i].order = static_cast<WORD>(i);
  (void)gBlockGroup->SaveUserBlocks();  // tells the user itself; the blocks stay changed in memory
  // Every list of the block reloads it (this one too), so none keeps showing
  // the instrument that left it.
  if (gMainFrame)
    gMainFrame->NotifyViews(kNotifyBlockChanged, STKPTR(item.market, item.cls, item.index).Packed(), block.blockId, 0);
  else
    ReloadShownBlock();
  // RowCount is read after the reload. The selection goes to the row above the deleted one:
  // deleting row 5 of 5 selects row 4, and deleting row 1 stays on row 1.
  const int next = std::max(1, std::min(row - 1, RowCount));
  DrawGrid1->SetRow(next);
  SetInstrumentFromRow();
  DrawGrid1->Invalidate();
}

// Records the code under the block's name and takes the row out of this list directly, without a
// reload, so the other rows keep their order. Only the page's other lists of the block load again.
void TReport::H1Click() {
  const int row = DrawGrid1->Row();
  if (!CurrentBlock || CurrentBlock->origin >= kBlockUser || row < 1 || row > RowCount) return;
  // A row without a code cannot be recorded, but it still leaves the list.
  const char* code = RowCode(Rows[row - 1]);
  const bool notSaved = code && AddHiddenCode(CurrentBlock->name, code) == HideOutcome::kNotWritten;
  // With 10 rows and row 4 selected, the 6 items at Rows[4] to Rows[9] move down by one. For the
  // last row the count is 0 and nothing moves.
  std::memmove(&Rows[row - 1], &Rows[row], sizeof(STKITEM) * (RowCount - row));
  --RowCount;
  SetGridRows();
  // The same row number now holds the instrument that followed; after hiding the last row the
  // selection steps up to the new last one.
  DrawGrid1->SetRow(std::max(1, std::min(row, RowCount)));
  SetInstrumentFromRow();
  UpdateVertScrollBar();
  DrawGrid1->Invalidate();
  ReloadOtherListsOfBlock();
  // The row stays out of this list until the block loads again.
  if (notSaved) ShellBox(kHiddenNotSaved, "错误", MB_OK | MB_ICONERROR);
}

// With no tab selected (a negative index) the block of ActiveTab is loaded instead.
void TReport::ReloadShownBlock() { TabsChange(Tabs->TabIndex() >= 0 ? Tabs->TabIndex() : ActiveTab); }

void TReport::ReloadOtherListsOfBlock() {
  ForPageViews(Page, [this](TMultiViewChild& view) {
    auto* list = dynamic_cast<TReport*>(&view);
    // Lists are matched by the address of their block, so two lists match only when they show the
    // same BLOCKINFO entry.
    if (!list || list == this || list->CurrentBlock != CurrentBlock) return;
    list->ReloadShownBlock();
  });
}

void TReport::W1Click() {
  if (!CurrentBlock || CurrentBlock->origin >= kBlockUser) return;
  const bool cleared = ClearHiddenCodes(CurrentBlock->name);
  ReloadShownBlock();
  ReloadOtherListsOfBlock();
  // The message waits until the lists have reloaded, so the box does not hold up their refresh.
  if (!cleared) ShellBox(kHiddenNotShown, "错误", MB_OK | MB_ICONERROR);
}

void TReport::O1Click() {
  struct Wheel : QuoteOptionsOpener {
    explicit Wheel(TReport& list) : list_(list) {}
    void Fill(TQuoteOptionDlg& d) override {
      d.Instrument = list_.Attr.instrument;
      d.GroupBox1->SetVisible(false);
      d.GroupBox2->SetVisible(false);
      d.ShowOnlyPage(d.Panel2);
      const DWORD options = list_.Attr.displayOptions;
      // If both option bits are set, the instrument choice wins over the page choice.
      d.XPComboBox2->SetItemIndex(options & kOptionWheelInstrument ? kWheelInstrument
                                  : options & kOptionWheelPage   ? kWheelPage
                                                                 : kWheelLine);
    }
    void Apply(TQuoteOptionDlg& d) override {
      DWORD& options = list_.Attr.displayOptions;
      // Both bits are cleared first, so at most one is set afterwards. Scrolling by line has no
      // bit of its own: it is the state with neither set.
      options &= ~(kOptionWheelPage | kOptionWheelInstrument);
      if (d.XPComboBox2->ItemIndex() == kWheelPage) options |= kOptionWheelPage;
      if (d.XPComboBox2->ItemIndex() == kWheelInstrument) options |= kOptionWheelInstrument;
    }
    TReport& list_;
  } wheel(*this);
  RunQuoteOptions(wheel, gMainFrameWnd);
}


void TReport::N10Click() {
  // The editor is given the scheme of the block now shown.
  const int scheme = SchemeForBlock(CurrentBlock);
  gInModal = 1;
  const bool changed = RunColumnEditor(this, scheme);
  gInModal = 0;
  if (!changed) return;
  // Every scheme may have changed, and each is every list's of its blocks.
  LayOutListsOfScheme(Page, -1);
  // Follows the layout, so the rows load against the new columns.
  ReloadShownBlock();
}

/*
 * Shows news headlines by type and branch, searches them, and opens an item's text in place of the
 * list. Choosing a type sets viewType_, rebuilds the branch tabs and refills the list; choosing a
 * branch only refills it. Rows carry the news id in their object slot, which is how opening a row
 * finds its item in gNewsIndex. A text missing on disk is requested, and bodyFile_ then names the
 * awaited file so that Shows can recognise the reply. All open views share the type table and are
 * rebuilt together when the user changes the enabled types.
 */
#include "views/info/news_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "marketdata/not_saved_notice.h"
#include "platform/vcl/controls/other_programs.h"
#include "feed/link/normal_clnt.h"
#include "feed/realtime/realtime_records.h"
#include "feed/requests/request_operations.h"
#include "formula/language/gbk_cut.h"
#include "marketdata/custom_messages.h"
#include "marketdata/theme.h"
#include "shell/dialogs/modal_flag.h"
#include "shell/dialogs/modal_showing.h"
#include "shell/entry/user_files.h"
#include "shell/frame/bars/news_line.h"
#include "shell/page/messages.h"
#include "shell/page/mv_cmd_box.h"
#include "shell/view/defaults.h"
#include "views/info/news_type_picker.h"
#include "views/info/news_types.h"
#include "views/info/text_kit.h"

namespace {

constexpr int kTopPanelHeight = 49;
constexpr int kTypeStripHeight = 16;
constexpr int kBranchStripHeight = 31;
constexpr int kSearchPanelWidth = 160;
constexpr int kMaxTypeTabs = 128;
// Counts the branches taken from the record; the tab for all branches comes on top of these.
constexpr int kMaxBranchTabs = 129;
constexpr int kHistoryValueSize = 64;
constexpr int kPageCycle = 0;
constexpr int kHeartbeat = 8;
constexpr int kZoom = 15;
constexpr char kReadMark[] = "★";
constexpr char kMruSection[] = "MRU";
constexpr int kColorBackground = 26;  // COLOR27
constexpr int kColorListText = 27;    // COLOR28
constexpr int kColorBodyText = 45;    // COLOR46

TColor Colour(int entry) { return static_cast<TColor>(gColorTable[entry]); }

// The views now alive: the constructor adds each one and the destructor removes it, so TypesChosen
// can reach them all. The static sits inside the function so that it is built at first use.
std::vector<TMsgForm*>& LiveViews() {
  static std::vector<TMsgForm*> views;
  return views;
}

// One value for all news views, handed to IsSecondClick at each left press in a text.
DWORD LastBodyClick = 0;

// Overwrites the first two bytes in place, so the line keeps its length and the rest of it does
// not shift. A text shorter than two bytes is left alone, as is one already marked.
void MarkRead(char* text) {
  if (std::strncmp(text, kReadMark, 2) != 0 && text[0] && text[1]) std::memcpy(text, kReadMark, 2);
}

}  // namespace

const std::vector<TMsgForm*>& TMsgForm::Views() { return LiveViews(); }

TMsgForm::TMsgForm(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData, ViewHistory* history)
    : TChildView(page, cellData, history), buffer_(kNewsBufferItems) {
  // Other programs may select a news type and item.
  TakeFromOtherPrograms(this, [](UINT msg, WPARAM) { return msg == WM_NEWS_SELECT; });
  if (record) {
    Attr = record->attr;
  } else {
    SetViewAttrDefaults(VIEW_KIND_NEWS, &Attr);
  }
  // Set after either branch, so the kind is right whatever the record held.
  Attr.kind = VIEW_KIND_NEWS;
  Panel1 = new TPanel(this);
  Panel1->SetParent(this);
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(kTopPanelHeight);
  Panel1->SetBevelOuter(bvNone);
  SearchPageTab = new TZTPageTab(this);
  SearchPageTab->SetParent(Panel1);
  SearchPageTab->SetAlign(alTop);
  SearchPageTab->SetHeight(kTypeStripHeight);
  SearchPageTab->Font()->SetName("宋体");
  SearchPageTab->OnTitleChange = [this](TObject*, int tab) { SearchPageTabChange(tab); };
  TypeMenu = new TPopupMenu(this);
  AddMenuItem(TypeMenu, "新闻类型(&T)", [this] { NSelTypesClick(); });
  SearchPageTab->PopupMenu = TypeMenu;
  Panel2 = new TPanel(this);
  Panel2->SetParent(Panel1);
  Panel2->SetAlign(alRight);
  Panel2->SetWidth(kSearchPanelWidth);
  Panel2->SetBevelOuter(bvNone);
  BranchPageTab = new TZTPageTab(this);
  BranchPageTab->SetParent(Panel1);
  BranchPageTab->SetAlign(alClient);
  BranchPageTab->Font()->SetName("黑体");
  BranchPageTab->Font()->SetStyle(fsBold);
  BranchPageTab->SetSlope(0);
  BranchPageTab->OnTitleChange = [this](TObject*, int tab) { BranchPageTabTitleChange(tab); };
  ComboBox1 = new TXPComboBox(this);
  ComboBox1->SetParent(Panel2);
  ComboBox1->SetBounds(2, 5, 104, 21);
  ComboBox1->SetDropDownCount(kNewsSearchHistory);
  // The flag stays 1 while the search box has the focus and is cleared by OnExit.
  ComboBox1->OnEnter = [](TObject*) { gInModal = 1; };
  ComboBox1->OnClick = [this](TObject*) {
    gInModal = 1;
    Activate();
    // Set a second time because a focus change during Activate would run OnExit and clear the
    // flag.
    gInModal = 1;
  };
  ComboBox1->OnExit = [](TObject*) { gInModal = 0; };
  ComboBox1->OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
    if (key == VK_RETURN) XPButton1Click();
  };
  XPButton1 = new TXPButton(this);
  XPButton1->SetParent(Panel2);
  XPButton1->SetBounds(110, 5, 46, 21);
  XPButton1->SetCaption("查找");
  XPButton1->OnClick = [this](TObject*) { XPButton1Click(); };

  BodyMenu = new TPopupMenu(this);
  AddMenuItem(BodyMenu, "后退        ESC", [this] { N8Click(); });
  AddMenuItem(BodyMenu, "-", nullptr);
  AddMenuItem(BodyMenu, "复制(&C)", [this] { N3Click(); });
  AddMenuItem(BodyMenu, "另存为(&A)", [this] { N4Click(); });
  AddMenuItem(BodyMenu, "-", nullptr);
  AddMenuItem(BodyMenu, "打印(&P)", [this] { Print(); });
  ListMenu = new TPopupMenu(this);
  AddMenuItem(ListMenu, "后退        ESC", [this] { PostToPage(WM_PAGE_BACK); });
  AddMenuItem(ListMenu, "-", nullptr);
  AddMenuItem(ListMenu, "打印(&P)", [this] { Print(); });
  PopupMenu = ListMenu;

  NewsList = new TListBox(this);
  NewsList->SetParent(this);
  NewsList->SetAlign(alClient);
  NewsList->SetStyle(lbOwnerDrawFixed);
  NewsList->PopupMenu = ListMenu;
  NewsList->OnDblClick = [this](TObject*) { NewsListDblClick(); };
  NewsList->OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
    if (key == VK_RETURN) NewsListDblClick();
    else if (key == VK_ESCAPE) PostToPage(WM_PAGE_BACK);
  };
  NewsList->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { Activate(); };
  RichEdit1 = new TXPRichEdit(this);
  RichEdit1->SetParent(this);
  RichEdit1->SetAlign(alClient);
  RichEdit1->SetReadOnly(true);
  RichEdit1->SetScrollBars(ssVertical);
  // The list and the text both fill the client area, so one of them is hidden while the other
  // shows; ShowList and ShowNewsText switch the two.
  RichEdit1->SetVisible(false);
  RichEdit1->PopupMenu = BodyMenu;
  RichEdit1->OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
    if (key == VK_ESCAPE || key == VK_RETURN) {
      ShowList();
      NewsList->SetFocus();
    }
  };
  RichEdit1->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int, int) {
    Activate();
    // A second left press in the text goes back to the list, mirroring the double click that
    // opened it.
    if (button == mbLeft && IsSecondClick(LastBodyClick, GetTickCount())) N8Click();
  };
  // The focus goes to whichever of the two is visible, so that keys reach the list or the text the
  // user sees.
  OnActivate = [this](TObject*) {
    if (NewsList->Visible()) NewsList->SetFocus();
    else RichEdit1->SetFocus();
  };
  LiveViews().push_back(this);
  // The table serves only the branch tabs and the branch filter; BuildTypeTabs reads names and
  // mask from the file. The list stays empty until LoadContent selects the first tab.
  EnsureNewsTypeTable();
  BuildTypeTabs();
  ApplyColors();
  LoadSearchHistory();
  UpdateHotkeyCaptions();
}

// Without this, TypesChosen would later call into a destroyed view.
TMsgForm::~TMsgForm() {
  auto& views = LiveViews();
  views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

TMultiViewChild* CreateNewsView(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                                ViewHistory* history) {
  return new TMsgForm(page, record, cellData, history);
}

// The object slot holds a number, not a pointer, and must never be dereferenced or freed. It is a
// news id for a headline, or NEWS_ROW_DAY or NEWS_ROW_MORE for the other rows; a row out of range
// gives 0.
int TMsgForm::RowValue(int row) const {
  if (row < 0 || row >= NewsList->Count()) return 0;
  return static_cast<int>(reinterpret_cast<intptr_t>(NewsList->Items()->Objects(row)));
}

void TMsgForm::AddRow(const char* text, int value) {
  NewsList->Items()->AddObject(text, reinterpret_cast<TObject*>(static_cast<intptr_t>(value)));
}

void TMsgForm::ShowList() {
  RichEdit1->SetVisible(false);
  NewsList->SetVisible(true);
}

void TMsgForm::LoadContent() {
  TurnOnLinks(RichEdit1);
  if (NewsList->CanFocus()) NewsList->SetFocus();
  // Selecting the first tab does the whole filling: type 0, its branch tabs and the headlines.
  SearchPageTabChange(0);
}

int TMsgForm::Notify(int code, DWORD, int a, LPARAM) {
  if (code == kHeartbeat && a == kPageCycle) {
    // The page cycle scrolls an open text by one page, by posting it a Page Down key; a view that
    // shows its list ignores the beat.
    if (BodyShown()) PostMessageA(RichEdit1->Handle(), WM_KEYDOWN, VK_NEXT, 0);
  } else if (code == kZoom) {
    // Only the sign of a counts: 3 enlarges by one step, just as 1 does. At either limit the
    // request is dropped.
    if ((a > 0 && FontStep < kFontStepMax) || (a < 0 && FontStep > kFontStepMin)) StepFontBy(a > 0 ? 1 : -1);
  }
  return 0;
}

void TMsgForm::StepFontBy(int delta) {
  FontStep += delta;
  RichEdit1->Font()->SetSize(StepFontSize(FontStep));
  NewsList->Font()->SetSize(StepFontSize(FontStep));
  // Rows of an owner-drawn list with fixed height do not follow the font, so the height is set
  // anew with each font change.
  NewsList->SetItemHeight(TextHeightOf(NewsList->Font(), "证") + 12);
}

void TMsgForm::ApplyColors() {
  const int points = StepFontSize(FontStep);
  RichEdit1->SetColor(Colour(kColorBackground));
  ApplyThemeFont(RichEdit1->Font(), points, Colour(kColorBodyText));
  NewsList->SetColor(Colour(kColorBackground));
  ApplyThemeFont(NewsList->Font(), points, Colour(kColorListText));
  // The product is cut to a whole number: a text height of 16 gives 28.8 and so rows of 28.
  NewsList->SetItemHeight(static_cast<int>(TextHeightOf(NewsList->Font(), "啊") * 1.8));
  Panel1->SetColor(Colour(kColorBackground));
  Panel2->SetColor(Colour(kColorBackground));
  SearchPageTab->SetColor(Colour(kColorBackground));
  SearchPageTab->SetActiveButtonColor(Colour(56));
  SearchPageTab->SetActiveFontColor(Colour(57));
  SearchPageTab->SetArrowColor(Colour(56));
  SearchPageTab->SetButtonColor(Colour(57));
  SearchPageTab->SetFontColor(Colour(56));
  BranchPageTab->SetColor(Colour(kColorBackground));
  BranchPageTab->SetActiveButtonColor(Colour(kColorBackground));
  BranchPageTab->SetActiveFontColor(Colour(58));
  BranchPageTab->SetArrowColor(Colour(59));
  BranchPageTab->SetBorderColor(Colour(kColorBackground));
  BranchPageTab->SetButtonColor(Colour(kColorBackground));
  BranchPageTab->SetFontColor(Colour(59));
  if (CmdBox) {
    CmdBox->background = gColorTable[kColorBackground];
    CmdBox->Refresh();
  }
}

// typeTabIds_ runs parallel to the tabs, and tab 0 stands for type 0, all types. Tabs are limited
// to 128 with that one included: if types 1 to 127 are all enabled and named, the strip is full
// and type 128 gets no tab.
void TMsgForm::BuildTypeTabs() {
  SearchPageTab->ClearTitle();
  typeTabIds_.clear();
  SearchPageTab->AddTitle(kNewsAllTypes);
  typeTabIds_.push_back(0);
  const NewsFilterMask filter = ReadNewsTypeFilter();
  for (int type = 1; type <= kNewsTypeCount && typeTabIds_.size() < kMaxTypeTabs; ++type) {
    if (!filter.Has(type)) continue;
    const std::string name = NewsTypeName(type);
    if (name.empty()) continue;
    SearchPageTab->AddTitle(name.c_str());
    typeTabIds_.push_back(type);
  }
}

// Tab 0 is "all branches" and tab n is branch n - 1 of the record. A type without a record, such
// as type 0 or 128, gets tab 0 alone.
void TMsgForm::BuildBranchTabs(int type) {
  TStringList titles;
  titles.Add(kNewsAllBranches);
  if (const cls_msg_search* record = FindNewsType(type)) {
    for (size_t i = 0; i < record->branches.size() && i < kMaxBranchTabs; ++i)
      titles.Add(record->branches[i].name.c_str());
  }
  BranchPageTab->SetTitles(&titles);
}

// Null means that no branch filter applies: tab 0, a type without a record, or a tab beyond the
// branches. The pointer leads into gNewsTypeTable and is good only until the table is reloaded.
const cls_msg_branch* TMsgForm::CurrentBranch() const {
  const cls_msg_search* record = FindNewsType(static_cast<int>(viewType_));
  if (!record || branchTab_ <= 0 || branchTab_ > static_cast<int>(record->branches.size())) return nullptr;
  return &record->branches[branchTab_ - 1];
}

void TMsgForm::SearchPageTabChange(int tab) {
  Activate();
  NewsList->Clear();
  ShowList();
  if (NewsList->CanFocus()) NewsList->SetFocus();
  // A tab out of range falls back to type 0.
  viewType_ = tab >= 0 && tab < static_cast<int>(typeTabIds_.size()) ? static_cast<DWORD>(typeTabIds_[tab]) : 0;
  branchTab_ = 0;
  BuildBranchTabs(static_cast<int>(viewType_));
  // Called directly so that the list is filled for the new type with its branch tab back at 0.
  BranchPageTabTitleChange(0);
}

void TMsgForm::BranchPageTabTitleChange(int tab) {
  branchTab_ = tab;
  FillNewsList();
}

// Adds the first `copied` items of buffer_ that pass the rights check and `keep`. The buffer is
// walked from its end, where the newest items lie, so the newest headline becomes the top row.
template <typename Keep>
void TMsgForm::AddHeadlineRows(int copied, Keep keep) {
  int lastDay = -1;
  for (int i = copied - 1; i >= 0; --i) {
    const NEWSITEM& item = buffer_[i];
    // Bit 0 is the read flag and the bits above it are the type: 7 means type 3, already read.
    const DWORD type = item.typeAndRead >> 1;
    if (gNormalClnt && gNewsRightCheck && !gNewsRightCheck(type)) continue;
    if (!keep(item)) continue;
    // An item without a readable date neither starts a day nor ends one.
    const NewsTime shown = NewsItemTime(item.dateTime);
    const int day = static_cast<int>(PackDay(shown.t));
    // The separator names the day of the rows below it. Two items of 3/5 and one of 3/4 give two
    // rows, the line "3/4" and one row; the topmost day gets no separator, because lastDay is
    // still -1.
    if (shown.hasDate && lastDay >= 0 && day != lastDay) {
      char separator[64];
      std::snprintf(separator, sizeof separator, "               --- %u/%u ---", PackMonth(shown.t), PackDay(shown.t));
      AddRow(separator, NEWS_ROW_DAY);
    }
    if (shown.hasDate) lastDay = day;
    char line[kNewsLineSize];
    FormatNewsLine(item, line);
    if (item.typeAndRead & 1) MarkRead(line);
    AddRow(line, static_cast<int>(item.id));
  }
}

void TMsgForm::FillNewsList() {
  Activate();
  NewsList->Clear();
  searching_ = false;
  ShowList();
  if (gNewsIndex.fetching) {
    // The row has the value NEWS_ROW_MORE, but opening it does nothing as long as the fetch runs.
    AddRow(kNewsFetchingRow, NEWS_ROW_MORE);
  } else {
    const int copied = gNewsIndex.GetLatest(static_cast<int>(viewType_), buffer_.data(), kNewsBufferItems);
    const cls_msg_branch* branch = CurrentBranch();
    AddHeadlineRows(copied, [branch](const NEWSITEM& item) {
      // One byte longer than the title field and zeroed, so a title that fills the whole field
      // still ends in a null.
      char title[kNewsTitleSize + 1] = {};
      std::memcpy(title, item.title, kNewsTitleSize);
      return !branch || branch->Matches(title);
    });
    AddRow(kNewsMoreRow, NEWS_ROW_MORE);
  }
  if (NewsList->CanFocus()) NewsList->SetFocus();
}

// Keeps the row number, not the headline: after new items arrive, the same row may hold another
// one. FillNewsList leaves at least one row, so falling back to row 0 is possible.
void TMsgForm::RefreshNewsList() {
  const int row = NewsList->ItemIndex();
  FillNewsList();
  NewsList->SetItemIndex(row < 0 || row >= NewsList->Count() ? 0 : row);
}

// Opens the current row; Enter and WM_NEWS_SELECT come here too. A day separator does nothing, the
// "more" row asks for older headlines, and any other value is taken as a news id.
void TMsgForm::NewsListDblClick() {
  const int row = NewsList->ItemIndex();
  if (gNewsIndex.fetching || row < 0) return;
  const int value = RowValue(row);
  if (value == NEWS_ROW_DAY) return;
  if (value == NEWS_ROW_MORE) {
    // No request goes out once the index holds kNewsBufferItems items, the number the view's
    // buffer can take.
    if (gNewsIndex.count < kNewsBufferItems && gNormalClnt) RequestNewsList(true, static_cast<int>(viewType_));
    return;
  }
  std::string text = NewsList->Items()->Strings(row).c_str();
  // The same two-byte replacement as MarkRead, made on the row at once so that the mark shows
  // without refilling the list.
  if (text.size() >= 2 && text.compare(0, 2, kReadMark) != 0) {
    text.replace(0, 2, kReadMark);
    NewsList->Items()->Put(row, text.c_str());
  }
  NEWSITEM item{};
  if (!gNewsIndex.FindById(static_cast<DWORD>(value), item)) {
    // The body shows no item now: a text still arriving for the last one
    // must not replace this line.
    bodyFile_[0] = 0;
    RichEdit1->Clear();
    NewsList->SetVisible(false);
    RichEdit1->SetVisible(true);
    RichEdit1->Lines()->Add(kNewsNotFound);
    RichEdit1->SetFocus();
    return;
  }
  char path[MAX_PATH];
  NewsBodyPath(item.id, path, sizeof path);
  // Only a text not yet on disk is requested.
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES && gNormalClnt) RequestNewsText(item);
  // Must be set before ShowNewsText, which builds its path from it; id 1234 gives "00001234.txt".
  std::snprintf(bodyFile_, sizeof bodyFile_, "%08u.txt", static_cast<unsigned>(item.id));
  ShowNewsText();
}

// Shows the file named by bodyFile_. If it is not on disk, the text area stays empty until the
// method is called again.
void TMsgForm::ShowNewsText() {
  RichEdit1->Clear();
  char path[MAX_PATH];
  std::snprintf(path, sizeof path, "%sdata\\info\\%s", gDataRoot, bodyFile_);
  NewsList->SetVisible(false);
  RichEdit1->SetVisible(true);
  if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) RichEdit1->Lines()->LoadFromFile(path);
  if (RichEdit1->CanFocus()) RichEdit1->SetFocus();
}

// BodyShown is needed because bodyFile_ keeps its last name after the user returns to the list; a
// late reply must not count then.
bool TMsgForm::Shows(const ReplyKey& key) const {
  return key.kind == ReplyKey::Kind::kNewsText && BodyShown() && _stricmp(bodyFile_, key.file.c_str()) == 0;
}

// Puts the line on top as given, with no check of type, branch or rights and no day separator.
// Rows are searched from the bottom up, so a deletion does not shift the rows still to be visited.
void TMsgForm::InsertNewsLine(const char* line, DWORD newsId) {
  // A headline sent again replaces its line: the index holds one item per id.
  for (int row = NewsList->Count(); row-- > 0;)
    if (RowValue(row) == static_cast<int>(newsId)) NewsList->Items()->Delete(row);
  NewsList->Items()->InsertObject(0, line, reinterpret_cast<TObject*>(static_cast<intptr_t>(newsId)));
}

int TMsgForm::RunViewCommand(int command, LPARAM) {
  if (command != kCmdNewsList) return 0;
  N8Click();
  return 1;
}

// The list is not refilled, so its rows, search results included, are as the user left them.
void TMsgForm::N8Click() {
  if (BodyShown()) ShowList();
  if (NewsList->CanFocus()) NewsList->SetFocus();
}

void TMsgForm::N3Click() { CopyText(RichEdit1, true); }

void TMsgForm::N4Click() { SaveLinesAs(this, RichEdit1->Lines()); }

void TMsgForm::Print() {
  if (BodyShown()) PrintTextLines(TextLines(RichEdit1->Lines()), false);
  else PrintTextLines(ListLines(NewsList), true);
}

void TMsgForm::XPButton1Click() {
  Activate();
  ShowList();
  const std::string text = ComboBox1->Text().c_str();
  if (text.empty()) return;
  // When the text is new, the last slot is the one overwritten. With a, b, c stored, searching c
  // again gives c, a, b, so no entry appears twice.
  int found = kNewsSearchHistory - 1;
  for (int i = 0; i < kNewsSearchHistory; ++i) {
    if (history_[i] == text) {
      found = i;
      break;
    }
  }
  for (int i = found; i > 0; --i) history_[i] = history_[i - 1];
  history_[0] = text;
  SaveSearchHistory();
  ComboBox1->Items()->Clear();
  for (const std::string& entry : history_)
    if (!entry.empty()) ComboBox1->Items()->Add(entry.c_str());
  ComboBox1->SetItemIndex(0);
  // A search covers all branches of the current type.
  branchTab_ = 0;
  SearchNews(text.c_str());
}

// Unlike FillNewsList it adds no "more" row, and it sets searching_, which tells StateWhatItShows
// that the rows are search results.
void TMsgForm::SearchNews(const char* text) {
  NewsList->Clear();
  searching_ = true;
  if (gNewsIndex.fetching) {
    AddRow(kNewsFetchingRow, NEWS_ROW_MORE);
  } else {
    const int copied = gNewsIndex.GetLatest(static_cast<int>(viewType_), buffer_.data(), kNewsBufferItems);
    const std::string wanted = text;
    AddHeadlineRows(copied, [&wanted](const NEWSITEM& item) {
      char title[128] = {};
      // At most 127 bytes are copied, which leaves the last byte of the buffer as the terminating
      // null.
      std::memcpy(title, item.title, std::min<size_t>(kNewsTitleSize, 127));
      return ContainsGbkText(title, wanted.c_str());
    });
  }
  if (NewsList->CanFocus()) NewsList->SetFocus();
  // Cleared here as well, since OnExit does not run if the list could not take the focus.
  gInModal = 0;
}

void TMsgForm::LoadSearchHistory() {
  ComboBox1->Items()->Clear();
  for (int i = 0; i < kNewsSearchHistory; ++i) {
    char key[16], value[kHistoryValueSize] = {};
    std::snprintf(key, sizeof key, "NewsSearch%d", i + 1);
    GetPrivateProfileStringA(kMruSection, key, "", value, sizeof value, UserFile(kUserSettingIni).path);
    // Empty slots stay in history_ to keep its positions equal to the key numbers; only the
    // drop-down list leaves them out.
    history_[i] = value;
    if (value[0]) ComboBox1->Items()->Add(value);
  }
  if (ComboBox1->Items()->Count() > 0) ComboBox1->SetItemIndex(0);
}

void TMsgForm::SaveSearchHistory() {
  for (int i = 0; i < kNewsSearchHistory; ++i) {
    char key[16], value[kHistoryValueSize];
    std::snprintf(key, sizeof key, "NewsSearch%d", i + 1);
    CopyGbkField(value, sizeof value, history_[i].c_str(), history_[i].size());
    // Stores the text as cut to the buffer, so that memory and file agree and a later comparison
    // works on what will be read back.
    history_[i] = value;
    TellOnceIfNotSaved(WritePrivateProfileStringA(kMruSection, key, value, UserFile(kUserSettingIni).path),
                       "设置文件无法写入，新闻检索记录没有保存。  ");
  }
}

void TMsgForm::NSelTypesClick() {
  TSelNewsTypes picker(this);
  const int result = ShowModalFlagged(picker);
  if (result == mrOk && picker.Changed()) {
    picker.SaveChoice();
    TypesChosen();
  }
  gInModal = 0;
}

// The table is reloaded first because the branch tabs are built from it. Each view then returns to
// its first tab, which also closes an open text. The loop runs over a copy, so a change to the
// list of views meanwhile does not break the iteration.
void TMsgForm::TypesChosen() {
  LoadNewsTypeTable();
  for (TMsgForm* view : std::vector<TMsgForm*>(LiveViews())) {
    view->BuildTypeTabs();
    view->SearchPageTabChange(0);
  }
}

// WM_NEWS_SELECT carries the type in WParam and the news id in LParam. It is dropped during a
// fetch, when the list has no headlines. A type without a tab is looked for under tab 0, all
// types; if no row has the id, the list is simply left showing.
void TMsgForm::WndProc(TMessage& message) {
  if (message.Msg == WM_NEWS_SELECT) {
    if (gNewsIndex.fetching) return;
    int tab = 0;
    for (size_t i = 1; i < typeTabIds_.size(); ++i) {
      if (typeTabIds_[i] == static_cast<int>(message.WParam)) {
        tab = static_cast<int>(i);
        break;
      }
    }
    if (SearchPageTab->ActiveTab() != tab) SearchPageTab->SetActiveTabItem(tab);
    else SearchPageTabChange(tab);
    for (int row = 0; row < NewsList->Count(); ++row) {
      if (RowValue(row) == static_cast<int>(message.LParam)) {
        NewsList->SetItemIndex(row);
        NewsListDblClick();
        // Opening the item alters the list and the focus, so the search over the rows ends here.
        break;
      }
    }
    return;
  }
  if (message.Msg == WM_NOTIFY && OpenRichEditLink(RichEdit1, message.LParam)) {
    message.Result = 1;
    return;
  }
  TChildView::WndProc(message);
}

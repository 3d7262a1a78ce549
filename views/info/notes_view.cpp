/*
 * Shows a list of notes and, in the same area, the text of one of them; whether the text control
 * is visible is what tells the two states apart. Rows come from the local list file, after which
 * the server is asked for the list; a note's text likewise comes from its file, or is requested
 * when there is none. TakeReply, meant for keys that Shows accepts, goes through the same loading
 * methods again. The records stay oldest first while the rows run newest first, so a row is turned
 * into its record through RowNote.
 */
#include "views/info/notes_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "feed/link/normal_clnt.h"
#include "feed/requests/request_operations.h"
#include "formula/language/gbk_cut.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/theme.h"
#include "shell/frame/bars/news_line.h"
#include "shell/page/messages.h"
#include "shell/page/mv_cmd_box.h"
#include "shell/view/defaults.h"
#include "views/info/text_kit.h"

namespace {

constexpr int kShowCategory = 1;
constexpr int kHeartbeat = 8;
constexpr int kZoom = 15;
constexpr int kTopPanelHeight = 23;
constexpr int kCategories = 5;
constexpr int kColorBackground = 26;  // COLOR27
constexpr int kColorText = 27;        // COLOR28
// The command box's buttons, dark enough to show on the button face.
constexpr COLORREF kCmdButtonColor = 0x840000;
constexpr COLORREF kCmdHotButtonColor = 0x0082FF;

TColor Colour(int entry) { return static_cast<TColor>(gColorTable[entry]); }

// Shared by the notes views, not kept per view; IsSecondClick works on it to tell a second click
// on the text from a single one.
DWORD LastTextClick = 0;

}  // namespace

TZQNote::TZQNote(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData, ViewHistory* history)
    : TChildView(page, cellData, history) {
  if (record) {
    Attr = record->attr;
  } else {
    SetViewAttrDefaults(VIEW_KIND_NOTES, &Attr);
  }
  Attr.kind = VIEW_KIND_NOTES;
  // A restored view carries its category in currentBlock; a value other than 2 falls back to 0, so
  // one of the two buttons always matches.
  category_ = Attr.currentBlock == 2 ? 2 : 0;
  Panel1 = new TPanel(this);
  Panel1->SetParent(this);
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(kTopPanelHeight);
  Panel1->SetBevelOuter(bvNone);
  RadioButton1 = new TXPRadioButton(this);
  RadioButton1->SetParent(Panel1);
  RadioButton1->SetBounds(8, 3, 80, 17);
  RadioButton1->SetCaption("上海信息");
  RadioButton1->Tag = 0;
  RadioButton2 = new TXPRadioButton(this);
  RadioButton2->SetParent(Panel1);
  RadioButton2->SetBounds(96, 3, 80, 17);
  RadioButton2->SetCaption("深圳信息");
  RadioButton2->Tag = 2;
  (category_ == 2 ? RadioButton2 : RadioButton1)->SetChecked(true);
  // Attached after the initial choice above, so that checking a button during construction cannot
  // start a load.
  RadioButton1->OnClick = [this](TObject*) { RadioClick(0); };
  RadioButton2->OnClick = [this](TObject*) { RadioClick(2); };

  TextMenu = new TPopupMenu(this);
  AddMenuItem(TextMenu, "后退        ESC", [this] { N8Click(); });
  AddMenuItem(TextMenu, "-", nullptr);
  AddMenuItem(TextMenu, "复制(&C)", [this] { CopyText(RichEdit1, true); });
  AddMenuItem(TextMenu, "另存为(&A)", [this] { SaveLinesAs(this, RichEdit1->Lines()); });
  AddMenuItem(TextMenu, "-", nullptr);
  AddMenuItem(TextMenu, "打印(&P)", [this] { Print(); });
  ListMenu = new TPopupMenu(this);
  AddMenuItem(ListMenu, "后退(&B)", [this] { PostToPage(WM_PAGE_BACK); });
  AddMenuItem(ListMenu, "-", nullptr);
  AddMenuItem(ListMenu, "打印(&P)", [this] { Print(); });
  PopupMenu = ListMenu;

  NoteList = new TListBox(this);
  NoteList->SetParent(this);
  NoteList->SetAlign(alClient);
  NoteList->SetStyle(lbOwnerDrawFixed);
  NoteList->PopupMenu = ListMenu;
  NoteList->OnDblClick = [this](TObject*) { OpenCurrentRow(); };
  NoteList->OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
    if (key == VK_RETURN) OpenCurrentRow();
    else if (key == VK_ESCAPE) PostToPage(WM_PAGE_BACK);
  };
  NoteList->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { Activate(); };
  RichEdit1 = new TXPRichEdit(this);
  RichEdit1->SetParent(this);
  RichEdit1->SetAlign(alClient);
  RichEdit1->SetReadOnly(true);
  RichEdit1->SetScrollBars(ssVertical);
  RichEdit1->SetVisible(false);
  RichEdit1->PopupMenu = TextMenu;
  RichEdit1->OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
    if (key == VK_ESCAPE || key == VK_RETURN) N8Click();
  };
  RichEdit1->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int, int) {
    Activate();
    if (button == mbLeft && IsSecondClick(LastTextClick, GetTickCount())) N8Click();
  };
  OnActivate = [this](TObject*) {
    if (NoteList->Visible()) NoteList->SetFocus();
    else RichEdit1->SetFocus();
  };
  if (CmdBox) {
    CmdBox->background = GetSysColor(COLOR_BTNFACE);
    CmdBox->normalColor = kCmdButtonColor;
    CmdBox->hotColor = kCmdHotButtonColor;
    CmdBox->Refresh();
  }
  ApplyColors();
  UpdateHotkeyCaptions();
}

TMultiViewChild* CreateNotesView(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                                 ViewHistory* history) {
  return new TZQNote(page, record, cellData, history);
}

void TZQNote::ShowList() {
  shown_ = NOTEITEM{};
  RichEdit1->SetVisible(false);
  NoteList->SetVisible(true);
}

void TZQNote::LoadContent() {
  TurnOnLinks(RichEdit1);
  LoadNoteList(category_);
}

// Commands arrive as a code with its argument in a; unknown codes and arguments out of range are
// ignored, and the result is 0 either way.
int TZQNote::Notify(int code, DWORD, int a, LPARAM) {
  if (code == kShowCategory && (a == 0 || a == 2)) {
    // Set before the button is checked: should checking raise OnClick, RadioClick finds the
    // category unchanged and does not load a second time.
    category_ = a;
    (a == 2 ? RadioButton2 : RadioButton1)->SetChecked(true);
    LoadNoteList(category_);
  } else if (code == kHeartbeat && a == 0) {
    // Scrolls an open text by one page by posting it a Page Down key; the list is left alone.
    if (TextShown()) PostMessageA(RichEdit1->Handle(), WM_KEYDOWN, VK_NEXT, 0);
  } else if (code == kZoom) {
    // Only the sign of a counts: 5 moves the font one step up, just like 1, and 0 does nothing.
    // The step stays between kFontStepMin and kFontStepMax.
    if ((a > 0 && FontStep < kFontStepMax) || (a < 0 && FontStep > kFontStepMin)) {
      const int delta = a > 0 ? 1 : -1;
      FontStep += delta;
      RichEdit1->Font()->SetSize(StepFontSize(FontStep));
      NoteList->Font()->SetSize(StepFontSize(FontStep));
      // Owner-drawn rows have a fixed height, so it must be measured again whenever the font
      // changes; the 8 pixels are spacing around the text.
      NoteList->SetItemHeight(TextHeightOf(NoteList->Font(), "证") + 8);
    }
  }
  return 0;
}

void TZQNote::ApplyColors() {
  const int points = StepFontSize(FontStep);
  RichEdit1->SetColor(Colour(kColorBackground));
  ApplyThemeFont(RichEdit1->Font(), points, Colour(kColorText));
  NoteList->SetColor(Colour(kColorBackground));
  ApplyThemeFont(NoteList->Font(), points, Colour(kColorText));
  NoteList->SetItemHeight(TextHeightOf(NoteList->Font(), "啊") + 8);
}

// Counts back from the end, as row 0 is the newest record: with 10 notes, row 0 is index 9 and row
// 9 is index 0. A row out of range, such as -1 when nothing is selected, gives null. The pointer
// is valid only until notes_ is loaded again.
const NOTEITEM* TZQNote::RowNote(int row) const {
  const int count = static_cast<int>(notes_.size());
  if (row < 0 || row >= count) return nullptr;
  return &notes_[static_cast<size_t>(count - 1 - row)];
}

// Replaces the rows and notes_ together, which keeps RowNote's mapping right. The file is read
// before the request goes out, so that the rows already known show while the answer is awaited.
void TZQNote::LoadNoteList(int category) {
  if (category < 0 || category >= kCategories) return;
  NoteList->Clear();
  notes_ = ReadNoteList(category);
  listOf_ = category;
  // The test happens before the decrement, so an empty list never enters the loop and three notes
  // are taken as 2, 1, 0, although size_t cannot go below zero.
  for (size_t i = notes_.size(); i-- > 0;) {
    // A note borrows the news item's layout so that FormatNewsLine can build its row; only the
    // time and title are filled in, the rest stays zero.
    NEWSITEM line{};
    line.dateTime = notes_[i].time;
    CopyGbkField(line.title, sizeof line.title, notes_[i].title, kNoteTitleBytes);
    char row[kNewsLineSize];
    FormatNewsLine(line, row);
    NoteList->Items()->Add(row);
  }
  if (gNormalClnt) RequestNoteList(category);
}

void TZQNote::OpenCurrentRow() {
  if (const NOTEITEM* note = RowNote(NoteList->ItemIndex())) ShowNote(*note);
}

// Puts the note's text in place of the list. When the file is missing the text control stays empty
// and a request goes out; the reply leads TakeReply back here with shown_, and the file can then
// be loaded.
void TZQNote::ShowNote(const NOTEITEM& note) {
  const NOTEITEM copy = note;  // `note` may be the shown note itself
  shown_ = copy;
  RichEdit1->Clear();
  NoteList->SetVisible(false);
  RichEdit1->SetVisible(true);
  const std::string name = NoteFileName(copy);
  char path[MAX_PATH] = {};
  // An empty name gives -1, which rules out loading, and the branch below checks the name again,
  // so such a note opens blank without a request.
  const int n = name.empty() ? -1 : std::snprintf(path, sizeof path, "%sdata\\notes\\%s", gDataRoot, name.c_str());
  if (n > 0 && n < static_cast<int>(sizeof path) && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) {
    RichEdit1->Lines()->LoadFromFile(path);
  } else if (gNormalClnt && !name.empty()) {
    RequestNoteText(copy.request1, copy.name, copy.request2);
  }
  if (RichEdit1->CanFocus()) RichEdit1->SetFocus();
}

// A list reply matches on category alone, even while a text is open, so the hidden rows are
// refreshed too. A text reply must name the file of the note now open.
bool TZQNote::Shows(const ReplyKey& key) const {
  if (key.kind == ReplyKey::Kind::kNotesList) return static_cast<int>(key.number) == category_;
  return key.kind == ReplyKey::Kind::kNoteText && TextShown() && shown_.name[0] && NoteFileName(shown_) == key.file;
}

// Expects a key that Shows has accepted: whatever is not a list is taken as the text of shown_.
void TZQNote::TakeReply(const ReplyKey& key) {
  if (key.kind == ReplyKey::Kind::kNotesList) LoadNoteList(category_);
  else ShowNote(shown_);
}

// Returns to the list even when the button of the current category is clicked, which closes an
// open text; only a changed category loads again.
void TZQNote::RadioClick(int tag) {
  if (Visible()) Activate();
  ShowList();
  if (tag == category_) return;
  NoteList->Clear();
  category_ = tag;
  if (NoteList->CanFocus()) NoteList->SetFocus();
  LoadNoteList(category_);
}

void TZQNote::N8Click() {
  ShowList();
  if (NoteList->CanFocus()) NoteList->SetFocus();
}

void TZQNote::Print() {
  if (TextShown()) PrintTextLines(TextLines(RichEdit1->Lines()), false);
  else PrintTextLines(ListLines(NoteList), true);
}

void TZQNote::WndProc(TMessage& message) {
  // A handled link notification ends here with a nonzero result and does not reach the base class.
  if (message.Msg == WM_NOTIFY && OpenRichEditLink(RichEdit1, message.LParam)) {
    message.Result = 1;
    return;
  }
  TChildView::WndProc(message);
}

namespace {

// Records run oldest first, so back() is the newest. Rows and file are described by the same
// function, which makes the two texts directly comparable.
std::string NoteListText(size_t count, const std::vector<NOTEITEM>& notes) {
  std::string text = std::to_string(count) + " notes";
  if (!notes.empty()) text += ", newest " + NoteFileName(notes.back()) + " at " + std::to_string(notes.back().time);
  return text;
}

}  // namespace

ViewStatement TZQNote::StateWhatItShows() const {
  ViewStatement s;
  s.kind = Attr.kind;
  s.loaded = Loaded;
  // Read from the buttons themselves rather than from category_, so a disagreement between them
  // and the loaded list shows up in the statement; -1 means neither is checked.
  s.tab = RadioButton2->Checked() ? 2 : RadioButton1->Checked() ? 0 : -1;
  if (listOf_ >= 0) {
    s.dataTab = listOf_;
    // A negative count from the list box would become a huge number as size_t, hence the floor of
    // 0.
    s.filledFrom = NoteListText(static_cast<size_t>(std::max(NoteList->Count(), 0)), notes_);
    // A list file asked for again is deleted until its answer comes: the
    // newest arrival is the one the file holds, once there is one.
    char path[MAX_PATH];
    if (NotesListPath(listOf_, path, sizeof path) && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) {
      const std::vector<NOTEITEM> now = ReadNoteList(listOf_);
      s.sourceNewest = NoteListText(now.size(), now);
    }
  }
  s.item = TextShown() && shown_.name[0] ? NoteFileName(shown_) : std::string();
  s.cursor.what = "note row";
  s.cursor.shown = !TextShown() && NoteList->Count() > 0 && NoteList->ItemIndex() >= 0;
  s.cursor.at = NoteList->ItemIndex();
  s.cursor.last = NoteList->Count() - 1;
  s.position = {TextShown() ? 1 : 0, NoteList->ItemIndex(), category_};
  return s;
}

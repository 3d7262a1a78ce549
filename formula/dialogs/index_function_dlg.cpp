/*
 * Fills a category list and a sorted function list, and shows the help of the current row. A click
 * on a category refills the second list from the function table and then from gKeywordHelp. A
 * click on a row cuts the name out of the row's text and looks the full record up again.
 * shownCategory_ and shownIndex_ let a repeated click return early, so both must follow what the
 * lists really show.
 */
#include "formula/dialogs/index_function_dlg.h"

#include <cstring>
#include <string>

#include "foundation/windows/place_control.h"
#include "formula/dialogs/dialog_buttons.h"
#include "formula/language/gbk_cut.h"

namespace {

constexpr const char* kCategories[] = {"全部", "行情", "算术", "数学", "绘图", "时间", "逻辑", "统计", "引用", "运算符"};
constexpr int kCategoryCount = 10;
// ShowSelected reads the name back from these columns, so padding and lookup must share this
// width.
constexpr size_t kNameColumn = 16;
constexpr size_t kSummaryBytes = 47;

// The name padded to its column, then the first help line cut to whole
// characters of at most kSummaryBytes.
std::string EntryText(const FUNCDEF& row) {
  std::string text(row.name, strnlen(row.name, sizeof row.name));
  text.resize(std::max(text.size(), kNameColumn), ' ');
  const char* help = row.help ? row.help : "";
  const char* lineEnd = std::strchr(help, '\n');
  const size_t line = lineEnd ? static_cast<size_t>(lineEnd - help) : std::strlen(help);
  text.append(help, GbkPrefixLength(help, line, kSummaryBytes));
  return text;
}

}  // namespace

TIndexFunctionDlg::TIndexFunctionDlg(TComponent* owner) : TForm(owner) {
  SetCaption("指标函数");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  Position = poDesktopCenter;
  SetClientWidth(437);
  SetClientHeight(357);
  Font()->SetName("宋体");
  Font()->SetHeight(12);
  Label1 = PlaceControl<TLabel>(this, this, 8, 8, 80, 14);
  Label1->SetCaption("函数类型:");
  ListBox1 = PlaceControl<TXPListBox>(this, this, 8, 24, 100, 190);
  for (const char* category : kCategories) ListBox1->Items()->Add(category);
  ListBox1->OnClick = [this](TObject*) { ListBox1Click(); };
  Label2 = PlaceControl<TLabel>(this, this, 116, 8, 80, 14);
  Label2->SetCaption("函数列表:");
  ListBox2 = PlaceControl<TXPListBox>(this, this, 116, 24, 313, 190);
  ListBox2->SetSorted(true);
  ListBox2->OnClick = [this](TObject*) { ListBox2Click(); };
  Memo1 = PlaceControl<TXPMemo>(this, this, 8, 222, 421, 94);
  Memo1->SetReadOnly(true);
  Memo1->SetScrollBars(ssVertical);
  const OkCancelButtons buttons = PlaceOkCancel(this, 264, 354, 324, 75, true);
  Button1 = buttons.ok;
  Button2 = buttons.cancel;
  ListBox1->SetItemIndex(0);
  // Called directly, so that the functions of category 0 are listed before the dialog opens.
  ListBox1Click();
  Created();
}

void TIndexFunctionDlg::ListBox1Click() {
  const int category = ListBox1->ItemIndex();
  if (category >= 0 && category < kCategoryCount) FillList(category);
}

void TIndexFunctionDlg::FillList(int category) {
  if (category == shownCategory_) return;
  shownCategory_ = category;
  ListBox2->Clear();
  // Without this reset, row 0 of the new category would pass for the row already shown when row 0
  // was current before, and its help would stay blank.
  shownIndex_ = -1;
  SelectedFunc = FUNCDEF{};
  Memo1->Clear();
  auto add = [&](const FUNCDEF& row) {
    if (category == 0 || category == row.category) ListBox2->Items()->Add(EntryText(row).c_str());
  };
  FUNCDEF row;
  for (unsigned i = 0; GetFuncDef(i, row); ++i) add(row);
  for (const FUNCDEF& keyword : gKeywordHelp) add(keyword);
  if (ListBox2->Count() > 0) {
    ListBox2->SetItemIndex(0);
    ShowSelected();
  }
}

void TIndexFunctionDlg::ShowSelected() {
  const int index = ListBox2->ItemIndex();
  if (index == shownIndex_) return;
  shownIndex_ = index;
  SelectedFunc = FUNCDEF{};
  Memo1->Clear();
  if (index < 0) return;
  // The list sorts its rows, so a row's index says nothing about its place in the table; the text
  // is the way back to the record.
  const AnsiString entry = ListBox2->Items()->Get(index);
  std::string name(entry.c_str(), std::min<size_t>(static_cast<size_t>(entry.Length()), kNameColumn));
  // "MA" followed by 14 blanks is cut at 2. A name that fills all 16 bytes has no blank, find
  // gives npos, and min keeps the whole name.
  name.resize(std::min(name.find(' '), name.size()));
  FUNCDEF found{};
  // The function table has precedence; the keyword rows are searched, without regard to case, when
  // it has no such name.
  bool known = FindFuncDef(name.c_str(), found);
  for (int i = 0; !known && i < kKeywordHelpCount; ++i) {
    if (_stricmp(gKeywordHelp[i].name, name.c_str()) == 0) {
      found = gKeywordHelp[i];
      known = true;
    }
  }
  if (!known) return;
  SelectedFunc = found;
  std::string help = found.help ? found.help : "";
  // The step of 2 passes the "\r\n" just written. In "a\nb" the break at 1 becomes two bytes and
  // the search resumes at 3; a step of 1 would find the same '\n' again without end.
  for (size_t at = 0; (at = help.find('\n', at)) != std::string::npos; at += 2) help.replace(at, 1, "\r\n");
  Memo1->SetText(help.c_str());
}

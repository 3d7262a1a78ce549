/*
 * Edits the column schemes in private copies, one tab per scheme. LoadSchemes fills Schemes from
 * the shared tables and the settings file, ShowCurrent paints the scheme that Current names, and
 * the handlers change that copy and the lists side by side. Two pairs must stay in step row by
 * row: ListBox1 with the scheme's ids and widths, and ListBox2 with available_. filling_ marks
 * text set by the program, so that the edit handlers don't take it for typing. Nothing leaves the
 * copies until RunColumnEditor calls StoreSchemes after OK.
 */
#include "views/quotelist/adj_title.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "shell/dialogs/modal_showing.h"
#include "shell/dialogs/shell_box.h"
#include "shell/entry/user_files.h"

// The position in this table is the column id kept in the schemes, so entries must not be
// reordered. The count 39 is repeated in NameOf and ShowCurrent and has to change with it.
const char AdjColumnNames[39][16] = {
    "次序",   "名称",     "昨收/昨结算", "开盘",     "最高",     "最低",     "最新",     "成交量",
    "金额/持仓", "代码",   "涨跌",        "幅度%",    "振幅%",    "量比",     "强弱度",   "多空平衡",
    "多头获利", "多头停损", "空头回补",    "空头停损", "委比",     "快速涨跌%", "换手率%", "市盈率",
    "现手",   "买入价",   "卖出价",      "结算价",   "买入量",   "卖出量",   "持仓差",   "时间",
    "买价/卖价", "买量/卖量", "前成一",    "前成二",   "前成三",   "前成四",   "前成五",
};

namespace {

constexpr char kUnnamed[] = "未命名";
constexpr char kSchemesNotSaved[] = "设置文件无法写入，栏目方案（名称和栏目）没有保存，修改只在本次运行中有效。  ";
constexpr int kNameFieldSize = 16;
constexpr int kFixedMax = 5;
// An emptied width box counts as 9, so clearing it to type a new number does not drop the column
// to the minimum width.
constexpr int kWidthWhenNotANumber = 9;

// An unknown id gives a blank name, not a skipped one, so the list keeps one row per column.
const char* NameOf(int id) { return id >= 0 && id < 39 ? AdjColumnNames[id] : ""; }

// Takes the leading number and ignores what follows: "12x" gives 12, while "" and "x" have no
// digits to read and give the fallback.
int NumberOr(const AnsiString& text, int fallback) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  return end == text.c_str() ? fallback : static_cast<int>(value);
}

template <typename T>
T* Placed(TWinControl* parent, int left, int top, int width, int height) {
  // The parent is also the owner and, as usual in the VCL, frees the control with itself.
  T* control = new T(parent);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

// An up-down at the right of `edit`, stepping its number within min..max.
TXPUpDown* Spin(TWinControl* parent, TXPEdit* edit, int min, int max) {
  auto* spin = Placed<TXPUpDown>(parent, edit->Left() + edit->Width(), edit->Top(), 16, edit->Height());
  spin->SetMin(min);
  spin->SetMax(max);
  spin->SetAssociate(edit);
  return spin;
}

}  // namespace

// Walks by whole characters: a byte from 0x81 up takes the next one with it, unless it is the last
// byte of the text. With limit 8, three letters and three double-byte characters (9 bytes) stop at
// 7, since the last character would end at 9. `size` must be greater than `limit`, because the
// final clamp to the buffer counts plain bytes.
void CutGbk(const char* text, int limit, char* out, int size) {
  int keep = 0;
  const int length = static_cast<int>(std::strlen(text));
  while (keep < length && keep < limit) {
    const int step = static_cast<unsigned char>(text[keep]) >= 0x81 && keep + 1 < length ? 2 : 1;
    if (keep + step > limit) break;
    keep += step;
  }
  keep = std::min(keep, size - 1);
  std::memcpy(out, text, keep);
  out[keep] = 0;
}

TAdjTitle::TAdjTitle(TComponent* owner) : TForm(owner) {
  filling_ = true;  // the up-downs write their edits before there are schemes
  SetCaption("编辑栏目");
  SetBorderStyle(bsDialog);
  SetClientWidth(494);
  SetClientHeight(432);
  Position = poDesktopCenter;
  PageControl1 = Placed<TXPPageControl>(this, 8, 8, 478, 376);
  for (int k = 0; k < kSchemeCount; ++k) {
    Sheets[k] = new TTabSheet(this);
    Sheets[k]->SetPageControl(PageControl1);
    Sheets[k]->Tag = k;
    // A change of tab reaches the editor only here: Current must be set first, as ShowCurrent
    // paints whatever it names.
    Sheets[k]->OnShow = [this, k](TObject*) {
      Current = k;
      ShowCurrent();
    };
  }
  // Labels have no window of their own: on the form the page control would
  // cover them, so every sheet carries its own, placed in form coordinates.
  auto label = [this](const char* text, int left, int top, int width, bool note = false) {
    for (TTabSheet* sheet : Sheets) {
      // Turns form coordinates into the sheet's own by taking off the offsets of the page control
      // and of the sheet within it.
      TLabel* shown = Placed<TLabel>(sheet, left - PageControl1->Left() - sheet->Left(),
                                     top - PageControl1->Top() - sheet->Top(), width, 16);
      shown->SetCaption(text);
      if (note) shown->Font()->SetColor(clRed);
    }
  };
  label("方案名称:", 20, 44, 80);
  label("已选栏目:", 20, 74, 160);
  label("可选栏目:", 290, 74, 160);
  label("所选栏宽度(数字位数):", 20, 320, 160);
  label("固定栏目的数量:", 290, 320, 110);
  Edit4 = Placed<TXPEdit>(this, 100, 40, 120, 21);
  Edit4->SetMaxLength(kSchemeNameBytes);
  Edit4->OnChange = [this](TObject*) { Edit4Change(); };
  ListBox1 = Placed<TXPListBox>(this, 20, 92, 170, 220);
  ListBox1->SetMultiSelect(true);
  ListBox1->OnClick = [this](TObject*) { ListBox1Click(); };
  ListBox1->OnDblClick = [this](TObject*) { Button4Click(); };
  ListBox2 = Placed<TXPListBox>(this, 290, 92, 170, 220);
  ListBox2->SetMultiSelect(true);
  ListBox2->OnDblClick = [this](TObject*) { Button3Click(); };
  auto button = [this](const char* text, int left, int top, std::function<void()> click) {
    TXPButton* b = Placed<TXPButton>(this, left, top, 80, 24);
    b->SetCaption(text);
    b->OnClick = [click](TObject*) { click(); };
    return b;
  };
  button("添加 <-", 198, 110, [this] { Button3Click(); });
  button("删除 ->", 198, 140, [this] { Button4Click(); });
  button("上移", 198, 200, [this] { Button7Click(); });
  button("下移", 198, 230, [this] { Button8Click(); });
  Edit1 = Placed<TXPEdit>(this, 180, 316, 40, 21);
  Edit1->SetMaxLength(2);
  Edit1->OnChange = [this](TObject*) { Edit1Change(); };
  UpDown1 = Spin(this, Edit1, kColumnWidthMin, kColumnWidthMax);
  Edit2 = Placed<TXPEdit>(this, 400, 316, 40, 21);
  Edit2->OnChange = [this](TObject*) { Edit2Change(); };
  UpDown2 = Spin(this, Edit2, 0, kFixedMax);
  label("注：修改栏目请同时修改对应栏目宽度。", 20, 352, 400, true);
  // The click does nothing itself; ModalResult closes the form, and RunColumnEditor does the
  // storing afterwards.
  Button5 = button("确定", 320, 396, [] {});
  Button5->ModalResult = mrOk;
  Button5->SetDefault(true);
  Button2 = button("取消", 406, 396, [] {});
  Button2->ModalResult = mrCancel;
  Button2->Cancel = true;
  filling_ = false;
  // Loads the copies and the tab captions but leaves the lists empty; ShowScheme has to follow to
  // paint a scheme.
  LoadSchemes();
}

void TAdjTitle::LoadSchemes() {
  const TABLEDEFS* tables = ColumnTables();
  const UserFile settings(kUserSettingIni);
  for (int k = 0; k < kSchemeCount; ++k) {
    ADJSCHEME& s = Schemes[k];
    std::memset(&s, 0, sizeof s);
    // Places beyond count hold -1, the same mark Button4Click leaves in a vacated place.
    std::fill(std::begin(s.ids), std::end(s.ids), -1);
    std::fill(std::begin(s.widths), std::end(s.widths), -1);
    if (tables) {
      // The clamp bounds the two copies below, which would otherwise run past the arrays on a bad
      // count. Without shared tables the scheme stays empty.
      s.count = std::clamp(tables->count[k], 0, kSchemeColumns);
      s.fixed = std::max(tables->fixed[k], 0);
      std::copy(tables->id[k], tables->id[k] + s.count, s.ids);
      std::copy(tables->width[k], tables->width[k] + s.count, s.widths);
    }
    char section[16], name[kNameFieldSize] = {};
    std::snprintf(section, sizeof section, "TableDef%d", k + 1);
    GetPrivateProfileStringA(section, "Name", kUnnamed, name, sizeof name, settings.path);
    // Up to 15 bytes may come from the file; the copy keeps at most 8 of them, cut between
    // characters.
    CutGbk(name, kSchemeNameBytes, s.name, sizeof s.name);
    Sheets[k]->SetCaption(s.name);
  }
  Current = 0;
}

bool TAdjTitle::StoreSchemes() {
  TABLEDEFS* tables = ColumnTables();
  const UserFile settings(kUserSettingIni);
  bool named = true;
  for (int k = 0; k < kSchemeCount; ++k) {
    const ADJSCHEME& s = Schemes[k];
    char section[16];
    std::snprintf(section, sizeof section, "TableDef%d", k + 1);
    // The write stands before the && so that it runs for each scheme even after one has failed;
    // the result only remembers that failure.
    named = WritePrivateProfileStringA(section, "Name", s.name, settings.path) && named;
    // Names are saved even without shared tables. With them, the columns are stored whether or not
    // the name was written.
    if (!tables) continue;
    tables->count[k] = s.count;
    // Leaves at least one column unfixed: 3 columns with 5 fixed store 2. Needed here because
    // removing columns does not lower s.fixed.
    tables->fixed[k] = s.count > 0 ? std::clamp(s.fixed, 0, s.count - 1) : 0;
    for (int j = 0; j < s.count; ++j) {
      tables->id[k][j] = s.ids[j];
      tables->width[k][j] = std::clamp(s.widths[j], kColumnWidthMin, kColumnWidthMax);
    }
  }
  return named;
}

void TAdjTitle::ShowScheme(int scheme) {
  if (scheme < 0 || scheme >= kSchemeCount) return;
  // Setting the page that is already active changes no tab, so OnShow can't be relied on and the
  // scheme is painted directly. Otherwise the tab change sets Current and paints.
  if (PageControl1->ActivePageIndex() == scheme) {
    Current = scheme;
    ShowCurrent();
  } else {
    PageControl1->SetActivePageIndex(scheme);
  }
}

void TAdjTitle::ShowCurrent() {
  // Without this the SetText calls below would write back: Edit1 would store the new scheme's
  // first width in whatever row the old list still had selected.
  filling_ = true;
  const ADJSCHEME& s = Schemes[Current];
  Edit4->SetText(s.name);
  Edit2->SetText(std::to_string(s.fixed).c_str());
  Edit1->SetText(s.count > 0 ? std::to_string(s.widths[0]).c_str() : "");
  ListBox1->Items()->Clear();
  for (int j = 0; j < s.count; ++j) ListBox1->Items()->Add(NameOf(s.ids[j]));
  if (s.count > 0) ListBox1->SetSelected(0, true);
  ListBox2->Items()->Clear();
  // Rebuilt in id order from the columns the scheme does not use, along with ListBox2.
  available_.clear();
  for (int id = 0; id < 39; ++id) {
    if (std::find(s.ids, s.ids + s.count, id) != s.ids + s.count) continue;
    available_.push_back(id);
    ListBox2->Items()->Add(NameOf(id));
  }
  if (!available_.empty()) ListBox2->SetSelected(0, true);
  filling_ = false;
}

void TAdjTitle::Button3Click() {
  ADJSCHEME& s = Schemes[Current];
  for (int i = 0; i < static_cast<int>(available_.size());) {
    if (!ListBox2->Selected(i)) {
      ++i;
      continue;
    }
    // A full scheme stops the loop; the columns still selected stay available.
    if (s.count >= kSchemeColumns) {
      MessageBeep(0);
      break;
    }
    // The id is stored before the width line raises count, so both land in the same new place.
    s.ids[s.count] = available_[i];
    s.widths[s.count++] = kDefaultColumnWidth;
    ListBox1->Items()->Add(NameOf(available_[i]));
    // i is not advanced: the deletion moves the next row into this place.
    ListBox2->Items()->Delete(i);
    available_.erase(available_.begin() + i);
  }
  // Edit1Change writes to ListBox1's current row, so the last column becomes the one whose width
  // is edited.
  if (s.count > 0) ListBox1->SetItemIndex(s.count - 1);
}

// Moves the selected columns to the end of the available list; they return to id order at the next
// ShowCurrent. Their widths are lost, so a column added back starts at the default width.
void TAdjTitle::Button4Click() {
  ADJSCHEME& s = Schemes[Current];
  for (int i = 0; i < s.count;) {
    if (!ListBox1->Selected(i)) {
      ++i;
      continue;
    }
    available_.push_back(s.ids[i]);
    ListBox2->Items()->Add(NameOf(s.ids[i]));
    // Closes the gap in both arrays alike: removing place 1 of 5 moves the 3 entries behind it.
    std::memmove(s.ids + i, s.ids + i + 1, sizeof(int) * (s.count - i - 1));
    std::memmove(s.widths + i, s.widths + i + 1, sizeof(int) * (s.count - i - 1));
    --s.count;
    s.ids[s.count] = s.widths[s.count] = -1;
    ListBox1->Items()->Delete(i);
  }
}

// Goes from top to bottom so that a selected group moves as one: with rows 2 and 3 selected, row 2
// goes to 1 and leaves 2 unselected, then row 3 goes to 2. A group already at the top stays,
// because each row finds a selected one above it.
void TAdjTitle::Button7Click() {
  ADJSCHEME& s = Schemes[Current];
  for (int i = 1; i < s.count; ++i) {
    if (!ListBox1->Selected(i) || ListBox1->Selected(i - 1)) continue;
    std::swap(s.ids[i], s.ids[i - 1]);
    std::swap(s.widths[i], s.widths[i - 1]);
    ListBox1->Items()->Put(i, NameOf(s.ids[i]));
    ListBox1->Items()->Put(i - 1, NameOf(s.ids[i - 1]));
    // The selection follows the column, so pressing the button again moves the same one further.
    ListBox1->SetSelected(i, false);
    ListBox1->SetSelected(i - 1, true);
  }
}

// The mirror of Button7Click, from bottom to top: rows 1 and 2 of 5 become 3 and 2 in turn. The
// last row is not visited, having nowhere to go.
void TAdjTitle::Button8Click() {
  ADJSCHEME& s = Schemes[Current];
  for (int i = s.count - 2; i >= 0; --i) {
    if (!ListBox1->Selected(i) || ListBox1->Selected(i + 1)) continue;
    std::swap(s.ids[i], s.ids[i + 1]);
    std::swap(s.widths[i], s.widths[i + 1]);
    ListBox1->Items()->Put(i, NameOf(s.ids[i]));
    ListBox1->Items()->Put(i + 1, NameOf(s.ids[i + 1]));
    ListBox1->SetSelected(i, false);
    ListBox1->SetSelected(i + 1, true);
  }
}

void TAdjTitle::ListBox1Click() {
  const int i = ListBox1->ItemIndex();
  // Needs no filling_: if the new text raises Edit1Change, the width goes back to the row it came
  // from.
  if (i >= 0 && i < Schemes[Current].count) Edit1->SetText(std::to_string(Schemes[Current].widths[i]).c_str());
}

void TAdjTitle::Edit1Change() {
  if (filling_) return;
  const int i = ListBox1->ItemIndex();
  if (i < 0 || i >= Schemes[Current].count) return;
  // Out-of-range numbers are pulled to the nearest bound in the copy.
  Schemes[Current].widths[i] = std::clamp(NumberOr(Edit1->Text(), kWidthWhenNotANumber), kColumnWidthMin, kColumnWidthMax);
}

void TAdjTitle::Edit2Change() {
  if (filling_) return;
  ADJSCHEME& s = Schemes[Current];
  // Bounded by both the cap of 5 and the scheme's size: 16 columns allow 5, 3 columns allow 2, an
  // empty scheme 0.
  s.fixed = std::clamp(NumberOr(Edit2->Text(), 0), 0, std::min(kFixedMax, std::max(s.count - 1, 0)));
}

void TAdjTitle::Edit4Change() {
  // The settings file gives a name back without blanks at its ends: the tab
  // shows it so, and blanks only name nothing (the name stays as it was).
  const AnsiString name = Edit4->Text().Trim();
  if (filling_ || name.IsEmpty()) return;
  CutGbk(name.c_str(), kSchemeNameBytes, Schemes[Current].name, sizeof Schemes[Current].name);
  for (int k = 0; k < kSchemeCount; ++k) Sheets[k]->SetCaption(Schemes[k].name);
}

// ShowScheme comes before the modal run so the form opens on the asked scheme. Cancel simply lets
// the copies go with the editor. A failed name write still returns true, because the columns have
// already been stored for this run.
bool RunColumnEditor(TComponent* owner, int scheme) {
  TAdjTitle editor(owner);
  editor.ShowScheme(scheme);
  if (ShowModalFlagged(editor) != mrOk) return false;
  // The columns hold for the run and reach the file at shut-down; a file that
  // refused the names will refuse them too, so the user hears of both now.
  if (!editor.StoreSchemes()) ShellBox(kSchemesNotSaved, "错误", MB_OK | MB_ICONERROR);
  return true;
}

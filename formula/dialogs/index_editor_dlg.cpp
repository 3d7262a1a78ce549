/*
 * Builds the indicator editor in code and moves an indicator between its controls and the working
 * copy index_. LoadIndex fills the controls from the copy; TestFormula reads the parameter grid
 * back into it and compiles the formula, showing the outcome in StaticText1. OK runs the same
 * test, then stores the remaining fields and checks that the record can be saved, and only then
 * sets mrOk. A refusal at any step leaves the dialog open with the user's text in place. Byte
 * offsets from the compiler are converted to edit positions before they are used for a selection.
 */
#include "formula/dialogs/index_editor_dlg.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/files/typed_number.h"
#include "foundation/windows/place_control.h"
#include "formula/dialogs/dialog_buttons.h"
#include "formula/dialogs/dialog_values.h"
#include "formula/dialogs/editor_templates.h"
#include "formula/language/gbk_cut.h"
#include "formula/dialogs/index_function_dlg.h"
#include "formula/store/index_manager.h"
#include "formula/store/index_record.h"
#include "formula/store/store_messages.h"

namespace {

// Row 0 holds the headings, so grid row r shows parameter r - 1.
constexpr int kGridRows = kMaxParams + 1;
constexpr int kGridCols = 5;
constexpr int kGridColWidths[kGridCols] = {35, 48, 48, 48, 48};
constexpr const char* kGridHeadings[kGridCols] = {" 参数", " 名称", " 最小值", " 最大值", " 缺省值"};
constexpr int kParamNameBytes = 31;
constexpr int kHeaderHeight = 200;
constexpr int kButtonRowHeight = 40;
constexpr UINT kNameBox = MB_OK | MB_ICONWARNING | MB_TOPMOST;

TMenuItem* AddItem(TPopupMenu* menu, const char* caption, std::function<void()> click = nullptr) {
  auto* item = new TMenuItem(menu);
  item->SetCaption(caption);
  // The handler is captured by value, because it runs long after this call has returned. The "-"
  // separators pass none and get no OnClick.
  if (click) item->OnClick = [click](TObject*) { click(); };
  menu->Items()->Add(item);
  return item;
}

TXPButton* MakeButton(TForm* form, const char* caption, int left, int top) {
  auto* button = PlaceControl<TXPButton>(form, form, left, top, 80, 25);
  button->SetCaption(caption);
  return button;
}

// Characters of the edit before the byte offset of its text: a double-byte
// character and a CR LF line break count one each.
int EditPosition(const AnsiString& text, int byteOffset) {
  const char* bytes = text.c_str();
  const size_t length = static_cast<size_t>(text.Length());
  // Offsets below zero or past the end are brought into the text, so callers may pass a position
  // plus a length unchecked.
  const size_t end = std::min(static_cast<size_t>(std::max(byteOffset, 0)), length);
  int breaks = 0;
  // A line break counts only when both its bytes lie before the offset. In "A\r\nB" offset 3
  // covers three bytes and one break, which gives position 2, the place of B.
  for (size_t i = 0; i + 1 < end; ++i)
    if (bytes[i] == '\r' && bytes[i + 1] == '\n') ++breaks;
  return GbkCharOffset(bytes, length, end) - breaks;
}

}  // namespace

TIndexEditorDlg::TIndexEditorDlg(TComponent* owner) : TForm(owner) {
  SetCaption("指标编辑器");
  SetBorderIcons(biSystemMenu | biMaximize);
  Position = poDesktopCenter;
  SetClientWidth(650);
  SetClientHeight(459);
  BuildHeader();
  BuildTexts();
  BuildButtons();
  BuildPopupMenu();
  ColorDialog1 = new TColorDialog(this);
  // Attached once every control exists, since FormResize uses buttons, tabs and both text edits
  // without checking them. The handlers called below bring the enabled, visible and placed state
  // into line with the initial values.
  OnResize = [this](TObject*) { FormResize(); };
  CheckBox1Click();
  TabControl1->SetTabIndex(0);
  TabControl1Change();
  FormResize();
  Created();
}

void TIndexEditorDlg::BuildHeader() {
  Label1 = PlaceControl<TLabel>(this, this, 10, 12, 40, 16);
  Label1->SetCaption("名称:");
  Edit1 = PlaceControl<TXPEdit>(this, this, 50, 8, 120, 21);
  Edit1->SetMaxLength(CZtIndex::kNameSize - 1);
  CheckBox1 = PlaceControl<TXPCheckBox>(this, this, 185, 10, 55, 17);
  CheckBox1->SetCaption("密码:");
  CheckBox1->OnClick = [this](TObject*) { CheckBox1Click(); };
  Edit3 = PlaceControl<TXPEdit>(this, this, 240, 8, 110, 21);
  Edit3->SetMaxLength(CZtIndex::kPasswordSize - 1);
  Edit3->SetPasswordChar('*');
  Label2 = PlaceControl<TLabel>(this, this, 10, 40, 40, 16);
  Label2->SetCaption("描述:");
  Edit2 = PlaceControl<TXPEdit>(this, this, 50, 36, 300, 21);
  Edit2->SetMaxLength(CZtIndex::kDescriptionSize - 1);
  const char* kinds[] = {"副图", "主图叠加", "主图"};
  // Addresses of the member pointers, so that the loop can both create the buttons and store them
  // in the form.
  TXPRadioButton** radios[] = {&RadioButton1, &RadioButton2, &RadioButton3};
  for (int i = 0; i < 3; ++i) {
    *radios[i] = PlaceControl<TXPRadioButton>(this, this, 10 + i * 80, 68, 78, 17);
    (*radios[i])->SetCaption(kinds[i]);
  }
  RadioButton1->SetChecked(true);
  CheckBox2 = PlaceControl<TXPCheckBox>(this, this, 10, 92, 150, 17);
  CheckBox2->SetCaption("以相对坐标叠加");
  CheckBox2->SetVisible(false);
  // Attached last, because the shared handler uses RadioButton2 and CheckBox2, which must exist by
  // then.
  for (TXPRadioButton* radio : {RadioButton1, RadioButton2, RadioButton3})
    radio->OnClick = [this](TObject*) { RadioButton1Click(); };
  StaticText1 = PlaceControl<TStaticText>(this, this, 10, 120, 340, 70);
  StaticText1->SetAutoSize(false);
  StaticText1->Font()->SetColor(clRed);
  StaticText1->SetCaption("");
  StringGrid1 = PlaceControl<TXPStringGrid>(this, this, 360, 8, 280, kHeaderHeight - 12);
  StringGrid1->SetColCount(kGridCols);
  StringGrid1->SetRowCount(kGridRows);
  StringGrid1->SetFixedCols(1);
  StringGrid1->SetFixedRows(1);
  StringGrid1->SetDefaultRowHeight(18);
  StringGrid1->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goEditing | goTabs);
  for (int col = 0; col < kGridCols; ++col) {
    StringGrid1->SetColWidths(col, kGridColWidths[col]);
    StringGrid1->SetCells(col, 0, kGridHeadings[col]);
  }
  char number[8];
  for (int row = 1; row < kGridRows; ++row) {
    std::snprintf(number, sizeof number, "%4d", row);
    StringGrid1->SetCells(0, row, number);
  }
}

void TIndexEditorDlg::BuildTexts() {
  TabControl1 = PlaceControl<TXPTabControl>(this, this, 8, kHeaderHeight, 634, 24);
  TabControl1->Tabs()->Add("指标公式");
  TabControl1->Tabs()->Add("用法说明");
  TabControl1->OnChange = [this](TObject*) { TabControl1Change(); };
  // Made first, so that the formula edit lies above it.
  Memo1 = PlaceControl<TXPMemo>(this, this, 8, kHeaderHeight + 24, 634, 100);
  Memo1->SetScrollBars(ssVertical);
  RichEdit1 = PlaceControl<TXPRichEdit>(this, this, 8, kHeaderHeight + 24, 634, 100);
  RichEdit1->PlainText = true;
  RichEdit1->SetWordWrap(false);
  RichEdit1->SetScrollBars(ssVertical);
  RichEdit1->Font()->SetName("Fixedsys");
  RichEdit1->Font()->SetCharset(GB2312_CHARSET);
  RichEdit1->Font()->SetHeight(-16);
}

void TIndexEditorDlg::BuildButtons() {
  // The top of 0 here and for the other buttons is provisional; FormResize moves the row to the
  // bottom of the form.
  Button3 = MakeButton(this, "测试(&T)", 8, 0);
  Button3->OnClick = [this](TObject*) { Button3Click(); };
  Button4 = MakeButton(this, "插入函数(&F)", 96, 0);
  Button4->OnClick = [this](TObject*) { Button4Click(); };
  Button5 = MakeButton(this, "插入颜色(&C)", 184, 0);
  Button5->OnClick = [this](TObject*) { Button5Click(); };
  Button6 = MakeButton(this, "帮助(&H)", 272, 0);
  Button6->OnClick = [this](TObject*) { Button6Click(); };
  // False, so that OK does not close the form by itself: Button1Click sets mrOk after its checks
  // have passed. Cancel needs no handler, as its modal result is already set.
  const OkCancelButtons buttons = PlaceOkCancel(this, 470, 560, 0, 80, false);
  Button1 = buttons.ok;
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  Button2 = buttons.cancel;
}

void TIndexEditorDlg::BuildPopupMenu() {
  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->OnPopup = [this](TObject*) { PopupMenu1Popup(); };
  N4 = AddItem(PopupMenu1, "撤销(&U)", [this] { RichEdit1->Undo(); });
  AddItem(PopupMenu1, "-");
  N1 = AddItem(PopupMenu1, "剪切(&T)", [this] { RichEdit1->CutToClipboard(); });
  N3 = AddItem(PopupMenu1, "复制(&C)", [this] { RichEdit1->CopyToClipboard(); });
  N5 = AddItem(PopupMenu1, "粘贴(&P)", [this] { RichEdit1->PasteFromClipboard(); });
  N6 = AddItem(PopupMenu1, "删除(&D)", [this] { RichEdit1->ClearSelection(); });
  AddItem(PopupMenu1, "-");
  N8 = AddItem(PopupMenu1, "全选(&A)", [this] { RichEdit1->SelectAll(); });
  RichEdit1->PopupMenu = PopupMenu1;
}

void TIndexEditorDlg::FormResize() {
  const int width = ClientWidth();
  const int height = ClientHeight();
  // The layout is worked out from the bottom up. At the initial 650 by 459 the buttons lie at 427
  // and the text starts at 224, which leaves it 427 - 8 - 224 = 195 high.
  const int buttonTop = height - kButtonRowHeight + 8;
  for (TXPButton* b : {Button3, Button4, Button5, Button6}) b->SetTop(buttonTop);
  Button1->SetLeft(width - 180);
  Button2->SetLeft(width - 90);
  for (TXPButton* b : {Button1, Button2}) b->SetTop(buttonTop);
  TabControl1->SetWidth(width - 16);
  const int textTop = kHeaderHeight + 24;
  // The floor of 20 keeps the height positive when the window is made very low.
  const int textHeight = std::max(buttonTop - 8 - textTop, 20);
  // Both edits get the same rectangle, as only one of them is visible at a time.
  RichEdit1->SetBounds(8, textTop, width - 16, textHeight);
  Memo1->SetBounds(8, textTop, width - 16, textHeight);
  RichEdit1->Invalidate();
}

void TIndexEditorDlg::LoadIndex(const CZtIndex& index) {
  index_.Assign(index);
  Edit1->SetText(index_.name);
  // The disabled state is more than looks: Button1Click reads it to tell an existing indicator
  // from a new one, and then skips trimming and the check for a taken name.
  Edit1->SetEnabled(false);
  Edit1->SetColor(clBtnFace);
  Edit3->SetText(index_.password);
  Edit2->SetText(index_.description);
  CheckBox1->SetChecked((index_.flags & kIndexHasPassword) != 0);
  // Called directly so that the password edit follows the flag even if the box already had that
  // state.
  CheckBox1Click();
  // Kind bits other than 0 and 2 (3 as well) are the overlay.
  const DWORD kind = index_.flags & kIndexKindMask;
  const bool overlay = kind != 0 && kind != 2;
  (kind == 0 ? RadioButton1 : kind == 2 ? RadioButton3 : RadioButton2)->SetChecked(true);
  CheckBox2->SetVisible(overlay);
  // Set after the radio buttons, because their click handler clears this box when the overlay kind
  // is not chosen.
  CheckBox2->SetChecked(overlay && (index_.flags & kIndexRelativeOverlay) != 0);
  FillParamGrid();
  RichEdit1->SetText(index_.FormulaText());
  Memo1->SetText(index_.HelpText());
}

void TIndexEditorDlg::FillParamGrid() {
  for (int row = 1; row < kGridRows; ++row) {
    // Null past the last parameter. Those rows are blanked rather than skipped, so nothing from an
    // earlier fill stays behind.
    const CZtIndexParam* param = index_.GetParam(row - 1);
    // One byte more than the field, all zero, so a name without its own terminator is still shown
    // correctly.
    char name[sizeof param->name + 1] = {};
    if (param) std::memcpy(name, param->name, sizeof param->name);
    StringGrid1->SetCells(1, row, name);
    StringGrid1->SetCells(2, row, param ? FormatDialogValue(param->minimum).c_str() : "");
    StringGrid1->SetCells(3, row, param ? FormatDialogValue(param->maximum).c_str() : "");
    StringGrid1->SetCells(4, row, param ? FormatDialogValue(param->defaultValue).c_str() : "");
  }
}

void TIndexEditorDlg::CheckBox1Click() {
  const bool on = CheckBox1->Checked();
  Edit3->SetEnabled(on);
  Edit3->SetColor(on ? clWindow : clBtnFace);
}

void TIndexEditorDlg::TabControl1Change() {
  const bool formula = TabControl1->TabIndex() == 0;
  RichEdit1->SetVisible(formula);
  Memo1->SetVisible(!formula);
}

// Shared by the three kind buttons. Leaving the overlay kind also unchecks the box, so coming back
// to it starts unchecked.
void TIndexEditorDlg::RadioButton1Click() {
  const bool overlay = RadioButton2->Checked();
  CheckBox2->SetVisible(overlay);
  if (!overlay) CheckBox2->SetChecked(false);
}

bool TIndexEditorDlg::ReadParamRows() {
  // Emptied first, so the duplicate check below compares a name only with rows already accepted in
  // this pass. When a row is refused, index_ holds just the rows before it, while the grid keeps
  // what was typed.
  index_.paramCount = 0;
  char message[160];
  for (int row = 1; row < kGridRows; ++row) {
    CZtIndexParam param{};
    const AnsiString cell = StringGrid1->Cells(1, row);
    CopyGbkField(param.name, kParamNameBytes + 1, cell.c_str(), static_cast<size_t>(cell.Length()));
    // A row without a name is dropped, whatever its number cells hold, and the following
    // parameters move up.
    if (!param.name[0]) continue;
    const char* fault = nullptr;
    // What is said of the first number cell that does not hold one.
    std::string notANumber;
    double numbers[3] = {};  // minimum, maximum, default
    // Called only once the name has passed, so a row with several faults reports its name first.
    // The parameter receives its numbers only when all three cells could be read.
    auto readNumbers = [&] {
      for (int i = 0; i < 3; ++i) {
        const AnsiString text = StringGrid1->Cells(2 + i, row);
        if (ReadTypedDecimal(text.c_str(), numbers[i])) continue;
        notANumber = NotANumberText(text.c_str());
        return false;
      }
      param.minimum = numbers[0];
      param.maximum = numbers[1];
      param.defaultValue = numbers[2];
      return true;
    };
    if (!IsValidParamName(param.name)) {
      fault = "参数 %d 名称错误。参数名称只能由字母、汉字、数字和下划线组成，并且首字符不能为数字。  ";
    } else if (index_.FindParam(param.name) >= 0) {
      fault = "参数 %d 名称与已有参数重复，请使用其它名称。  ";
    } else if (!readNumbers()) {
      fault = "参数 %d：";
    } else {
      // Limits are inclusive: minimum 5, maximum 5 and default 5 pass, while 1, 250 and default
      // 300 is refused for its default.
      if (param.minimum > param.maximum)
        fault = "错误。参数 %d 的最小值必须小于等于最大值。  ";
      else if (param.defaultValue < param.minimum || param.defaultValue > param.maximum)
        fault = "错误。参数 %d 的缺省值必须介于最小值与最大值之间。  ";
    }
    if (fault) {
      // The fault text is the format and takes the row number. The cell's own complaint is
      // appended afterwards, outside the format, so a percent sign typed by the user is not
      // interpreted and long input is not cut to the buffer.
      std::snprintf(message, sizeof message, fault, row);
      StaticText1->SetCaption((message + notANumber).c_str());
      return false;
    }
    param.fourth = 1.0;
    // The grid has no column for the current value, so each pass sets it back to the default.
    param.current = param.defaultValue;
    index_.AddParam(param);
  }
  // Shows the rows as they were stored: with grid row 2 left blank, the parameter typed in row 3
  // now appears in row 2.
  FillParamGrid();
  return true;
}

bool TIndexEditorDlg::TestFormula() {
  // Comes before the compile, so that the formula is compiled with the parameters now in the grid
  // and not with those of an earlier test.
  if (!ReadParamRows()) return false;
  RichEdit1->SetSelStart(0);
  // This one copy goes both to the compiler and to the error selection, so the error's byte
  // offsets always refer to the text they are measured in.
  const AnsiString text = RichEdit1->Text();
  if (text.IsEmpty()) {
    StaticText1->SetCaption("指标公式不能为空。");
    RichEdit1->SetFocus();
    return false;
  }
  StaticText1->SetCaption("");
  // A failed compile clears the working indicator; OK takes everything else
  // back from the controls, but the system and rights flags live only here.
  const DWORD flags = index_.flags;
  const bool compiled = index_.Compile(text.c_str(), true);
  if (compiled) {
    StaticText1->SetCaption("测试通过。");
  } else {
    index_.flags = flags;
    SelectCompileError(text);
  }
  RichEdit1->SetFocus();
  return compiled;
}

void TIndexEditorDlg::SelectCompileError(const AnsiString& text) {
  StaticText1->SetCaption(index_.ErrorMessage());
  const int from = EditPosition(text, index_.ErrorPosition());
  // The end is converted on its own, because a byte length says nothing about characters. An error
  // of 4 bytes on two Chinese characters after "A\r\n" runs from byte 3 to 7, which become
  // positions 2 and 4, a selection of 2.
  const int to = EditPosition(text, index_.ErrorPosition() + index_.ErrorLength());
  RichEdit1->SetSelStart(from);
  RichEdit1->SetSelLength(to - from);
}

void TIndexEditorDlg::RefuseName(const char* text) {
  MessageBoxA(Handle(), text, "错误", kNameBox);
  Edit1->SetFocus();
}

void TIndexEditorDlg::Button1Click() {
  // A new name is kept without blanks at its ends, so that the menus that
  // list it and the look-ups of what they list agree on it; an existing
  // indicator keeps its stored name as it is.
  AnsiString name = Edit1->Text();
  char stored[sizeof index_.name];
  if (Edit1->Enabled()) {
    name = name.Trim();
    if (name != Edit1->Text()) Edit1->SetText(name);
    if (name.IsEmpty()) return RefuseName("请指定指标的名称。  ");
    // The look-up uses the name as the record field will hold it, so a name altered by the copy is
    // compared in the form in which it would be stored.
    CopyGbkField(stored, sizeof stored, name.c_str(), static_cast<size_t>(name.Length()));
    if (gIndexManager.FindIndex(stored)) return RefuseName("指标名称已被占用，请使用其它名称。  ");
  }
  if (!TestFormula()) return;
  // Needed for an existing indicator as well: a failed test may have cleared the name in index_,
  // and the disabled edit still holds it.
  CopyGbkField(index_.name, sizeof index_.name, name.c_str(), static_cast<size_t>(name.Length()));
  const AnsiString description = Edit2->Text();
  CopyGbkField(index_.description, sizeof index_.description, description.c_str(),
               static_cast<size_t>(description.Length()));
  // With the box unchecked an empty password is stored, even if the disabled edit still shows one.
  const AnsiString password = CheckBox1->Checked() ? Edit3->Text() : AnsiString();
  CopyGbkField(index_.password, sizeof index_.password, password.c_str(), static_cast<size_t>(password.Length()));
  // Clears only the password and kind bits, so the other flags pass through. The sub-chart kind is
  // 0 and needs no branch of its own below.
  DWORD flags = index_.flags & ~(kIndexHasPassword | kIndexKindMask);
  if (CheckBox1->Checked()) flags |= kIndexHasPassword;
  if (RadioButton2->Checked()) {
    flags = (flags & ~kIndexRelativeOverlay) | 1 | (CheckBox2->Checked() ? kIndexRelativeOverlay : 0);
  } else if (RadioButton3->Checked()) {
    flags |= 2;
  }
  index_.flags = flags;
  index_.SetHelpTextFromWindow(Memo1->Text().c_str());
  // Runs last, when every field of the record has its final value; returning without a modal
  // result keeps the dialog open.
  if (RefuseUnstorable()) return;
  ModalResult = mrOk;
}

bool TIndexEditorDlg::RefuseUnstorable() {
  const RecordFault fault = UnstorableField(index_);
  const struct {
    RecordFault fault;
    const char* label;
    TWinControl* control;
  } fields[] = {{RecordFault::kName, "名称", Edit1},           {RecordFault::kPassword, "密码", Edit3},
                {RecordFault::kDescription, "描述", Edit2},    {RecordFault::kParams, "参数", StringGrid1},
                {RecordFault::kFormula, "指标公式", RichEdit1}, {RecordFault::kHelp, "用法说明", Memo1}};
  // A fault value without a row in the table, such as the one for a record that can be stored,
  // falls through to false.
  for (const auto& field : fields) {
    if (field.fault != fault) continue;
    // The formula and the notes share one area, so the right tab must be shown first: a hidden
    // control cannot take the focus.
    if (field.control == RichEdit1 || field.control == Memo1) {
      TabControl1->SetTabIndex(field.control == Memo1 ? 1 : 0);
      TabControl1Change();
    }
    char text[96];
    std::snprintf(text, sizeof text, store_msg::kUnstorableField, field.label);
    MessageBoxA(Handle(), text, "错误", kNameBox);
    field.control->SetFocus();
    return true;
  }
  return false;
}

void TIndexEditorDlg::Button3Click() { TestFormula(); }

void TIndexEditorDlg::InsertAtCaret(const std::string& text, int caretBack) {
  RichEdit1->SetFocus();
  RichEdit1->SetSelText(text.c_str());
  // Replacing the selection leaves the caret behind the new text. For "MAX(,)" and a caretBack of
  // 2 it ends between the bracket and the comma, ready for the first argument.
  RichEdit1->SetSelStart(RichEdit1->SelStart() - caretBack);
}

void TIndexEditorDlg::Button4Click() {
  TIndexFunctionDlg picker(this);
  // The picker can close with mrOk and no function chosen; the empty name then means there is
  // nothing to insert.
  if (picker.ShowModal() != mrOk || !picker.SelectedFunc.name[0]) return;
  const InsertTemplate insert = TemplateFor(picker.SelectedFunc);
  InsertAtCaret(insert.text, insert.caretBack);
}

void TIndexEditorDlg::Button5Click() {
  // ColorToRGB resolves system colour constants to a real colour, since ColorInsertText takes the
  // value apart into its three bytes.
  if (ColorDialog1->Execute()) InsertAtCaret(ColorInsertText(ColorToRGB(ColorDialog1->Color)), 0);
  RichEdit1->SetFocus();
}

void TIndexEditorDlg::Button6Click() {
  const HINSTANCE result = ShellExecuteA(Handle(), "open", kFormulaHelpPage, nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecute reports success with a value above 32; anything lower is an error code and not a
  // handle.
  if (reinterpret_cast<intptr_t>(result) <= 32)
    MessageBoxA(Handle(), "无法启动浏览器。  ", "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
}

void TIndexEditorDlg::PopupMenu1Popup() {
  const AnsiString text = RichEdit1->Text();
  // Counted in edit positions, the unit of SelLength. A byte length would be larger for Chinese
  // text or several lines, and "select all" would stay enabled with everything already selected.
  const int length = EditPosition(text, text.Length());
  const bool selection = RichEdit1->SelLength() > 0;
  N4->SetEnabled(RichEdit1->CanUndo());
  N1->SetEnabled(selection);
  N3->SetEnabled(selection);
  N6->SetEnabled(selection);
  N5->SetEnabled(Clipboard()->HasFormat(CF_TEXT));
  N8->SetEnabled(length > 0 && RichEdit1->SelLength() < length);
}

#include "trading/windows/edit_consign_dlg.h"

#include <cstdio>
#include <cstring>

#include "foundation/files/gbk_text.h"
#include "foundation/windows/place_control.h"
#include "platform/win/shell/file_dialogs.h"
#include "shell/dialogs/modal_showing.h"
#include "shell/entry/trading_program_list.h"
#include "trading/orders/consign_order.h"

namespace {

// What the trading menu reads of a name; the name field takes no more.
constexpr int kNameSize = kTradingProgramNameSize;
// A path is read one character past what the trading menu runs, so that a
// longer one is seen as such rather than cut to another program's path.
constexpr int kPathReadSize = kConsignPathSize + 1;

constexpr char kPathTooLong[] = "下单程序路径太长，不能超过 1023 个字符。  ";
constexpr char kNotSaved[] = "交易设置文件无法写入，对下单程序的修改没有保存。  ";

std::string ReadKey(const char* key, int slot, int size) {
  char name[16];
  std::snprintf(name, sizeof name, "%s%d", key, slot);
  std::string value(static_cast<size_t>(size), '\0');
  GetPrivateProfileStringA(kConsignSection, name, "", value.data(), static_cast<DWORD>(size), kTradingIni);
  value.resize(std::strlen(value.c_str()));
  return value;
}

bool WriteKey(const char* key, int slot, const std::string& value) {
  char name[16];
  std::snprintf(name, sizeof name, "%s%d", key, slot);
  return WritePrivateProfileStringA(kConsignSection, name, value.c_str(), kTradingIni);
}

// The path as it is stored: its full form, or the path as entered when no
// full form can be built. False, after a message owned by `owner`, when
// either is longer than the trading menu runs.
bool StoredPath(HWND owner, const std::string& path, std::string& stored) {
  char full[kConsignPathSize];
  const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  if (length == 0) {
    stored = path;
  } else if (length < sizeof full) {
    stored = full;
  } else {
    stored.clear();
  }
  if (!stored.empty() && stored.size() < static_cast<size_t>(kConsignPathSize)) return true;
  MessageBoxA(owner, kPathTooLong, "提示", MB_TOPMOST | MB_ICONWARNING);
  return false;
}

}  // namespace

TDealOption::TDealOption(TComponent* owner) : TForm(owner) {
  SetCaption("交易设置");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  Font()->SetName("宋体");
  Font()->SetHeight(-12);
  SetClientWidth(380);
  SetClientHeight(120);
  auto* name = PlaceControl<TLabel>(this, this, 12, 16, 70, 16);
  name->SetCaption("交易名称:");
  Edit2 = PlaceControl<TXPEdit>(this, this, 84, 12, 200, 21);
  Edit2->SetMaxLength(kNameSize - 1);
  auto* path = PlaceControl<TLabel>(this, this, 12, 48, 70, 16);
  path->SetCaption("下单程序:");
  Edit1 = PlaceControl<TXPEdit>(this, this, 84, 44, 200, 21);
  Button1 = PlaceControl<TXPButton>(this, this, 292, 43, 75, 23);
  Button1->SetCaption("浏览");
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  Button2 = PlaceControl<TXPButton>(this, this, 208, 84, 75, 25);
  Button2->SetCaption("确定");
  Button2->SetDefault(true);
  Button2->OnClick = [this](TObject*) { Button2Click(); };
  Button3 = PlaceControl<TXPButton>(this, this, 292, 84, 75, 25);
  Button3->SetCaption("取消");
  Button3->Cancel = true;
  Button3->ModalResult = mrCancel;
  Created();
}

void TDealOption::Button1Click() {
  // Room for a path longer than the menu runs, so that one is shown and
  // refused on OK rather than dropped by the dialog.
  char file[kPathReadSize] = {};
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = Handle();
  ofn.lpstrFilter = "应用程序(*.exe)\0*.exe\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrTitle = "选择交易程序";
  ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST | OFN_ENABLESIZING;
  if (GetOpenFileNameA(&ofn)) {
    Edit1->SetText(file);
  } else if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) {
    // Longer still: the pick cannot be shown, and the user hears why.
    MessageBoxA(Handle(), kPathTooLong, "提示", MB_TOPMOST | MB_ICONWARNING);
  }
}

void TDealOption::Button2Click() {
  ModalResult = mrNone;
  // The profile file gives no blanks around a value back: neither field keeps them.
  for (TXPEdit* edit : {Edit2, Edit1})
    if (const AnsiString text = edit->Text(); text.Trim() != text) edit->SetText(text.Trim().c_str());
  bool ok = true;
  if (Edit2->Text().IsEmpty()) {
    MessageBoxA(Handle(), "请指定交易名称。  ", "提示", MB_TOPMOST | MB_ICONWARNING);
    ok = false;
  }
  std::string stored;
  if (Edit1->Text().IsEmpty()) {
    MessageBoxA(Handle(), "请指定下单程序。  ", "提示", MB_TOPMOST | MB_ICONWARNING);
    ok = false;
  } else if (!StoredPath(Handle(), Edit1->Text().c_str(), stored)) {
    ok = false;
  }
  if (ok) ModalResult = mrOk;
}

TEditConsignDlg::TEditConsignDlg(TComponent* owner) : TForm(owner) {
  SetCaption("下单程序");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  Font()->SetName("宋体");
  Font()->SetHeight(-12);
  SetClientWidth(300);
  SetClientHeight(150);
  ListBox1 = PlaceControl<TXPListBox>(this, this, 10, 10, 190, 130);
  const char* captions[] = {"新建", "修改", "删除", "确定"};
  TXPButton** buttons[] = {&Button1, &Button2, &Button4, &Button3};
  for (int i = 0; i < 4; ++i) {
    *buttons[i] = PlaceControl<TXPButton>(this, this, 212, 10 + i * 33, 75, 25);
    (*buttons[i])->SetCaption(captions[i]);
  }
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  Button2->OnClick = [this](TObject*) { Button2Click(); };
  Button4->OnClick = [this](TObject*) { Button4Click(); };
  Button3->ModalResult = mrOk;
  // Its only closing button: Esc closes the dialog too, every change being written already.
  Button3->Cancel = true;
  runOption = [](TDealOption& option) { return ShowModalFlagged(option) == mrOk; };
  FillList();
  Created();
}

void TEditConsignDlg::FillList() {
  ListBox1->Clear();
  Button1->SetEnabled(true);
  int configured = 0;
  for (int slot = 0; slot < kConsignSlots; ++slot) {
    names_[slot] = ReadKey("Name", slot, kNameSize);
    names_[slot].resize(WholeCharactersLength(names_[slot], names_[slot].size()));
    paths_[slot] = ReadKey("Exe", slot, kPathReadSize);
    if (names_[slot].empty() || paths_[slot].empty()) continue;
    ListBox1->Items()->Add(names_[slot].c_str());
    ++configured;
  }
  if (configured == kConsignSlots) Button1->SetEnabled(false);
}

int TEditConsignDlg::SelectedSlot() const {
  const int position = ListBox1->ItemIndex();
  if (position < 0 || position >= kConsignSlots) return -1;
  int seen = 0;
  for (int slot = 0; slot < kConsignSlots; ++slot) {
    if (names_[slot].empty() || paths_[slot].empty()) continue;
    if (seen++ == position) return slot;
  }
  return -1;
}

void TEditConsignDlg::WriteSlot(int slot) {
  const bool named = WriteKey("Name", slot, names_[slot]);
  const bool pathed = WriteKey("Exe", slot, paths_[slot]);
  changed_ = true;
  // The list shows the change for this dialog; the trading menu and the next
  // start read the file.
  if (!named || !pathed) MessageBoxA(Handle(), kNotSaved, "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
}

void TEditConsignDlg::EditSlot(int slot, const char* name, const char* path) {
  TDealOption option(this);
  option.Edit2->SetText(name);
  option.Edit1->SetText(path);
  if (!runOption(option)) return;
  const std::string newName = option.Edit2->Text().c_str();
  const std::string newPath = option.Edit1->Text().c_str();
  if (newName.empty() || newPath.empty()) {
    names_[slot].clear();
    paths_[slot].clear();
    return;
  }
  std::string stored;
  if (!StoredPath(Handle(), newPath, stored)) return;
  names_[slot] = newName;
  paths_[slot] = stored;
  WriteSlot(slot);
  const int selected = ListBox1->ItemIndex();
  FillList();
  if (selected < ListBox1->Count()) ListBox1->SetItemIndex(selected);
}

void TEditConsignDlg::Button1Click() {
  for (int slot = 0; slot < kConsignSlots; ++slot) {
    if (!names_[slot].empty() && !paths_[slot].empty()) continue;
    char name[32];
    std::snprintf(name, sizeof name, "下单程序 %d", slot + 1);
    EditSlot(slot, name, "");
    return;
  }
}

void TEditConsignDlg::Button2Click() {
  const int slot = SelectedSlot();
  if (slot >= 0) EditSlot(slot, names_[slot].c_str(), paths_[slot].c_str());
}

void TEditConsignDlg::Button4Click() {
  const int slot = SelectedSlot();
  if (slot < 0) return;
  const std::string question = "删除下单程序 " + names_[slot] + " ？  ";
  if (MessageBoxA(Handle(), question.c_str(), "确认", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) != IDYES) return;
  names_[slot].clear();
  paths_[slot].clear();
  WriteSlot(slot);
  FillList();
  if (ListBox1->Count() > 0) ListBox1->SetItemIndex(0);
}

bool RunEditConsignDlg(TComponent* owner) {
  TEditConsignDlg dialog(owner);
  ShowModalFlagged(dialog);
  return dialog.Changed();
}

// "下单程序" (TEditConsignDlg): the list of up to four trading programs of
// ..\CFG\TRADING.INI [CONSIGN] (Name0-3, Exe0-3), and "交易设置"
// (TDealOption): one program's name and path. A slot counts when both its
// name and its path are set; paths are stored in full, whole, and a path
// longer than the trading menu runs (1,023 characters) is refused with a
// message rather than cut.
#pragma once

#include <functional>
#include <string>

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_edits.h"
#include "platform/vcl/vcl.h"

constexpr int kConsignSlots = 4;

class TDealOption : public TForm {
 public:
  explicit TDealOption(TComponent* owner);
  // "浏览": the file-open dialog; the chosen path into Edit1.
  void Button1Click();
  // "确定": takes both fields without surrounding blanks, then refuses an
  // empty name, then an empty path or one too long, each with a message.
  void Button2Click();

  TXPEdit* Edit2;  // "交易名称:"
  TXPEdit* Edit1;  // "下单程序:"
  TXPButton* Button1;
  TXPButton* Button2;
  TXPButton* Button3;
};

class TEditConsignDlg : public TForm {
 public:
  explicit TEditConsignDlg(TComponent* owner);

  void FillList();
  void Button1Click();  // "新建"
  void Button2Click();  // "修改"
  void Button4Click();  // "删除"
  // True once anything was written to the file.
  bool Changed() const { return changed_; }

  // Runs the settings dialog of one slot; true on OK. Modal by default.
  std::function<bool(TDealOption& option)> runOption;

  TXPListBox* ListBox1;
  TXPButton* Button1;
  TXPButton* Button2;
  TXPButton* Button4;
  TXPButton* Button3;

 private:
  // The slot of the selected list line, or -1.
  int SelectedSlot() const;
  void EditSlot(int slot, const char* name, const char* path);
  void WriteSlot(int slot);

  std::string names_[kConsignSlots];
  std::string paths_[kConsignSlots];
  bool changed_ = false;
};

// The dialog modal over `owner`; true when the program list changed.
bool RunEditConsignDlg(TComponent* owner);

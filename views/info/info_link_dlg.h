// TInfoLinkDlg: "信息地雷", the one information-mine window of the program.
// The dated (file kind 2) or timed items of an instrument's base index, the
// last 128 newest first, and an item's text in place of the list. It never
// asks for an index; it asks for a text when the user opens an item.
#pragma once

#include <vector>

#include "controls/xp/xp_edits.h"
#include "platform/vcl/vcl.h"
#include "views/info/base_index.h"

constexpr int kInfoMineRecords = 128;
constexpr int kInfoMineDatedKind = 2;

// A list row: "yyyy.mm.dd title (n字)" for dated items, "hh:mm:ss title (n字)" else.
std::string InfoMineRow(const BASEINDEXREC& record, int fileKind);

class TInfoLinkDlg : public TForm {
 public:
  TInfoLinkDlg(TComponent* owner, int fileKind, int itemIndex, STKPTR instrument);
  ~TInfoLinkDlg() override;

  void ShowInstrument(int fileKind, int itemIndex, STKPTR instrument);
  void FillList();
  void ReadIndex();
  void ApplyColors();
  void OnTextArrived(int fileKind, STKPTR instrument);
  // Opens the current row; `user`: requests allowed.
  void OpenRow(bool user);
  void ShowList();
  void WndProc(TMessage& message) override;

  int FileKind() const { return fileKind_; }
  STKPTR Instrument() const { return instrument_; }
  int Loaded() const { return static_cast<int>(records_.size()); }
  bool TextShown() const { return RichEdit1->Visible(); }

  TListBox* ListBox1;
  TXPRichEdit* RichEdit1;

 private:
  void Select(int itemIndex);
  void ShowRecord(int index, bool requestsAllowed);

  int fileKind_;
  STKPTR instrument_;
  std::vector<BASEINDEXREC> records_;
};

// The program's window, made on first use and then switched to the
// instrument; shown and focused.
TInfoLinkDlg* OpenInfoMine(TComponent* owner, int fileKind, int itemIndex, STKPTR instrument);
TInfoLinkDlg* CurrentInfoMine();
// The frame's roads to the window.
void InfoMineIndexArrived(int fileKind, STKPTR instrument);
void InfoMineTextArrived(int fileKind, STKPTR instrument);
void InfoMineApplyColors();

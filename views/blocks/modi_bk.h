// TModiBk "编辑板块股": edits one block's name and members. The candidates
// of one market stand beside the members; the code entry filters them by
// code, name or the pinyin initials of the name. Nothing is written: on OK
// the caller takes Name(), Origin() and Members().
#pragma once

#include <string>
#include <vector>

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_combo_box.h"
#include "controls/xp/xp_edits.h"
#include "marketdata/blocks/blocks.h"
#include "platform/vcl/vcl.h"
#include "shell/commands/smart_kb_pinyin.h"

constexpr int kMaxCandidates = 8192;
constexpr char kNewBlockCaption[] = "新板块";
constexpr char kNoMembers[] = "请先选择商品。  ";
constexpr char kDuplicateBlockName[] = "板块“%s”已存在，请使用其它的板块名称。  ";
constexpr char kUnfitBlockName[] = "板块名称不能为空，也不能含有“]”。  ";

class TModiBk : public TForm {
 public:
  explicit TModiBk(TComponent* owner);

  // A block id, or -1 for a new block "新板块" of the user's.
  void Load(int blockId);

  bool Ok() const { return ok_; }
  const char* Name() const { return name_; }
  BYTE Origin() const { return origin_; }
  const std::vector<BLOCKMEMBER>& Members() const { return members_; }
  // The listed candidates, in list order.
  const std::vector<BLOCKMEMBER>& Candidates() const { return candidates_; }

  void MarketChange();
  void CodeChange();
  // Enter in the code entry: a sole candidate becomes a member.
  void CodeEnter();
  void AddSelected();   // "添加 <-"
  void AddAll();        // "全选 <-"
  void RemoveSelected();  // "删除 ->"
  void RemoveAll();     // "全清 ->"
  void MoveUp();        // "上移"
  void MoveDown();      // "下移"
  void OkClick();       // "确定"

  TXPEdit* NameEdit;
  TXPComboBox* MarketCombo;
  TXPEdit* CodeEdit;
  TXPListBox* MemberList;
  TXPListBox* CandidateList;
  TXPButton* AddAllButton;
  TXPButton* AddButton;
  TXPButton* RemoveButton;
  TXPButton* RemoveAllButton;
  TXPButton* UpButton;
  TXPButton* DownButton;
  TXPButton* OkButton;
  TXPButton* CancelButton;

 private:
  void AddMember(const BLOCKMEMBER& candidate);
  void ListCandidates(const char* entry);
  void SwapMembers(int a, int b);

  int editedBlock_ = 0;
  // The block's member lines whose instrument is not known now stay in the
  // block beside the members edited here, and take room of its own.
  int memberLimit_ = kMaxBlockMembers;
  char name_[kBlockNameSize] = {};
  BYTE origin_ = kBlockUser;
  std::vector<BLOCKMEMBER> members_;
  std::vector<BLOCKMEMBER> candidates_;
  std::vector<int> marketBlocks_;  // block ids of the combo's lines
  PinyinLevel2 level2_;
  PinyinNameCache pinyinNames_;
  bool ok_ = false;
};

// The member's instrument name, or null when it is no longer loaded.
const char* MemberName(const BLOCKMEMBER& member);

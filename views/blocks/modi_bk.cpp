/*
 * Edits a block's name and member list on private copies. The constructor builds the form and
 * shows the first market's candidates; Load then fills name, members and limit from a block or for
 * a new one, and has to run before members are added. Candidates are relisted when the market or
 * the typed code changes, and move into members_ through AddMember. members_ and candidates_ each
 * run line for line with their list box, so the two sides must change together. OkClick checks the
 * result, and the caller copies it into the block.
 */
#include "views/blocks/modi_bk.h"

#include <cstdio>
#include <cstring>

#include "foundation/files/text_buffer.h"
#include "foundation/windows/place_control.h"
#include "marketdata/blocks/block_group.h"
#include "marketdata/instruments/markets.h"
#include "shell/entry/block_catalogue.h"
#include "views/blocks/candidate_filter.h"

namespace {

constexpr int kNameChars = kBlockNameSize - 1;
constexpr int kCodeChars = 6;

// The code entry keeps Enter for itself: it takes the sole candidate, and
// must not close the dialog as the default button "确定" would.
class TCodeEntry : public TXPEdit {
 public:
  using TXPEdit::TXPEdit;

 protected:
  bool WantsKey(WORD key) const override { return key == VK_RETURN || TXPEdit::WantsKey(key); }
};

TXPButton* Button(TForm* form, int left, int top, const char* caption) {
  auto* button = PlaceControl<TXPButton>(form, form, left, top, 72, 25);
  button->SetCaption(caption);
  return button;
}

}  // namespace

// Null when the market is unknown or the index lies past its instruments. The result points into
// the market's table and is not a copy.
const char* MemberName(const BLOCKMEMBER& member) {
  const TMarketData* market = MarketAt(member.market);
  if (!market || member.instrument >= market->count) return nullptr;
  return market->names[member.instrument].name;
}

TModiBk::TModiBk(TComponent* owner) : TForm(owner) {
  // Needed before MarketChange below, whose filter works with a reference to this table.
  LoadPinyinLevel2(level2_);
  SetCaption("编辑板块股");
  SetBorderStyle(bsDialog);
  Position = poOwnerFormCenter;
  SetClientWidth(540);
  SetClientHeight(380);
  PlaceControl<TLabel>(this, this, 12, 14, 64, 16)->SetCaption("板块名称:");
  NameEdit = PlaceControl<TXPEdit>(this, this, 78, 10, 150, 21);
  NameEdit->SetMaxLength(kNameChars);
  MarketCombo = PlaceControl<TXPComboBox>(this, this, 310, 10, 218, 21);
  MarketCombo->SetStyle(csDropDownList);
  MarketCombo->SetDropDownCount(32);
  PlaceControl<TLabel>(this, this, 310, 44, 64, 16)->SetCaption("商品代码:");
  CodeEdit = PlaceControl<TCodeEntry>(this, this, 378, 40, 150, 21);
  CodeEdit->SetMaxLength(kCodeChars);
  CodeEdit->Hint = "键入代码";
  CodeEdit->ShowHint = true;
  MemberList = PlaceControl<TXPListBox>(this, this, 12, 70, 216, 264);
  MemberList->SetMultiSelect(true);
  MemberList->SetColumns(2);
  MemberList->Hint = "已选商品";
  MemberList->ShowHint = true;
  CandidateList = PlaceControl<TXPListBox>(this, this, 310, 70, 218, 264);
  CandidateList->SetMultiSelect(true);
  CandidateList->SetColumns(3);
  CandidateList->Hint = "待选商品";
  CandidateList->ShowHint = true;
  AddAllButton = Button(this, 233, 80, "全选 <-");
  AddButton = Button(this, 233, 112, "添加 <-");
  RemoveButton = Button(this, 233, 144, "删除 ->");
  RemoveAllButton = Button(this, 233, 176, "全清 ->");
  UpButton = Button(this, 233, 230, "上移");
  DownButton = Button(this, 233, 262, "下移");
  OkButton = Button(this, 374, 346, "确定");
  OkButton->SetDefault(true);
  CancelButton = Button(this, 456, 346, "取消");
  CancelButton->Cancel = true;
  CancelButton->ModalResult = mrCancel;

  MarketCombo->OnChange = [this](TObject*) { MarketChange(); };
  MarketCombo->OnSelect = [this](TObject*) { MarketChange(); };
  CodeEdit->OnChange = [this](TObject*) { CodeChange(); };
  CodeEdit->OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
    if (key != VK_RETURN) return;
    // Clears the key so that it is not processed further after CodeEnter has used it.
    key = 0;
    CodeEnter();
  };
  AddAllButton->OnClick = [this](TObject*) { AddAll(); };
  AddButton->OnClick = [this](TObject*) { AddSelected(); };
  RemoveButton->OnClick = [this](TObject*) { RemoveSelected(); };
  RemoveAllButton->OnClick = [this](TObject*) { RemoveAll(); };
  UpButton->OnClick = [this](TObject*) { MoveUp(); };
  DownButton->OnClick = [this](TObject*) { MoveDown(); };
  OkButton->OnClick = [this](TObject*) { OkClick(); };
  CandidateList->OnDblClick = [this](TObject*) { AddSelected(); };
  MemberList->OnDblClick = [this](TObject*) { RemoveSelected(); };

  for (int m = 0; m < gMarketCount; ++m) {
    const BLOCKINFO* block = gBlockGroup ? gBlockGroup->FindBlockByOriginKey(kBlockMarket, m) : nullptr;
    if (!block) continue;
    marketBlocks_.push_back(block->blockId);
    MarketCombo->Items()->Add(block->name);
  }
  if (!marketBlocks_.empty()) MarketCombo->SetItemIndex(0);
  // Fills the candidates for the preselected market, as no user event has done so yet.
  MarketChange();
  SetActiveControl(CodeEdit);
  Created();
}

void TModiBk::Load(int blockId) {
  members_.clear();
  MemberList->Clear();
  const BLOCKINFO* block = blockId >= 0 && gBlockGroup ? gBlockGroup->FindBlockById(blockId) : nullptr;
  // Leaves room for the block's unresolved lines, which are not shown here: with 5 of them, the
  // user may list 5 members fewer than the maximum.
  memberLimit_ = kMaxBlockMembers - (block ? block->unresolvedCount : 0);
  if (!block) {
    editedBlock_ = gBlockCount;
    std::snprintf(name_, sizeof name_, "%s", kNewBlockCaption);
    origin_ = kBlockUser;
  } else {
    editedBlock_ = block->blockId;
    std::memcpy(name_, block->name, sizeof name_);
    name_[kBlockNameSize - 1] = 0;
    origin_ = block->origin;
    for (int i = 0; i < block->memberCount && block->members; ++i) {
      members_.push_back(block->members[i]);
      const char* name = MemberName(block->members[i]);
      if (name) MemberList->Items()->Add(name);
      else members_.pop_back();
    }
  }
  NameEdit->SetText(name_);
}

// Rebuilds the candidates from scratch; without a valid market block both the vector and the list
// stay empty.
void TModiBk::ListCandidates(const char* entry) {
  candidates_.clear();
  CandidateList->Clear();
  const int line = MarketCombo->ItemIndex();
  if (line < 0 || line >= static_cast<int>(marketBlocks_.size()) || !gBlockGroup) return;
  const BLOCKINFO* block = gBlockGroup->FindBlockById(marketBlocks_[line]);
  if (!block || !block->members) return;
  const CandidateFilter filter(entry, level2_);
  for (int i = 0; i < block->memberCount && static_cast<int>(candidates_.size()) < kMaxCandidates; ++i) {
    const BLOCKMEMBER& member = block->members[i];
    const TMarketData* market = MarketAt(member.market);
    if (!market || member.instrument >= market->count) continue;
    const STKNAME& name = market->names[member.instrument];
    const std::vector<PinyinName>& decoded = pinyinNames_.Names(member.market);
    // The decoded names are a separate table, so its size is checked as well as the market's count
    // before indexing.
    if (member.instrument >= decoded.size() || !filter.Matches(name.code, name.name, decoded[member.instrument]))
      continue;
    candidates_.push_back(member);
    CandidateList->Items()->Add(name.name);
  }
}

void TModiBk::MarketChange() {
  // An empty entry lets the whole market through, up to kMaxCandidates.
  ListCandidates("");
  if (CandidateList->Count() > 0) {
    CandidateList->SetItemIndex(0);
    // The list is multi-select and AddSelected reads the selected flags, so setting the item index
    // alone would not make the first line ready to add.
    CandidateList->SetSelected(0, true);
  }
}

void TModiBk::CodeChange() {
  const AnsiString entry = CodeEdit->Text();
  char text[kCodeChars + 1] = {};
  // Cuts the text to six bytes and terminates it.
  std::snprintf(text, sizeof text, "%s", entry.c_str());
  if (!*text) {
    MarketChange();
    return;
  }
  ListCandidates(text);
  // With no match the user has to correct the code, so the focus stays there; the handle check
  // avoids focusing an edit that has no window yet.
  if (CandidateList->Count() == 0 && CodeEdit->HandleAllocated()) CodeEdit->SetFocus();
}

void TModiBk::CodeEnter() {
  // Enter acts on a unique match; with none or several it does nothing and the entry stays.
  if (candidates_.size() != 1) return;
  AddMember(candidates_[0]);
  CodeEdit->Clear();
}

// The common gate for new members: a full list, a member already present or an instrument without
// a name is skipped silently. The candidate may be a reference into candidates_, which is not
// changed here.
void TModiBk::AddMember(const BLOCKMEMBER& candidate) {
  if (static_cast<int>(members_.size()) >= memberLimit_) return;
  for (const BLOCKMEMBER& m : members_)
    if (m.market == candidate.market && m.instrument == candidate.instrument) return;
  const char* name = MemberName(candidate);
  if (!name) return;
  members_.push_back(candidate);
  MemberList->Items()->Add(name);
}

void TModiBk::AddSelected() {
  for (int i = 0; i < CandidateList->Count() && i < static_cast<int>(candidates_.size()); ++i) {
    if (!CandidateList->Selected(i)) continue;
    AddMember(candidates_[i]);
    // Deselected once handled, even if AddMember refused it, so the next press does not offer it
    // again.
    CandidateList->SetSelected(i, false);
  }
}

void TModiBk::AddAll() {
  // Adds what is listed now, so a typed code narrows it; once the limit is reached the rest is
  // skipped.
  for (const BLOCKMEMBER& candidate : candidates_) AddMember(candidate);
}

void TModiBk::RemoveSelected() {
  for (int i = static_cast<int>(members_.size()); i-- > 0;) {
    if (!MemberList->Selected(i)) continue;
    members_.erase(members_.begin() + i);
    MemberList->Items()->Delete(i);
  }
}

void TModiBk::RemoveAll() {
  members_.clear();
  MemberList->Clear();
}

// Swaps member, text and selection together. The selection travels with the member, so pressing
// the button again moves the same ones.
void TModiBk::SwapMembers(int a, int b) {
  std::swap(members_[a], members_[b]);
  const AnsiString textA = MemberList->Items()->Strings(a);
  const AnsiString textB = MemberList->Items()->Strings(b);
  // Both states are read before the lines are rewritten, since rewriting a line may disturb its
  // selection.
  const bool selA = MemberList->Selected(a), selB = MemberList->Selected(b);
  MemberList->Items()->Put(a, textB);
  MemberList->Items()->Put(b, textA);
  MemberList->SetSelected(a, selB);
  MemberList->SetSelected(b, selA);
}

void TModiBk::MoveUp() {
  const int count = static_cast<int>(members_.size());
  // Going down from the top moves a selected group as one: in A B C D with B and C selected, B
  // passes A, then C passes A, giving B C A D. A group already at the top stays, because the line
  // above is selected too.
  for (int i = 1; i < count; ++i)
    if (MemberList->Selected(i) && !MemberList->Selected(i - 1)) SwapMembers(i, i - 1);
}

void TModiBk::MoveDown() {
  // The mirror of MoveUp, from the bottom: B and C selected in A B C D give A D B C. With fewer
  // than two members the loop does not run.
  for (int i = static_cast<int>(members_.size()) - 2; i >= 0; --i)
    if (MemberList->Selected(i) && !MemberList->Selected(i + 1)) SwapMembers(i, i + 1);
}

// A failed check returns without setting ModalResult, so the dialog stays open with the user's
// input.
void TModiBk::OkClick() {
  if (members_.empty()) {
    MessageBoxA(Handle(), kNoMembers, "警告", MB_OK | MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  // A scratch block: the name is cut as it would be when stored, so the checks below see the final
  // form.
  BLOCKINFO cut{};
  const AnsiString text = NameEdit->Text();
  SetBlockName(cut, text.c_str(), kNameChars);
  // The blocks file keeps a name as its block's section: blanks around it
  // would not come back, and a name it cannot hold would lose the block at
  // the next start.
  TrimSpaces(cut.name);
  if (CheckBlockName(cut.name) == BlockNameFit::kUnfit) {
    MessageBoxA(Handle(), kUnfitBlockName, "警告", MB_OK | MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  // Numbers the members by their place in the list, so the order fields match after moves and
  // removals.
  for (size_t i = 0; i < members_.size(); ++i) members_[i].order = static_cast<WORD>(i);
  // The file's own information section counts as a block the file already has.
  bool taken = CheckBlockName(cut.name) == BlockNameFit::kReserved;
  for (int i = 0; i < gBlockCount && !taken; ++i) {
    const BLOCKINFO& other = gBlocks[i];
    // Case is ignored, so "Abc" clashes with "abc". The edited block itself is left out, or it
    // could not keep its own name.
    taken = other.inUse && other.blockId != editedBlock_ && _stricmp(other.name, cut.name) == 0;
  }
  if (taken) {
    char message[128];
    std::snprintf(message, sizeof message, kDuplicateBlockName, cut.name);
    MessageBoxA(Handle(), message, "警告", MB_OK | MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  // Reached after the checks have passed; Name() and Ok() then serve the caller.
  std::memcpy(name_, cut.name, sizeof name_);
  ok_ = true;
  ModalResult = mrOk;
}

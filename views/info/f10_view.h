// TTextForm: the F10 view (kind 8196). An instrument's background text in up
// to 16 sections: a painted header with the instrument, the section tabs in
// two rows and the previous and next instrument; the chosen section below.
// PageUp and PageDown step through the list the view was opened from, else
// through the current block, else through the market.
#pragma once

#include <optional>
#include <vector>

#include "controls/xp/xp_edits.h"
#include "shell/view/child_view.h"
#include "shell/view/roads.h"
#include "views/info/base_index.h"

constexpr int kF10FileKind = 1;
constexpr int kF10Sections = 16;
constexpr int kF10WideForm = 810;
constexpr char kF10NarrowHint[] = "请放大窗口查看完整内容。";

// The header's layout for a form width.
struct F10Header {
  explicit F10Header(int formWidth);
  int tabsPerRow;  // k, at most 8
  bool narrow;
  int separatorY;
  RECT Tab(int column, int row) const;
  RECT Paging(int row) const;  // 0 previous, 1 next
};

class TTextForm : public TChildView, public ViewRoads {
 public:
  TTextForm(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData, ViewHistory* history);

  int Notify(int code, DWORD instrument, int a, LPARAM b) override;
  void Print() override;
  void LoadContent() override;
  void ApplyColors() override;
  void WndProc(TMessage& message) override;
  // What the F10 view shows: the instrument its header names against the
  // one whose index its tabs came from, the section chosen; PageUp and
  // PageDown move it while the view itself has the keyboard.
  ViewStatement StateWhatItShows() const override;
  // The instrument's F10 text file.
  bool Shows(const ReplyKey& key) const override;
  void TakeReply(const ReplyKey&) override { ShowSection(true); }

  bool RequestIndex();
  void RequestSection();
  void ReadIndex();
  void ShowSection(bool requestsAllowed);
  // PageUp (-1) or PageDown (+1).
  void PageTo(int direction);
  // The instrument paging would move to, without moving.
  STKPTR Neighbour(int direction) const;

  int CurrentSection() const { return section_; }
  const BASEINDEXREC& Record(int i) const { return records_[i]; }
  int Position() const { return position_; }

  TXPRichEdit* RichEdit1;
  TPopupMenu* TextMenu;

 protected:
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  void Reset();
  void TakeNavigation(const ViewRecord* record);
  bool HasList() const { return Navigation && !Navigation->instruments.empty(); }

  BASEINDEXREC records_[kF10Sections] = {};
  int section_ = 0;
  int position_ = 0;
  // The instrument whose index the sections were read from; none before.
  std::optional<STKPTR> indexOf_;
};

TMultiViewChild* CreateF10View(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                               ViewHistory* history);

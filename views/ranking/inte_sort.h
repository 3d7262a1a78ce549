// TInteSort: the integrated ranking (view kind 8192). Nine panels of one
// category block, three by three: today's rise, five-minute rise and bid/ask
// ratio leaders, the matching fallers, then amplitude, volume ratio and total
// amount. The server ranks the block six times in a chain (kinds 1, 6, 2, 3,
// 4, 5); each answer file fills its panels and asks for the next kind.
#pragma once

#include <memory>
#include <vector>

#include "shell/view/child_view.h"
#include "shell/view/command.h"
#include "views/ranking/inte_sort_child.h"

constexpr int kRankingMembers = 7168;
constexpr int kMinRankedRows = 20;

class TInteSort : public TChildView, public ViewCommandTarget {
 public:
  TInteSort(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData, ViewHistory* history);
  ~TInteSort() override;
  static TMultiViewChild* Make(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                               ViewHistory* history);

  int Notify(int code, DWORD instrument, int a, LPARAM b) override;
  void LoadContent() override;
  void ApplyColors() override;
  void WndProc(TMessage& message) override;
  // kCmdSelectedInstrument: the selected entry into *(STKPTR*)arg; 0 without one.
  int RunViewCommand(int command, LPARAM arg) override;
  // What the ranking shows (inte_sort_statement.cpp).
  ViewStatement StateWhatItShows() const override;

  // Starts the chain at kind 1 when the block is a ranking block the user
  // has the right to and the request client exists.
  void RequestRanking();
  // Makes a ranking block the view's block and asks again; other blocks do nothing.
  void SetBlock(int blockId);
  // Reads the answer file of a kind into its panels; false when the kind is
  // not the one the chain awaits or the file cannot be read.
  bool ReadRankingFile(const char* path, int kind);
  void FormResize();
  // The name column (Layout.nameWidth) for the layout font, the block's names
  // and the view's width; the names are measured again when the font or the
  // block's members changed.
  void SizeNameColumn();
  void PanelKey(WPARAM key);
  void PanelClicked(InteSortChild* panel, int y);
  void OpenChart();
  // Panel `panel` selected at `row`; the selection of the panel before cleared.
  void Select(int panel, int row);

  int BlockId() const { return static_cast<int>(Attr.blockIds[0]); }
  int AwaitedKind() const { return awaitedKind_; }
  InteSortChild* Panel(int n) const { return n >= 0 && n < kRankingPanels ? panels_[n].get() : nullptr; }
  int SelectedPanel = 0;
  ISLAYOUT Layout;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* NISS1 = nullptr;

 private:
  void LoadMembers();
  void Ask(int kind);
  // Fills panel n with the first `count` entries of the work list.
  void FillPanel(int n, int kind, int count);
  void RankPass(bool descending, int count);

  std::unique_ptr<InteSortChild> panels_[kRankingPanels];
  DWORD* members_ = nullptr;  // the work list, packed STKPTR
  double* keys_ = nullptr;
  int memberCount_ = 0;
  int fontHeight_ = 0;
  int sampleWidth_ = 0;  // of the measuring sample in the layout font
  int widestName_ = 0;   // of the block's names in the layout font
  int measuredBlock_ = -1;
  std::vector<DWORD> measuredMembers_;  // the work list the name column was measured for
  bool laidOut_ = false;
  int awaitedKind_ = 0;
};

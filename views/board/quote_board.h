// TQuoteBoard: the quote board ("报价排") docked at the main frame's right
// edge beside a splitter: one cell per member of a chosen user block, 1 to 3
// columns, as many rows as fit. Its menu picks the block and the columns.
#pragma once

#include "shell/frame/window/service_standins.h"
#include "views/board/board_cell.h"

class TMFrame;
class TDrawGrid;
class TSplitter;
class TPopupMenu;
class TMenuItem;
struct BLOCKINFO;

constexpr int kMaxBoardColumns = 3;

class TQuoteBoard : public QuoteBoard {
 public:
  explicit TQuoteBoard(TMFrame* frame);
  ~TQuoteBoard() override;
  static std::unique_ptr<QuoteBoard> Make(TComponent* frame);

  void Arrange(bool fitWidth = true) override;
  void MeasureCell() override;
  void RepaintItem(STKPTR instrument) override;
  void SetShown(bool shown) override;
  void ApplyColors() override;
  void Repaint() override;
  int CellWidth() const override { return look_.cellWidth; }
  int CellCount() const override;

  // Handlers of the board's grid and menu.
  void DrawGrid1DrawCell(int column, int row, const RECT& rect);
  void N34Click();             // "选择商品(&B)"
  void N110Click(int columns);  // "1列(&1)" .. "3列(&3)"
  void N41Click();             // "关闭(&C)"
  void Splitter1Moved();
  void PopupMenu3Popup();
  void DrawGrid1DblClick();
  void DrawGrid1Click();
  // The block's member at a cell, or -1.
  int MemberAt(int column, int row) const;

  TDrawGrid* DrawGrid1 = nullptr;
  TSplitter* Splitter1 = nullptr;
  TPopupMenu* PopupMenu3 = nullptr;
  TMenuItem* ColumnItems[kMaxBoardColumns] = {};

 private:
  const BLOCKINFO* Block() const;
  // The rows the block needs, at most the whole cells that fit; 1 without a block.
  void ArrangeRows();
  void FocusActiveView();
  TMFrame* frame_;
  BoardLook look_;
};

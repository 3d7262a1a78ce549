// TSmartKB ("智能键盘"): the keyboard wizard, the small search window that
// the keyboard filter opens at the frame's bottom-right corner when the user
// types outside an edit field. Enter picks the highlighted row and closes it;
// the filter reads the result right after the modal showing returns.
#pragma once

#include <memory>

#include "controls/xp/xp_edits.h"
#include "platform/vcl/vcl.h"
#include "shell/commands/smart_kb_indicators.h"
#include "shell/commands/smart_kb_search.h"
#include "shell/page/view_attr.h"

// Result kinds.
constexpr int kSmartKBNone = 0;
constexpr int kSmartKBInstrumentOrIndicator = 1;
constexpr int kSmartKBPage = 2;
constexpr int kSmartKBCommand = 3;

constexpr int kSmartKBEditMax = 8;

class TSmartKB : public TForm {
 public:
  explicit TSmartKB(TComponent* owner);
  ~TSmartKB() override;

  void Edit1Change();
  void Edit1KeyDown(WORD& key);
  void DrawGrid1KeyPress(char& key);
  void DrawGrid1DblClick();
  void DrawGrid1DrawCell(int col, int row, const TRect& rect, TGridDrawState state);

  SmartKBSearch& Search() { return *search_; }

  TXPEdit* Edit1;
  TDrawGrid* DrawGrid1;

  // The last run's result: read right after the wizard closes.
  bool Chosen = false;
  WORD ChosenRowKind = 0;
  int ResultKind = kSmartKBNone;
  int ChosenIndex = 0;  // hot-key entry position, or page number
  // The chosen instrument, or the chosen indicator's name in the first pane;
  // the filter puts the active view's kind here before showing the wizard.
  VIEW_ATTR_12 Attr;

 private:
  void RefreshSources();

  PinyinLevel2 level2_;
  StoreIndicators indicators_;
  std::unique_ptr<SmartKBSearch> search_;
  bool hasResults_ = false;
};

// What the integrated ranking states it shows (shell/view/statement.h): its
// block, the panel and row selected and the instrument of the entry there;
// the arrow keys always move the selection (to the next row, panel or column
// of panels, wrapping).
#include <algorithm>

#include "shell/view/statement.h"
#include "views/ranking/inte_sort.h"

ViewStatement TInteSort::StateWhatItShows() const {
  ViewStatement s;
  s.kind = Attr.kind;
  s.loaded = Loaded;
  s.tab = BlockId();
  const InteSortChild* panel = Panel(SelectedPanel);
  ISCI entry{};
  if (panel && panel->Selection >= 0 && panel->Entries.GetAt(panel->Selection, entry)) s.selected = entry.instrument;
  s.cursor.what = "ranked row";
  s.cursor.shown = panel && panel->Selection >= 0;
  s.cursor.at = panel ? panel->Selection : -1;
  s.cursor.first = 0;
  s.cursor.last = std::max(Layout.rowsPerPanel, 1) - 1;
  s.position = {SelectedPanel, panel ? panel->Selection : -1};
  for (ViewMoveKey key : {kMoveLeft, kMoveRight, kMoveUp, kMoveDown}) s.canMove[key] = s.cursor.shown;
  return s;
}

// A block chosen from the frame's block menu ("板块"): shown in a quote list
// of the page, as a tab of an existing list or as a new list in the active cell.
#pragma once

class TMultiViewMain;

constexpr char kTooManyBlockTabs[] = "最多只能同时显示 64 个板块。要添加板块，请先移除一些不使用的板块。  ";

// With a quote list on the page (the active view when it is one, else the
// first) the list is activated and shows the block: its tab selected, or a
// new tab appended and selected; a list that already holds 64 tabs is left
// as it is and the user told. Without one the active view is replaced, its
// state not stored, by a quote list of that one block. Ids outside 0..65535
// do nothing.
void ShowBlockFromMenu(TMultiViewMain* page, int blockId);

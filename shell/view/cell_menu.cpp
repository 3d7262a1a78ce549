// The cell's context menu: choose the cell's content, zoom, split, close.
#include <iterator>

#include "platform/vcl/vcl.h"
#include "shell/page/multi_view_child.h"

namespace {

struct CellMenuItem {
  const char* caption;
  int level;  // 0 on the menu, 1 in the submenu above it
  // Null for separators and for items that only head a submenu; BuildMenu then attaches no
  // handler.
  void (TMultiViewChild::*click)();
};

// Order matters: a level 1 row goes under the nearest level 0 row above it, so the first row must
// be level 0.
constexpr CellMenuItem kCellMenu[] = {
    {"变换画面(&P)", 0, nullptr},
    {"报价画面(&P)", 1, &TMultiViewChild::NMVCReportClick},
    {"-", 1, nullptr},
    {"闪电图(&T)", 1, &TMultiViewChild::NMVCTickClick},
    {"分时图(&M)", 1, &TMultiViewChild::NMVCMinClick},
    {"K线图(&K)", 1, &TMultiViewChild::NMVCDayClick},
    {"-", 1, nullptr},
    {"背景资料(&B)", 1, &TMultiViewChild::NMVCBGClick},
    {"新闻画面(&N)", 1, &TMultiViewChild::NMVCNEWSClick},
    {"-", 0, nullptr},
    {"放大          F7", 0, &TMultiViewChild::NMVCZoomClick},
    {"切分窗口(&D)", 0, nullptr},
    {"横切(&H)", 1, &TMultiViewChild::NHMVCSplitClick},
    {"竖切(&V)", 1, &TMultiViewChild::NVMVCSplitClick},
    {"关闭窗口      Ctrl+F4", 0, &TMultiViewChild::NMVCCloseClick},
};
// Index of the zoom row in kCellMenu, counted from 0 with separators included. Inserting or
// removing a row above it means changing this number too.
constexpr int kZoomItem = 10;

}  // namespace

void TMultiViewChild::BuildMenu() {
  MVCPM1 = new TPopupMenu(this);
  MVCPM1->OnPopup = [this](TObject*) { MVCPM1Popup(); };
  TMenuItem* submenu = nullptr;
  for (size_t i = 0; i < std::size(kCellMenu); ++i) {
    const CellMenuItem& entry = kCellMenu[i];
    auto* item = new TMenuItem(this);
    item->SetCaption(entry.caption);
    if (entry.click) item->OnClick = [this, click = entry.click](TObject*) { (this->*click)(); };
    if (entry.level == 0) {
      MVCPM1->Items()->Add(item);
      // Remembered for any level 1 rows that follow; the next level 0 row replaces it.
      submenu = item;
    } else {
      submenu->Add(item);
    }
    if (static_cast<int>(i) == kZoomItem) NMVCZoom = item;
  }
  // Relies on the loop having met kZoomItem, as nothing else here sets NMVCZoom.
  NMVCZoom->SetVisible(false);
  PopupMenu = MVCPM1;
}

// Sets the caption at each opening, so that it follows the cell's current Maximised state.
void TMultiViewChild::MVCPM1Popup() { NMVCZoom->SetCaption(Maximised ? "还原" : "放大"); }

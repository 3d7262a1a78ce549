// Pane combination ("视图组合(&N)") and the information panel's toggle.
#include <algorithm>
#include <cstring>
#include <new>

#include "formula/language/indicator.h"
#include "formula/store/index_manager.h"
#include "techchart/kline/form/tech_form.h"

namespace {

constexpr const char* kDefaultPaneNames[kMaxPanes] = {"K", "VOL", "MACD", "AMOUNT", "RSI", "DMA"};

// The chart's rectangle beside the information panel.
RECT FreeChartRect(TDrawView& view) {
  const bool panel = view.Panel1 && view.Panel1->Visible();
  const int width = panel ? view.Panel1->Width() : 0;
  const bool left = panel && view.Panel1->Align() == alLeft;
  return RECT{left ? width : 0, 0, view.ClientWidth() - width + (left ? width : 0), view.ClientHeight()};
}

}  // namespace

void TTechForm::LayOutPanesAtRatios() {
  chartRect = FreeChartRect(*this);
  LayoutPanes(chartRect, paneRatio, paneCount, paneRect);
}

void TTechForm::N7Click(TMenuItem* item) {
  if (!item) return;
  const int n = std::clamp(item->Tag, 1, kMaxPanes);
  const int paneCountBefore = paneCount;
  item->SetChecked(true);
  DropBorderDrag();
  if (n < paneCount) {
    // The lines of the panes taken away stay in the file, as a pane's do when
    // it changes its indicator: a pane of that indicator shows them again.
    SaveLinesBeforeIndicatorChange();
    for (int p = n; p < paneCount; ++p) {
      DeletePaneLines(p);
      delete paneIndex[p];
      paneIndex[p] = nullptr;
      std::memset(Attr.paneIndicators[p], 0, sizeof Attr.paneIndicators[p]);
    }
  } else if (n > paneCount) {
    SaveLinesBeforeIndicatorChange();
    for (int p = paneCount; p < n; ++p) {
      std::memset(Attr.paneIndicators[p], 0, sizeof Attr.paneIndicators[p]);
      std::strcpy(Attr.paneIndicators[p], kDefaultPaneNames[p]);
      delete paneIndex[p];
      paneIndex[p] = new (std::nothrow) CZtIndex;
      if (!paneIndex[p]) continue;
      // A name the store lacks leaves the object with the store's error.
      if (!gIndexManager.GetIndex(kDefaultPaneNames[p], *paneIndex[p])) continue;
      paneIndex[p]->LoadParamValues(Attr.period);
      CalculateOne(paneIndex[p], bars, barCount, true, false);
      ColorChain(paneIndex[p]);
    }
  }
  paneCount = n;
  Attr.paneCount = static_cast<DWORD>(n);
  if ((selectedPane == 0 && n > 1) || selectedPane >= n) selectedPane = n - 1;
  DefaultPaneRatios(n, paneRatio);
  LayOutPanesAtRatios();
  // The panes added show their indicators' stored lines; the chart's lines
  // are those of the indicators it now shows.
  if (n != paneCountBefore) LoadLinesAfterIndicatorChange();
  RenderChart();
  Refresh(true);
}

void TTechForm::N5Click() {
  TDrawView::N5Click();
  const int panelWidth = Panel1 && Panel1->Visible() ? Panel1->Width() : 0;
  if (ClientWidth() - panelWidth == chartRect.right - chartRect.left) return;
  chartRect = FreeChartRect(*this);
  for (int p = 0; p < paneCount; ++p) {
    paneRect[p].left = chartRect.left;
    paneRect[p].right = chartRect.right;
  }
  FitChartBitmap();
  RenderChart();
  Refresh(true);
}

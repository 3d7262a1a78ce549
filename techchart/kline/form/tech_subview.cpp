// The chart's sub-views (the bar table and the pane indicator walks), the
// rebuild after the K-line properties changed, and the release at close.
#include <algorithm>

#include "formula/language/indicator.h"
#include "marketdata/agents/data_agent.h"
#include "platform/vcl/vcl.h"
#include "shell/page/mv_cmd_box.h"
#include "techchart/kline/form/tech_form.h"

namespace {
constexpr DWORD kModeBarTable = 0x2;
}  // namespace

// Codes 28 and 29 fall out of the switch and open the bar table below. The other four handled
// codes step the pane indicator and return, and an unknown code changes nothing.
void TTechForm::ShowSubView(int code) {
  switch (code) {
    case 28:
    case 29:
      break;
    case 77:
    case 78:
      PrevPaneIndicator();
      return;
    case 79:
    case 80:
      NextPaneIndicator();
      return;
    default:
      return;
  }
  if (Panel2->Visible()) HideCrossHairBox();
  Attr.viewFlags |= kModeBarTable;
  // One row per bar plus the header, so 250 bars need 251 rows. The cap keeps the cast to int from
  // going negative. The grid only grows here, and MakeBarTableCell reports rows past the last bar
  // as empty.
  const int rows = static_cast<int>(std::min<DWORD>(barCount + 1, 0x7FFFFFFF));
  if (DrawGrid1->RowCount() < rows) DrawGrid1->SetRowCount(rows);
  DrawGrid1->SetVisible(true);
  DrawGrid1->SetRow(DrawGrid1->RowCount() - 1);
  DrawGrid1->Invalidate();
  if (DrawGrid1->CanFocus()) DrawGrid1->SetFocus();
  if (PagingBox) ShowWindow(PagingBox->Handle(), SW_HIDE);
}

void TTechForm::RebuildAndPaint() {
  AttachAgents(1, true);
  PrepareBars(false, true, 2);
  Recompute(nullptr, false);
  RenderChart();
  Refresh(true);
  UpdateBarBox();
}

void TTechForm::DropPointerGesture() {
  DropBorderDrag();
  // The clip is lifted only for a zoom band, so the flag has to be tested before the next line
  // clears it.
  if (zoomBand) ClipCursor(nullptr);
  dragging = zoomBand = false;
}

void TTechForm::FormClose() {
  // A gesture cut short by the close must not leave the cursor confined.
  DropPointerGesture();
  // Without an allocated handle there is no subscriber to name, so the releases below are skipped
  // but the agent ids are still reset to -1.
  const UINT_PTR window = HandleAllocated() ? reinterpret_cast<UINT_PTR>(Handle()) : 0;
  // The agent ids live in the overlay records, so they are given back before ReleaseOverlays. The
  // list head is handled after the records behind it.
  if (overlays) {
    for (COverlappedStock* o = overlays->next; o; o = o->next) {
      if (o->agent >= 0 && window) ReleaseDataAgent(o->agent, window, kSubscriberWindow);
      o->agent = -1;
    }
    if (overlays->agent >= 0 && window) ReleaseDataAgent(overlays->agent, window, kSubscriberWindow);
    overlays->agent = -1;
    ReleaseOverlays();
  }
  if (barAgent >= 0 && window) ReleaseDataAgent(barAgent, window, kSubscriberWindow);
  barAgent = -1;
  for (int i = 0; i < kMaxPanes; ++i) {
    delete paneIndex[i];
    paneIndex[i] = nullptr;
  }
  // Pointers and counts are reset together, so a later TitleBarIn returns -1 instead of reading
  // freed memory.
  delete[] timeAxis;
  timeAxis = nullptr;
  timeCount = timeCapacity = 0;
  delete[] bars;
  bars = nullptr;
  barCount = barCapacity = 0;
  mineItems = {};
  mineCount = 0;
  weights.Clear();
  ReleaseLines();
  chartDib.Release();
}

// Period switching, the period controls of the chart and the frame, reload
// of the chart's data and the new trading day.
#include <cstring>

#include "charts/series/series_instrument.h"
#include "feed/link/normal_clnt.h"
#include "feed/requests/request_queue.h"
#include "formula/dialogs/input_text_dlg.h"
#include "formula/language/indicator.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/cache/cache_paths.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "shell/dialogs/modal_flag.h"
#include "shell/frame/main_frame.h"
#include "techchart/kline/rules/period_rules.h"
#include "techchart/kline/form/tech_form.h"

namespace {

constexpr int kPeriodNMinutes = 3;
constexpr int kPeriodNDays = 12;
constexpr int kPeriodCount = 15;
constexpr int kNInputLength = 10;

// The N the user types for "任意分" or "任意天"; 0 when cancelled, empty or not positive.
int AskPeriodN(TComponent* owner, int code) {
  auto* dialog = new TInputTextDlg(owner);
  if (code == kPeriodNMinutes)
    dialog->Setup("任意分钟技术分析", "请输入分钟数:", nullptr, 0, kNInputLength);
  else
    dialog->Setup("任意天技术分析", "请输入天数:", nullptr, 0, kNInputLength);
  gInModal = 1;
  const int result = dialog->ShowModal();
  gInModal = 0;
  const AnsiString text = dialog->Edit1->Text();
  delete dialog;
  return result == mrOk ? ParsePeriodN(text.c_str()) : 0;
}

}  // namespace

void TTechForm::CheckPeriodControls() {
  const int c = Attr.period;
  if (c < 1 || c >= kPeriodCount) return;
  if (PeriodItems[c]) PeriodItems[c]->SetChecked(true);
  if (!gMainFrame) return;
  if (TMenuItem* periods = gMainFrame->MenuItem("N20"))
    for (int i = 0; i < periods->Count(); ++i)
      if (periods->Items(i)->Tag == c) periods->Items(i)->SetChecked(true);
  for (TToolButton* button : gMainFrame->PeriodButtons)
    if (button && button->Tag == c) button->SetDown(true);
}

void TTechForm::OnActivated() { CheckPeriodControls(); }

void TTechForm::ChangePeriod(int code) {
  if (code < 0 || code >= kPeriodCount) return;
  if (code == Attr.period && code != kPeriodNMinutes && code != kPeriodNDays) return;
  if (code == kPeriodNMinutes || code == kPeriodNDays) {
    const int n = AskPeriodN(this, code);
    if (n <= 0) {
      CheckPeriodControls();
      return;
    }
    Attr.periodN = n;
  }
  Attr.period = static_cast<BYTE>(code);
  for (int p = 0; p < paneCount; ++p)
    if (paneIndex[p] && !(p == 0 && InSpread())) paneIndex[p]->LoadParamValues(Attr.period);
  for (COverlappedStock* o = overlays; o; o = o->next)
    if (o->index) o->index->LoadParamValues(Attr.period);
  AttachAgents(0, true);
  // The line files of the new period come with the bars.
  PrepareBars(true, true, 0);
  Recompute(nullptr, false);
  CheckPeriodControls();
  RenderChart();
  Refresh(true);
  UpdateBarBox();
  KeepCrossHairOnABar();
}

void TTechForm::ReloadData() {
  if (!gReloadThrottle.Allow(Attr.instrument, GetTickCount())) return;
  if (!gNormalClnt) return;
  const SeriesInstrument own = DescribeInstrument(Attr.instrument);
  const STKNAME* name = GetInstrument(Attr.instrument);
  if (!own.table || !name) return;
  DeleteCacheFile(*own.table, BarCacheFile(Attr.period, Attr.periodN), name->code);
  DeleteCacheFile(*own.table, CacheFile::kMinutes, name->code);
  DeleteCacheFile(*own.table, CacheFile::kTickSummary, name->code);
  gReqQueue.ForgetTicksAndTrades(name->code, Attr.instrument.market);
  for (COverlappedStock* o = overlays; o; o = o->next) {
    const SeriesInstrument s = DescribeInstrument(o->instrument);
    const STKNAME* overlay = GetInstrument(o->instrument);
    if (!s.table || !overlay) continue;
    DeleteCacheFile(*s.table, BarCacheFile(Attr.period, Attr.periodN), overlay->code);
    if (!OverlayTicksReloaded(Attr.period)) continue;
    DeleteCacheFile(*s.table, CacheFile::kMinutes, overlay->code);
    DeleteCacheFile(*s.table, CacheFile::kTickSummary, overlay->code);
    gReqQueue.ForgetTicksAndTrades(overlay->code, o->instrument.market);
    // Its minutes come again with its bars; a tick chart of it holds the rest.
    ReloadInstrumentAgents(o->instrument, kAgentTickSummary);
  }
  // The series this chart holds load again in place: another chart of them
  // keeps them alive, so letting go and taking them again would fetch
  // nothing. Those charts are told with this one. A chart that could not
  // take its bars takes them now.
  AttachAgents(barAgent >= 0 ? 1 : 0, true);
  PrepareBars(false, true, 2);
  Recompute(nullptr, false);
  RenderChart();
  Refresh(true);
}

void TTechForm::ResetDay() {
  AttachAgents(1, true);
  PrepareBars(true, true, 0);
  Recompute(nullptr, false);
  RenderChart();
  Refresh(true);
  MsgPagePaint();
  UpdateBarBox();
}

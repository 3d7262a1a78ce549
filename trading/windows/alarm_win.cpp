/*
 * Lists the engine's fired alarms and leads on from them: to silence, to the selected instrument's
 * chart, or to the alarm settings. RefreshList fills the grid and RowInstruments side by side, and
 * XPButton1Click relies on the two staying in step to turn the selected row into an instrument.
 * Prices are read during the refresh, so a row shows the last price as of that moment, not the
 * price at which the alarm fired.
 */
#include "trading/windows/alarm_win.h"

#include <cstdio>

#include "foundation/windows/place_control.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/instruments/time_zones.h"
#include "shell/frame/main_frame.h"
#include "shell/page/view_attr.h"
#include "shell/view/defaults.h"
#include "trading/alarm/alarm_engine.h"
#include "trading/alarm/instrument_text.h"
#include "trading/windows/text_measure.h"

namespace {

constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

}  // namespace

// With several bits set, just the first match is named: an alarm that met both its upper price and
// its volume limit shows the price reason.
const char* AlarmReasonText(DWORD bits) {
  if (bits & kTriggerAbove) return "超过价格上限";
  if (bits & kTriggerBelow) return "低于价格下限";
  if (bits & kTriggerCurLots) return "高出单笔上限";
  if (bits & kTriggerVolume) return "成交量上限";
  if (bits & kTriggerAmount) return "金额/持仓上限";
  return "";
}

TAlarmWin::TAlarmWin(TComponent* owner, TAlarmEngine* engine) : TForm(owner), engine_(engine) {
  SetCaption("预警系统");
  SetFormStyle(fsStayOnTop);
  Position = poDesktopCenter;
  Font()->SetName("宋体");
  Font()->SetHeight(-12);
  SetClientHeight(260);
  Panel2 = PlaceControl<TPanel>(this, this, 0, 0, 100, 37);
  Panel2->SetAlign(alBottom);
  Panel2->SetBevelOuter(bvNone);
  Panel1 = PlaceControl<TPanel>(this, this, 0, 0, 100, 36);
  Panel1->SetAlign(alBottom);
  Panel1->SetBevelOuter(bvNone);
  Label1 = PlaceControl<TLabel>(this, Panel1, 8, 4, 100, 30);
  Label1->SetWordWrap(true);
  Label1->SetCaption("提示: 已经报警过的项目，不会继续报警。          除非再次对其进行设置。");
  AlarmGrid = PlaceControl<TXPStringGrid>(this, this, 0, 0, 100, 100);
  AlarmGrid->SetAlign(alClient);
  AlarmGrid->SetColCount(4);
  AlarmGrid->SetRowCount(2);
  AlarmGrid->SetFixedCols(0);
  AlarmGrid->SetFixedRows(1);
  AlarmGrid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRowSelect);
  static const char* const kHeadings[] = {"商品名称", "报警时间", "当前价格", "报警原因"};
  for (int c = 0; c < 4; ++c) AlarmGrid->SetCells(c, 0, kHeadings[c]);
  // Sample texts, measured in the form's font, set the column widths, so a different font needs no
  // new numbers here.
  const int widths[] = {MeasureText(Font(), "商品代码").cx, MeasureText(Font(), "0000-00-00 00:00").cx,
                        MeasureText(Font(), "00000.00").cx, MeasureText(Font(), "超过价格上限").cx};
  const int extra[] = {10, 30, 20, 10};
  for (int c = 0; c < 4; ++c) AlarmGrid->SetColWidths(c, widths[c] + extra[c]);
  AlarmGrid->SetDefaultRowHeight(MeasureText(Font(), "商").cy + 4);
  // The extras above come to 70 pixels, so 100 leaves 30 beyond the columns.
  SetClientWidth(widths[0] + widths[1] + widths[2] + widths[3] + 100);
  Label1->SetWidth(ClientWidth() - 16);

  const char* const captions[] = {"中止声音", "查看走势", "设置", "关闭"};
  // Pairs with captions by position, so the fields are not in numeric order: XPButton4 stands
  // leftmost at 8, and the others follow at 89, 170 and 251.
  TXPButton** buttons[] = {&XPButton4, &XPButton1, &XPButton2, &XPButton3};
  for (int i = 0; i < 4; ++i) {
    *buttons[i] = PlaceControl<TXPButton>(this, Panel2, 8 + i * (kButtonWidth + 6), 6, kButtonWidth, kButtonHeight);
    (*buttons[i])->SetCaption(captions[i]);
  }
  // Esc presses this button.
  XPButton3->Cancel = true;
  XPButton4->OnClick = [this](TObject*) { XPButton4Click(); };
  XPButton1->OnClick = [this](TObject*) { XPButton1Click(); };
  XPButton2->OnClick = [this](TObject*) { XPButton2Click(); };
  XPButton3->OnClick = [this](TObject*) { XPButton3Click(); };
  OnClose = [](TObject*, TCloseAction& action) { action = caHide; };
  RefreshList();
  Created();
}

// Walks the engine's list from its end, so the alarm stored last comes first, and skips those with
// no trigger bit.
void TAlarmWin::RefreshList() {
  RowInstruments.clear();
  // Shrinking to two rows drops the old ones, and blanking the remaining data row leaves an empty
  // list when nothing has fired.
  AlarmGrid->SetRowCount(2);
  for (int c = 0; c < 4; ++c) AlarmGrid->SetCells(c, 1, "");
  if (!engine_) return;
  int row = 1;
  for (int i = engine_->Alarms.GetCount() - 1; i >= 0; --i) {
    const AlarmData& alarm = engine_->Alarms.GetData()[i];
    if (alarm.triggerBits == 0) continue;
    const STKPTR instrument = alarm.instrument;
    // Row 1 is there from the start; from the second alarm on the grid grows by one, so row 2
    // needs a count of 3.
    if (row >= AlarmGrid->RowCount()) AlarmGrid->SetRowCount(row + 1);
    const SYSTEMTIME& t = alarm.triggerTime;
    // The trigger time is packed for the time zone of the instrument's market and class, and the
    // text below is made from the packed value.
    const PACKTIME packed = PackSystemTimeForZone(gTimeZones, instrument.market, instrument.cls, t.wYear, t.wMonth,
                                                  t.wDay, t.wHour, t.wMinute);
    char when[32];
    std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d", PackYear(packed), PackMonth(packed), PackDay(packed),
                  PackHour(packed), PackMinute(packed));
    std::string price;
    const TMarketData* market = MarketAt(instrument.market);
    const STKNAME* name = GetInstrument(instrument);
    // The price cell stays empty unless the market has quotes, the instrument is known, its
    // divisor is not zero and its index lies within the quote array; the alarm is listed either
    // way. A last of 12345 with a divisor of 100 and two decimals shows as 123.45.
    if (market && market->quotes && name && name->priceDivisor && instrument.index < market->capacity)
      price = FormatDecimals(static_cast<double>(market->quotes[instrument.index].last) / name->priceDivisor,
                             InstrumentDecimals(instrument));
    AlarmGrid->SetCells(0, row, InstrumentName(instrument).c_str());
    AlarmGrid->SetCells(1, row, when);
    AlarmGrid->SetCells(2, row, price.c_str());
    AlarmGrid->SetCells(3, row, AlarmReasonText(alarm.triggerBits));
    // One entry for each row written, which keeps RowInstruments[row - 1] true.
    RowInstruments.push_back(instrument);
    ++row;
  }
  AlarmGrid->Invalidate();
}

void TAlarmWin::XPButton4Click() {
  if (engine_) engine_->Sounds().StopAll();
}

void TAlarmWin::XPButton1Click() {
  const int row = AlarmGrid->Row();
  // Leaves out the heading and the blank row shown when nothing has fired, which has no entry in
  // RowInstruments.
  if (row < 1 || row - 1 >= static_cast<int>(RowInstruments.size())) return;
  const STKPTR instrument = RowInstruments[row - 1];
  if (!GetInstrument(instrument)) return;
  ViewRecord record;
  SetViewAttrDefaults(VIEW_KIND_TREND, &record.attr);
  record.attr.instrument = instrument;
  if (gMainFrame) gMainFrame->ShowIntradayChart(record);
  // The window stays on top and would otherwise remain over the chart.
  Hide();
}

void TAlarmWin::XPButton2Click() {
  Hide();
  // Clicks the frame's own menu item, so the settings open as they do from the menu. Without a
  // frame or that item, the window just hides.
  if (gMainFrame)
    if (TMenuItem* item = gMainFrame->MenuItem("S1")) item->Click();
}

// TRendForm: the intraday chart of one instrument (view kind 4097). Over the
// chart area left free by the information panel it shows the minute trend of
// today, of the last 2-10 trading days or of one history day, the day's tick
// chart, or one of two side views covering the chart: the tick report
// ("成交报表") and the price-volume distribution ("价量分布"). Everything is
// drawn into an off-screen bitmap first and copied to the window in one
// block; the cross-hair, its labels and the split feedback are XOR strips.
#pragma once

#include <memory>

#include "charts/base/draw_view.h"
#include "charts/series/distribute_price.h"
#include "charts/series/multi_trend.h"
#include "charts/series/series_instrument.h"
#include "charts/series/tick_series.h"
#include "charts/trend/trend_frame.h"
#include "platform/win/input/input_flags.h"

class TDrawGrid;
class TLabel;

class TRendForm : public TDrawView {
 public:
  TRendForm(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData, ViewHistory* history);
  ~TRendForm() override;
  static TMultiViewChild* Make(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                               ViewHistory* history);

  // The view protocol.
  int Notify(int code, DWORD instrument, int a, LPARAM b) override;
  void LoadContent() override;
  void ApplyColors() override;
  void CollectSubscriptions(EArray<STKMS>& list) override;
  void WndProc(TMessage& message) override;
  void ResetDay() override;
  void ReloadData() override;
  void FollowNameTable(const std::vector<STKPTR>& others, bool ownMoved) override;
  void ShowSubView(int code) override;
  void FormKeyDown(WORD& key, TShiftState shift) override;
  int RunViewCommand(int command, LPARAM arg) override;
  void StoreCellState(MVCDATA_12& cellData) override;
  // What the chart shows (rend_statement.cpp): the title or side view's
  // caption as last drawn, the mode, the side view, the day and days shown,
  // the agents their data came from, the minute or tick cursor, and what each
  // navigation key can move.
  ViewStatement StateWhatItShows() const override;

  // Minute trend <-> tick chart: toMinute 1 the minute trend, 0 the tick
  // chart, -1 the other mode than the current one.
  void N16Click(int toMinute);
  // One trading day: today when the date reaches the last trading date.
  void ShowDay(PACKTIME date);
  // The minute trend's title: the instrument and, for a history day or days, which.
  void TrendTitle(char* title, size_t size) const;
  // Loads one history day from the trend file (requesting it with a non-zero
  // tag); its new state: the records read or -1.
  int LoadHistoryDay(_TickData& day, DWORD tag);
  // The history menu: tags 0-9 today and the last 2-10 days, 10 a chosen day.
  void HistoryRecall(int tag);
  void NPropertyClick();
  // The pane entries: 1 or 2 panes.
  void N7Click(int panes);
  void FormKeyUp(WORD& key, TShiftState shift);
  void FormMouseDown(TMouseButton button, int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseUp(int x, int y);
  void FormDblClick();

  // The redraw dispatcher; `reload` takes the agents' series anew. A `live`
  // redraw of the minute trend whose scales, grids and labels stay as drawn
  // repaints only the strip of the minutes that moved and the quote header.
  void Redraw(bool reload, bool live = false);
  void SetLoadProgress(unsigned percent);

  bool SideViewShown() const { return (Attr.viewFlags & 0x6) != 0; }
  bool TickChartShown() const { return (Attr.viewFlags & 0xE) != 0; }
  // The class forbids tick views.
  bool TicksForbidden() const;
  int PaneCount() const { return panes_; }
  // The last trading date of the view's instrument (0 without a market).
  PACKTIME LastTradingDay() const;
  HBITMAP OffscreenBitmap() const { return offscreen_; }

  CMultiTrend Trend;
  _Tick Ticks;
  std::unique_ptr<CDistributePrice> Distribution;

  // Form components.
  TPanel *Panel2 = nullptr, *Panel3 = nullptr, *Panel4 = nullptr, *Panel5 = nullptr;
  TDrawGrid *DrawGrid1 = nullptr, *DrawGrid2 = nullptr;
  TMenuItem* H1 = nullptr;
  // The data window's caption and value labels, top to bottom.
  TLabel* Captions[7] = {};
  TLabel *Label6 = nullptr, *Label13 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label17 = nullptr,
         *Label9 = nullptr, *Label10 = nullptr, *Label12 = nullptr;

  unsigned LoadPercent = 100;
  bool CrossHairOn = false;
  bool LinesShown = false;  // the cross-hair lines are on the bitmap
  bool MouseTracked = false;
  bool IgnoreNextMove = false;
  bool SplitMoved = false;
  // The tick cursor was put where it is by the keys: redraws label the
  // cursor tick's price, not the price at the pointer's height.
  bool KeyboardTick = false;
  POINT LastPointer{-1, -1};
  POINT LastDrawn{0, 0};
  // Where the split drag's line is drawn; -1 while none is (row 0 is a row).
  int LastSplitY = -1;
  int CursorIndex = 0;
  // What the statement reports as drawn: the instrument of the chart's title
  // and of the side view's caption at their last drawing, and the agents'
  // instruments today's minutes, the ticks and the distribution were last
  // taken from (none before).
  std::optional<STKPTR> TitleDrawn;
  std::optional<STKPTR> SideTitleDrawn;
  std::optional<STKPTR> TodayFrom;
  std::optional<STKPTR> TicksFrom;
  std::optional<STKPTR> DistributionFrom;

 protected:
  void Paint() override;

 private:

  SeriesInstrument Describe() const { return DescribeInstrument(Attr.instrument); }
  void BuildComponents();
  void BuildMenuEntries();
  void PopupMenu1Popup();
  void FormResize();
  void RecomputeChartRect(bool force);
  void SubscribeAgents();
  void ReloadAgents();
  void AcquireTicks();
  void ReleaseAgent(int& agent);
  void ReloadHistoryDays();
  void OnTrendDayArrived(PACKTIME date);
  void OnChartData(WPARAM w, LPARAM agent);
  void ChangeInstrument(STKPTR next, int block, const ViewRecord* record);
  // The series of the chart's instrument taken afresh and shown.
  void LoadInstrument();
  void PageInstrument(int delta);
  void MoreDays();
  void FewerDays();
  void StepMinute(bool right);
  void StepTick(bool right);
  void ScrollTicks(int delta);
  void CursorToEnd(bool last);
  void LeaveSideView();
  // The minute trend, leaving a side view and the tick chart alike.
  void ShowMinuteTrend();
  void SetDetailTitle(unsigned percent);
  void SetDistributionTitle(unsigned percent);
  void LayoutDistribution();

  // Drawing (trend_paint.cpp, tick_paint.cpp).
  void LayoutTrend(HDC dc);
  // `area`: only what reaches it, clipped to it.
  void DrawTrend(HDC dc, const RECT* area = nullptr);
  RECT HeaderBand() const;
  void CaptureFrame();
  bool DrawLiveAreas(HDC dc);
  void DrawTickChart(HDC dc, bool reload);
  void FollowTickBuffer();
  void DrawQuoteHeader(HDC dc, int x);
  void DrawLoadProgress(HDC dc);
  void CopyChartToWindow();
  void MeasureLabels(HDC dc, int& priceWidth, int& percentWidth, int& timeWidth);

  // Cross-hair and data window (rend_pointer.cpp).
  void TrackTrendPoint(int x, int y, const MinutePoint* point, BYTE history);
  void TrackTickPoint(int x, int y, const TICKREC* tick, bool keyboard);
  void FillDataWindow(int x, const void* point, bool trend, bool history);
  void DrawCrossHair(int x, int y, const char* price, const char* time, int right, int axisY, bool lines);
  void EraseCrossHair();
  // The pointer's price and time labels lie on the window only, over the
  // chart's bitmap: every copy of the bitmap to the window puts them back.
  void ShowLabels(HDC window);
  void XorLine(HDC dc, int x1, int y1, int x2, int y2);
  void XorSplitLine(int y, int erase, bool piecesOnly);
  void CopyStrip(HDC window, HDC memory, const RECT& r);
  void HideDataWindow();
  // Whether client point (x, y) lies on the shown data window: the pointer
  // passes through it to the chart, and a press there only activates the view.
  bool OverDataWindow(int x, int y) const;
  // Esc, Enter or a double click: the lines and the data window go.
  void CrossHairOff();
  void MoveCursorTo(int x, int y);
  void TrackAt(int x, int y);
  // Asks once for the leave notice of the pointer; one not over the chart
  // has it come at once.
  void TrackPointer();

  // Side grids (side_grids.cpp).
  void DrawGrid1DrawCell(int col, int row, const TRect& rect);
  void DrawDistributionCell(int col, int row, const TRect& rect, bool hundreds);

  int panes_ = 2;
  HBITMAP offscreen_ = nullptr;
  SIZE bitmapSize_{};
  HBITMAP priceLabel_ = nullptr;
  HBITMAP timeLabel_ = nullptr;
  RECT labelsShown_[2] = {};  // where the price and time labels are on the window; empty: not shown
  HFONT labelFont_ = nullptr;  // FONT10 of the cross-hair labels, made on first use
  HCURSOR cursors_[3] = {};
  int percentWidth_ = 0;
  int headerX_ = 106;
  TrendFrame frame_;  // of the last minute-trend drawing
  bool hooked_ = false;
  // The instrument change under way is a step through the navigation list,
  // which it keeps; any other change leaves the list.
  bool keepNavigation_ = false;
  // The split line or the time strip held with the button: ended as its
  // release ends it, wherever the release went.
  platform::InputFlag dragHeld_{
      "intraday chart drag", [this] { return Trend.SplitDrag() || Ticks.splitDrag || Ticks.scrollDrag || SplitMoved; },
      [this] { FormMouseUp(LastPointer.x, LastPointer.y); }};
};

// TTechForm: the K-line chart, the view of kind 4098 in a page cell. One
// instrument's bars of a chart period in one to six stacked indicator panes,
// ex-rights adjusted for stocks, drawn into an off-screen bitmap and composed
// onto the window with the cross-hair and its tags. The overlay list and the
// drawing lines are seams filled by the chart's later parts.
#pragma once

#include <string>
#include <vector>

#include "charts/base/draw_view.h"
#include "foundation/containers/bardata.h"
#include "foundation/drawing/edib_bitmap.h"
#include "platform/win/input/input_flags.h"
#include "techchart/kline/rules/chart_geometry.h"
#include "techchart/kline/rules/ex_rights.h"
#include "techchart/kline/commands/overlapped_stock.h"
#include "techchart/kline/form/title_spans.h"
#include "views/info/base_index.h"

class CZtIndex;
class TDrawGrid;
class TLabel;
class TLine;
struct LineProperty;
struct IndexPaneView;
struct SeriesInstrument;

// The shared bar-drawing settings are read by the first K-line view of a run.
constexpr int kCursorCount = 8;
constexpr int kCursorCross = 1;
constexpr int kCursorRubber = 5;
// Drawing lines one chart carries.
constexpr int kMaxLines = 128;

class TTechForm : public TDrawView {
 public:
  TTechForm(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData, ViewHistory* history);
  ~TTechForm() override;
  static TMultiViewChild* Make(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                               ViewHistory* history);

  // The view protocol.
  int Notify(int code, DWORD instrument, int a, LPARAM b) override;
  void LoadContent() override;
  void ApplyColors() override;
  void CollectSubscriptions(EArray<STKMS>& list) override;
  void WndProc(TMessage& message) override;
  void StoreCellState(MVCDATA_12& cellData) override;
  void ReloadData() override;
  void ResetDay() override;
  void SetZoomLevel(int level) override;
  std::vector<STKPTR> OtherInstruments() const override;
  void FollowNameTable(const std::vector<STKPTR>& others, bool ownMoved) override;
  // What the chart shows (tech_statement.cpp): the title's instrument and
  // period as last drawn, the panel's, the bars' agent, the bar cursor over
  // the time axis, and what each navigation key can move.
  ViewStatement StateWhatItShows() const override;

  // Bar series and time axis.
  void AttachAgents(int mode, bool withOverlays);
  bool PrepareBars(bool loadLineFiles, bool resetScroll, int requestMode);
  bool BuildTimeAxis();
  // Rebuilds the bars with the scroll reset, keeping the first visible slot's
  // time first when the new axis still holds it (overlays and spreads change
  // the axis under the view).
  void PrepareBarsKeepingView();
  int FirstVisibleBar() const;
  int VisibleBarCount() const;
  SlotWindow Window() const;

  // Ex-rights.
  bool LoadWeights();
  bool ForwardAdjusted() const;
  bool BackwardAdjusted() const;

  // Panes and recomputation.
  void FormResize();
  void UpdatePaneRatios();
  // instrument none (0): everything.
  void Recompute(const STKPTR* instrument, bool updateOnly);
  // The chart tick's deferred work; true when anything was computed, and in
  // wholeComputed whether a whole-series calculation was among it.
  bool RunDeferred(bool* wholeComputed = nullptr);
  void RecalcWithParams();
  // The store changed `name` (told after the change): every pane, chain and
  // overlay of it takes the stored definition and computes again; one the
  // store no longer has keeps its name, empty, titled with the store's
  // "指标未定义".
  void ReloadIndicator(const char* name);
  // The store renamed `from` to `to`: what shows it, and the pane names the
  // page keeps, follow the new name, then it is reloaded.
  void RenameIndicator(const char* from, const char* to);

  // Rendering and composition.
  void RenderChart();
  void Refresh(bool redraw);
  // A live change of the newest bars: bars from `firstChanged` on (and their
  // indicator values) may differ from the last render. When the panes' ranges,
  // the visible window and the markers stay, only the slots from there on,
  // the titles and the quote strip are drawn again, in the bitmap and on the
  // window, with what a full render and refresh would draw there; else (or
  // with firstChanged < 0) a full render and refresh.
  void ShowLiveChange(int firstChanged);
  // False when it drew nothing and a full render is due.
  bool RenderLiveSlots(int firstChanged);
  // The first bar an update-only calculation of the panes' indicators may
  // change: two before the smallest calculated count.
  int LiveRestartBar() const;
  // The bars before a live merge, kept to find the first one it changed.
  void KeepLiveBars();
  // The first bar that differs from the kept ones; -1 when the count changed.
  int FirstChangedBar() const;
  // What a render drew besides the changing slots: window, layout, ranges,
  // percent base and high and low markers. Equal keys draw equal pixels
  // outside those slots.
  void LiveFrameKey(std::vector<BYTE>& key) const;
  // The drawn areas of a redraw composed onto target as Refresh would.
  void ComposeAreas(HDC target, const std::vector<RECT>& areas);
  // The titles laid out again; where they differ from the bitmap's strips
  // redrawn there, their areas appended.
  void RedrawTitleStrips(std::vector<RECT>& areas);
  void DrawPaneTitles(HDC dc, bool refreshCursor);
  // The titles redrawn in the bitmap and their strips copied to the window
  // (window, or the form's own DC when null), the cursor tags and cross-hair
  // taken off and put back around them.
  void ShowPaneTitles(HDC window);
  // The titles laid out again and, where they differ from what the bitmap's
  // strips hold, redrawn there and copied to the window.
  void UpdateTitleStrips(HDC window);
  // The bitmap's strips no longer hold the titles last drawn (a new render).
  void ForgetTitleLines();
  // The spread caption's texts in drawing order: caption, value, and in mode 2
  // the ratio's names and value; 0 outside spread analysis.
  static constexpr int kSpreadCaptionTexts = 4;
  static constexpr int kSpreadCaptionSize = 160;
  int SpreadCaption(char texts[kSpreadCaptionTexts][kSpreadCaptionSize]) const;
  // The area it cleared and drew in; empty when it drew nothing.
  RECT DrawQuoteStrip(HDC dc);
  // Whether the quote strip's texts stay above the header band's edge (a
  // taller font reaches into what the render pass draws below it).
  bool QuoteStripInHeader() const;
  // Where pane's titles stand: the plot's width below the pane's top edge.
  RECT TitleStripRect(int pane) const;
  void SetLoadProgress(int percent);
  void DrawLoadProgress(HDC dc);
  void DrawCrossHair(HDC dc);
  void DrawCursorTags(bool erase, HDC dc);
  void DrawSplitGuide(HDC dc);
  // A border drag in progress ends without moving the border: the panes it
  // lay between are changing.
  void DropBorderDrag();
  // A border drag, a time-band drag or a zoom band in progress is dropped.
  void DropPointerGesture();
  void DrawZoomBand(HDC dc);
  void UpdateBarBox();
  void ToggleCrossHair(int x, int y);
  // The mouse-move handler without a sender or shift state.
  void TrackMouse(int x, int y);

  // Overlays, spread analysis and the indicator walks (commands 77-80).
  // An instrument already overlaid (same market and index) is refused.
  void AddOverlay(STKPTR instrument, bool relative, bool recompute);
  // priceField 0 open, 1 high, 2 low, else close; mode 0 ratio, 1 difference, 2 both.
  void StartSpread(STKPTR partner, DWORD priceField, int mode, bool recompute);
  void ComputeSpread();
  void EndSpread();  // the caller renders
  void PrevPaneIndicator();
  void NextPaneIndicator();
  // Puts the stored indicator of that name where its kind belongs; apply
  // computes and redraws.
  void SelectIndex(const char* name, bool apply);

  // Periods, reload and the chart's commands (menus, keys and the frame).
  void ChangePeriod(int code);
  void CheckPeriodControls();
  void OnActivated() override;
  int RunViewCommand(int command, LPARAM arg) override;
  void PopupMenuAt(int x, int y) override;
  void UpdateHotkeyCaptions() override;
  void N3Click();
  void R3Click();
  void F1Click();
  void EraseIdxClick();
  void N30Click();
  void RefreshIndex(TMenuItem* item);
  // The selected indicator the parameter and formula commands work on; null
  // when none (or, with refuseSpread, when the spread's own is selected).
  CZtIndex* SelectedIndicator(bool refuseSpread, bool& spread);
  void N7Click(TMenuItem* item);
  void N5Click();
  void PopupMenu1Popup();
  void V1Click(int tag);
  void N37Click();
  void N36Click();
  void N39Click();
  void N25Click(TMenuItem* item);
  void R1Click(int tag);
  void N29Click();
  void N20Click();
  void NLineClick();
  void ColorOverlayOutputs();
  // Pane 0's indicator refilled from the store by pane 0's name, its chain
  // kept; computed with the chain when asked. False when the store lacks it.
  bool RestoreMainIndicator(bool compute);
  void BuildCommandMenus();
  // The store's groups and indicators after NStoreSeparator of "技术分析(&R)".
  void RebuildStoreMenu();
  // The overlays or the spread the cell's layout names, not yet computed.
  void RestoreOverlays();
  // Lays the panes over the free width at the current ratios.
  void LayOutPanesAtRatios();
  // The off-screen bitmap sized to the chart rectangle, the bar-data box beside the axis.
  void FitChartBitmap();
  TMenuItem *Nperiod = nullptr, *N29 = nullptr, *N20 = nullptr, *NLine = nullptr, *N36 = nullptr, *N30 = nullptr,
            *R3 = nullptr, *EraseIdx = nullptr, *NOverlayAxis = nullptr, *NStoreSeparator = nullptr;
  TMenuItem* PeriodItems[15] = {};  // by period code; 0 has none
  TPopupMenu* PopupMenu2 = nullptr;
  TMenuItem *P2 = nullptr, *F1 = nullptr, *D2 = nullptr;

  // Drawing lines. The mouse and keyboard handlers call these at their line
  // steps; each returns what it did so the handler knows whether to go on.
  // A press: deletes, grabs or places a line; true when the press is done.
  bool LinePress(int pane, int x, int y);
  // A move while lineMode is not 0.
  void LineMove(int x, int y);
  // The release; true when it belonged to a line.
  bool FinishLineGesture(int x, int y);
  // Ends the figure gesture in progress: a figure still being placed is
  // dropped, one being dragged stays where it is now and is saved; the mode
  // goes to 0, the pointer is released and the window shows the result.
  void EndLineGesture();
  // As EndLineGesture, only when the figure in progress is still being placed
  // (the frame's tool changed under it).
  void DropUnfinishedLine();
  // The figures are about to be destroyed (a reload): the gesture ends
  // without touching them, the pointer is released and a repaint is due.
  void AbandonLineGesture();
  // The cursor's confinement lifted and the mouse capture released.
  void ReleaseLinePointer();
  // The hover's cursor decision over the lines: the cursor mode, or -1 when
  // no line is under (x, y) and no placing tool is chosen.
  int LineCursorMode(int x, int y);
  // The hover tip of the first line under (x, y); false when none.
  bool LineTipText(int x, int y, char* out, int size);
  // Delete key: the line under mousePt in cursor modes 3 and 6; true when one went.
  bool DeleteLineUnderMouse();
  void DeletePaneLines(int pane);
  void DeleteAllLines();
  void UpdateLineContexts();
  // Every line onto dc: placed lines redrawn (handles of the hot one when
  // hoverHandles), the others their current shape.
  void DrawLines(HDC dc, bool hoverHandles);
  // The chart-sized bitmap the window is composed on, made for `target`;
  // null without a chart rectangle.
  HBITMAP ComposeBitmap(HDC target);
  void DrawDateProjection(HDC dc);
  void ReleaseLines();
  // The line files of the chart's instrument and period.
  void LoadLines();
  void SaveLines();
  void RemoveSavedLines();
  void LoadRefLines();
  void SaveRefLines();
  void RemoveSavedRefLines();
  // Around any change of what a pane shows: before it the lines are stored
  // under the indicators they were drawn over, after it the chart holds the
  // stored lines of the indicators its panes show now (the others stay in
  // the file). Nothing before the chart's first load of its lines.
  void SaveLinesBeforeIndicatorChange();
  void LoadLinesAfterIndicatorChange();
  // Drawing-line files and mapping: binds a line's mapping to pane (the
  // pane's plot below its title strip, its range and the chart's window).
  void BindLineContext(TLine& line, int pane);
  // After a save: other charts of the page on the same instrument and period reload their lines.
  void ReloadTwinLines();
  // After a save of the reference lines: other charts of the page on the same instrument reload theirs.
  void ReloadTwinRefLines();
  // The indicators whose records of this instrument and period the chart
  // holds: those its panes showed at the last load (before any, those shown now).
  std::vector<std::string> LineFileIndicators() const;

  // The drawing lines' own side of the chart: the frame's tool, removing a
  // line, the line menu and the frame's commands.
  // The frame's selected tool while its palette exists, else -1.
  int FrameLineTool() const;
  // The palette's button of the frame's tool raised and the tool cleared.
  void ReleaseLineTool();
  // Destroys line `index`, closes the gap; activeLine = lineCount.
  void RemoveLine(DWORD index);
  void BuildLineMenu();
  void FormContextPopup(TPoint mousePos, bool& handled);
  void DelLineClick();
  void A1Click();
  void N35Click();
  // The property dialog's result on line `index`: colour, anchors snapped
  // onto the time axis (dates only for day and longer periods), saved.
  void ApplyLineProperty(DWORD index, const LineProperty& edited);
  // The frame's line commands; 0 for others.
  int RunLineCommand(int command, LPARAM arg);

  // Geometry read back by titles, tags and the later parts.
  AxisOffsets Axis() const { return MakeAxisOffsets(Attr.displayOptions, axisWidth); }
  RECT PlotRect(int pane) const;  // for the indicator painter: bottom raised by 3
  RECT AxisRect(int pane) const;
  bool PaneReversed(int pane) const;
  int PaneAtY(int y) const;
  bool IsInPlot(int x, int y) const;
  double ValueAtY(int pane, int y) const;
  IndexPaneView PaneView(int pane, const BARDATA* series, int seriesCount) const;
  int PaneCount() const { return paneCount; }
  bool InSpread() const { return overlays && !overlays->index; }

  // Keyboard, mouse, the information mines and hover tips, Delete, the bar
  // table, rebuild and close, the property dialog.
  void FormKeyDown(WORD& key, TShiftState shift) override;
  void FormKeyUp(WORD& key, TShiftState shift);
  // Puts the system cursor on slot's bar (its close, or the spread value) and
  // moves the cross-hair there.
  void MoveCursorToSlot(int slot, TShiftState shift);
  // The system cursor to `at` (client), the mouse-move handling there, and the bar cursor on slot.
  void PlaceCursor(int slot, POINT at, TShiftState shift);
  void FormMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void FormMouseMove(TShiftState shift, int x, int y);
  void FormMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // The Delete key: the selected line, overlay, spread, chained indicator or sub-pane.
  void DeleteSelected();
  bool LoadInfoMines(bool request);
  // Date keys year x 10000 + month x 100 + day.
  int FindInfoMine(DWORD from, DWORD to) const;
  bool InfoMineTipText(char* buffer, int capacity, DWORD from, DWORD to) const;
  void ShowHoverTip(int x, int y);
  // Shows `text` 21 px below (x, y) in the frame's shared tooltip; false when there is none.
  bool ShowTip(int x, int y, const char* text);
  void HideTip();
  void ShowSubView(int code) override;
  void RebuildAndPaint();
  void ApplyChartProperties() override { RebuildAndPaint(); }
  // Releases everything the chart holds; safe to run twice.
  void FormClose();
  bool BarTableShown() const;
  void DrawGrid1DrawCell(int col, int row, const TRect& rect);
  void DrawGrid1MouseDown(TMouseButton button, int x, int y);
  void NPropertyClick();
  // Parts of the handlers above.
  void BuildBarTable();
  void LeaveBarTable();
  // Esc's first case: the cross-hair erased, the bar-data box hidden.
  void HideCrossHairBox();
  void EnterKey();
  void EscapeKey();
  void StepInstrument(int delta);
  // The step through instruments finished: the chart loads the instrument
  // the key stepped to (unless its bar table is up), wherever the key was
  // let go.
  void EndPaging() override;
  void ReloadInstrument();
  void ScrollByKey(bool left, bool ctrl);
  void StepCursorByKey(bool left, TShiftState shift);
  void ZoomByKey(bool in);
  // x and y of slot's value in pane 0 (the mouse's y when slot has no bar).
  POINT CursorPoint(int slot) const;
  // The slot under x, the first visible one left of the plot; not limited to timeCount.
  int SlotFromX(int x) const;
  void ScrollByDrag(int x);
  void ReleaseOverlays();
  // The axis built again after the overlay list changed, keeping the first
  // visible time unless it now falls inside the follow window.
  void RebuildAxisKeepingFirst(PACKTIME first);
  // RenderChart without losing the cursor slot the keys set.
  void RenderKeepingCursor();
  // RenderChart and Refresh after the bars moved under a standing cross-hair:
  // the cursor slot, its date tag and the bar-data box take the bar now under it.
  void RenderUnderCrossHair();
  // After new bars replaced the chart's (another period or instrument): a
  // cross-hair standing over no bar goes onto the newest one.
  void KeepCrossHairOnABar();
  // Each overlay's outputs in one fixed colour: scheme entries 4 .. 10 in list order, then 4 again.
  // After sub-pane `removed` went: the lines of the panes below it move up one
  // pane number with their panes.
  void RenumberLinePanes(int removed);

  // Fields.
  HCURSOR cursors[kCursorCount] = {};
  int cursorMode = 0;
  int selectedPane = 0;
  int paneCount = 1;
  CZtIndex* paneIndex[kMaxPanes] = {};
  int barAgent = -1;
  BARDATA* bars = nullptr;
  DWORD barCount = 0;
  // Records `bars` holds: the program's bar limit when it was last allocated.
  DWORD barCapacity = 0;
  int cursorBar = -1;
  // What the statement reports as drawn and held: the title's instrument and
  // period at its last drawing (none while no title is drawn), and the agent
  // series the bars were last copied from.
  std::optional<STKPTR> titleDrawn;
  StatedPeriod titlePeriodDrawn = 0;
  std::optional<STKPTR> barsOf;
  StatedPeriod barsPeriod = 0;
  // The cross-hair's slot was last chosen by the keys, not by the pointer.
  bool cursorByKeys = false;
  WeightTable weights;
  COverlappedStock* overlays = nullptr;
  PACKTIME* timeAxis = nullptr;
  DWORD timeCount = 0;
  DWORD timeCapacity = 0;
  RECT chartRect{};
  RECT paneRect[kMaxPanes] = {};
  double paneRange[kMaxPanes][2] = {};
  double paneRatio[kMaxPanes] = {};
  int axisWidth = 0;
  int zoomLevel = kDefaultZoomLevel;
  int firstBar = -1;
  int splitDrag = 0;
  bool dragging = false;
  // Where the time-band drag's scrolled slots end, to the fraction of a pixel:
  // a slot pitch that is no whole number of pixels loses nothing to rounding
  // however small the moves.
  double dragAnchorX = 0;
  bool zoomBand = false;
  RECT zoomRect{};
  bool crossOn = false;
  RECT valueTagRect{};
  RECT dateTagRect{};
  bool leaveTracking = false;
  bool hoverFlag = false;
  bool pendingLive = false;
  bool pendingWhole = false;
  POINT crossPt{-1, -1};
  POINT mousePt{-1, -1};
  POINT tipPoint{-1, -1};
  TLine* lines[kMaxLines + 1] = {};
  // The indicators the panes showed when the lines were last loaded: a save
  // keeps the file's records of this instrument and period for any other
  // indicator (this chart never loaded them). Empty until the first load.
  std::vector<std::string> lineFileIndicators;
  bool lineFileLoaded = false;
  DWORD lineCount = 0;
  DWORD activeLine = 0;
  int toolCode = -1;
  int lineMode = 0;
  bool projectionShown = false;
  EDibBitmap chartDib;
  int loadProgress = 100;
  // Spread analysis, mode 2: minimum and maximum of the difference [0] and of
  // the ratio [1], the ratio having been rescaled onto the difference's range.
  double spreadRange[2][2] = {};
  // The drawing lines' menu: DelLine's tag is the line it was opened on.
  TPopupMenu* DelPopMenu = nullptr;
  TMenuItem *DelLine = nullptr, *A1 = nullptr, *N35 = nullptr;
  // Interaction: the newest information-mine records, and the bar table.
  std::vector<BASEINDEXREC> mineItems;
  DWORD mineCount = 0;
  TDrawGrid* DrawGrid1 = nullptr;
  // Where the keys last put the system cursor: the move it reports there keeps the keys' bar.
  POINT keyCursorPt{-1, -1};
  // The bar the keys chose at keyCursorPt, for the move they report there
  // themselves (several slots may share its pixel column); -1 otherwise.
  int keyCursorSlot = -1;
  // The live redraw: the slots the last render painted per pane, the key of
  // what it drew (empty: none to build on), the bars before a merge, the
  // percent axis's base and the bitmap the slots are painted in first.
  int paintedSlots = 0;
  std::vector<BYTE> liveKey;
  std::vector<BARDATA> liveBars;
  double pane0Base = 0;
  EDibBitmap liveDib;
  // The composition's bitmap, kept between refreshes while the chart keeps its size.
  HBITMAP composeBitmap = nullptr;
  SIZE composeSize{};
  // What each pane's title strip in the bitmap holds, and a line to lay out the next in.
  TitleLine titleLines[kMaxPanes];
  TitleLine titleScratch;

  // Form components.
  TPanel* Panel2 = nullptr;
  TLabel* BoxLabels[21] = {};  // Label2 .. Label20 at their numbers
  TMenuItem *N18 = nullptr, *N19 = nullptr, *N25 = nullptr, *N27 = nullptr, *N28 = nullptr, *N37 = nullptr,
            *N39 = nullptr, *R1 = nullptr, *R2 = nullptr, *V1 = nullptr, *P1 = nullptr, *L1 = nullptr;

 protected:
  void Paint() override;

 private:
  void BuildPanes();
  void BuildBarBox();
  void BuildChartMenu();
  void InstallHandlers();
  void Compose(HDC target, bool hoverHandles);
  // Everything of the render pass below the header band's texts and above the
  // titles, into `dib`; the panes' outputs from chart bar paintFrom on (-1: all).
  void PaintBody(EDibBitmap& dib, int paintFrom);
  // The render pass's end: cursor slot, quote strip, titles, split guide, line contexts.
  void FinishRender();
  void PaintPane0(EDibBitmap& dib, const SlotWindow& w, bool antialias, int paintFrom);
  void PaintTimeLabels(HDC dc, const SlotWindow& w);
  void PaintMarkers(EDibBitmap& dib, const SlotWindow& w);
  void DrawComposeOverlays(HDC memory, bool hoverHandles);
  // The live redraw's parts: whether the chart's state lets a live change redraw
  // only some slots; the strip of columns a change from slot `first` may touch
  // and the first slot to paint for it.
  bool LiveRedrawAllowed() const;
  bool LiveStrip(int first, RECT& strip, int& paintFrom) const;
  void CalculateOne(CZtIndex* index, const BARDATA* series, DWORD count, bool chain, bool updateOnly);
  class TitleInk;
  SIZE PutTitle(HDC dc, TitleLine& line, int x, const char* text, COLORREF color);
  void LayTitleLine(HDC dc, int pane, int bar, TitleLine& line);
  void LayTitleChain(HDC dc, CZtIndex* index, int bar, TitleLine& line);
  void LaySpreadTitle(HDC dc, TitleLine& line);
  void LayOverlayTitle(HDC dc, TitleLine& line);
  void PaintTitleSpan(HDC dc, const TitleLine& line, TitleSpan span, HBRUSH background);

  int TitleBar() const;
  // The bar of series under the titles' slot (cursor or last), -1 when none.
  int TitleBarIn(const BARDATA* series, int count) const;
  void ReleaseBuffers();
  void ChangeInstrument(STKPTR next, LPARAM source, int block);
  // The chart's bars, weights and mines loaded again for its instrument, drawn.
  void LoadInstrument();
  // The linked views follow and the subscriptions are rebuilt.
  void TellFrameOfInstrument();
  bool handlersInstalled_ = false;
  // A pane border, the time band or a zoom band held with the button: let go
  // where the chart did not hear it, the gesture is dropped.
  platform::InputFlag gestureHeld_{"K-line drag", [this] { return splitDrag != 0 || dragging || zoomBand; },
                                   [this] {
                                     DropPointerGesture();
                                     RenderChart();
                                     Refresh(true);
                                   }};
  // A figure's anchor or body dragged with the button: let go where the
  // chart did not hear it, the figure stays where the drag has taken it.
  platform::InputFlag lineEditHeld_{"K-line figure edit", [this] { return lineMode == 2; },
                                    [this] { EndLineGesture(); }};
};

// The period names of the title and the corner label; periods 3 and 12 show N.
void PeriodName(int period, int n, char* out, int size);

// A font of the user's font table (entry 0-15, FONT01-FONT16).
HFONT CreateChartFont(int entry);
// The same font, shared by every chart and kept for the run (never deleted by
// the caller); made again when the user changes that row of the table.
HFONT SharedChartFont(int entry);
// The colour of scheme entry 0-63 (COLOR01-COLOR64).
COLORREF ChartColor(int entry);
// The run's shared sub-pane reversal setting ([PARAMETER] ReverseSub).
bool ReverseSubSetting();
void SetReverseSubSetting(bool on);
// Default output colours along an indicator chain, from colour slot 3.
void ColorChain(CZtIndex* head);
// The run's shared "MA" over "K" setting ([PARAMETER] MaOnK).
bool MaOnKSetting();
void SetMaOnKSetting(bool on);
// The run's shared settings (ReverseSub, KLineMode, MaOnK, AntiAlias) back to unread: the next chart made reads
// them from the user's settings file, as the first chart of a run does.
void ForgetChartSettings();
// The messages about a line file too large to read, one that could not be
// set aside, or one a save could not write, show again at the next chart that meets one (each shows once a run).
void ForgetLineFileNotice();
// The line file's records of indicator `from` are filed under `to` (the
// store renamed it); the file is rewritten only when it held any.
void RenameLineRecords(const char* from, const char* to);

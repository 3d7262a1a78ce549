// TLine: one drawing line (analysis figure) on a pane of the K-line chart,
// its anchor points and the pane mapping that turns stored anchors (slot time,
// pane value) into pixels and back. Figures are drawn in XOR mode with a pen
// of the wanted colour XOR the background, so drawing a figure twice removes
// it; one class holds every tool's behaviour and switches on the tool code.
#pragma once

#include "foundation/containers/bardata.h"
#include "marketdata/instruments/stkptr.h"
#include "platform/win/winapi.h"

constexpr int kLineMaxAnchors = 2;
constexpr int kLineMaxDerived = 22;
constexpr int kLineTextSize = 256;
constexpr int kLineFaceSize = 32;
// HitTest's and current's answer for the figure's body.
constexpr int kLineBody = 256;
// Tool codes that are commands of the palette, never figures.
constexpr int kToolDeleteLine = 18;
constexpr int kToolDeleteAll = 19;
constexpr int kToolProjection = 28;
constexpr int kToolText = 15;

// An anchor or a derived point.
struct LINEPOINT {
  int x = 0;  // client pixels
  int y = 0;
  DWORD time = 0;    // PACKTIME of the slot
  float value = 0;   // on the pane's value scale
  int state = 0;     // 0 unset, 1 set, 2 being moved
};

// The pane mapping of one line. It refers to the chart's own arrays; the chart
// rebinds every line at each full render before drawing them.
struct CLineContext {
  int pane = 0;
  STKPTR instrument;
  const PACKTIME* timeAxis = nullptr;
  DWORD timeCount = 0;
  const BARDATA* bars = nullptr;
  DWORD barCount = 0;
  int firstSlot = 0;
  int visibleSlots = 0;
  // The pane's plot: below its title strip, without the value-axis strip.
  int left = 0, top = 0, right = 0, bottom = 0;
  double valueMin = 0, valueMax = 0;
  double barWidth = 0, barGap = 0;
  // A reversed pane has its minimum at the top.
  bool reversed = false;

  void Bind(int pane, STKPTR instrument, const PACKTIME* timeAxis, DWORD timeCount, const BARDATA* bars,
            DWORD barCount, int firstSlot, int visibleSlots, const RECT& plot, double valueMin, double valueMax,
            double barWidth, double barGap, bool reversed = false);

  // The one value <-> y rule of every figure.
  // Pixels per value unit; 0 when the range or the plot has no height.
  double Scale() const;
  int ValueToY(double value) const;
  double YToValue(double y) const;
  // Centre x of slot i (outside the plot for slots outside the window).
  int SlotX(int slot) const;
  // Visible slot offset under x: floor((x - left) / (barWidth + barGap)); 0 for a zero slot width.
  int VisibleOffset(int x) const;

  // x, y from time and value; false (x = y = -1) on an empty axis.
  bool AnchorToScreen(LINEPOINT& point) const;
  // time, value from x, y; clamp moves an x outside the window onto its edge slot.
  bool ScreenToAnchor(LINEPOINT& point, bool clamp) const;
  // As ScreenToAnchor with clamp, the value taken on the line from other
  // through the point at the centre of the slot.
  bool ScreenToAnchorOnLine(LINEPOINT& point, const LINEPOINT& other) const;
};

// |a - b| <= 3.
bool IsNear(int a, int b);
bool IsNearPoint(int x, int y, int px, int py);

class TLine {
 public:
  TLine();
  virtual ~TLine();
  TLine(const TLine&) = delete;
  TLine& operator=(const TLine&) = delete;

  // Primitives: XOR pen of LineColour(true), width 1; the end point is not set.
  virtual void DrawHandle(const LINEPOINT& point, HDC dc, const RECT& clip);
  virtual void DrawHandleAt(int x, int y, DWORD time, float value, int state, HDC dc, const RECT& clip);
  virtual void DrawSolidLine(const LINEPOINT& p, const LINEPOINT& q, HDC dc, bool withHandles);
  virtual void DrawSolidLineAt(LINEPOINT p, LINEPOINT q, HDC dc, bool withHandles);
  virtual void DrawDottedLine(const LINEPOINT& p, const LINEPOINT& q, HDC dc, bool withHandles);
  virtual void DrawDottedLineAt(LINEPOINT p, LINEPOINT q, HDC dc, bool withHandles);
  // The whole figure in XOR mode (the marks excepted), handles when asked.
  virtual void DrawShape(HDC dc, bool withHandles);
  // Re-maps the anchors, recomputes the derived points, draws.
  virtual void Redraw(HDC dc, bool withHandles);
  // DrawShape again: removes what an equal call drew.
  virtual void Erase(HDC dc, bool withHandles);
  // Anchor index under the point, kLineBody on the body, -1 otherwise.
  virtual int HitTest(POINT point);
  virtual bool RefreshAnchors();

  // Placing and editing (the chart's mouse handlers drive these).
  // False only when the text tool's dialog is cancelled.
  bool Click(int x, int y, HDC dc);
  void Track(int x, int y, HDC dc);
  void MoveBy(int x, int y);
  void Finish(HDC dc);

  bool IsOutsidePlot(LINEPOINT& point, bool clamp) const;
  // The figure's colour after the contrast rule; XORed with the background for an XOR pen.
  COLORREF LineColour(bool forXor) const;
  bool ClipToPlot(LINEPOINT& point, int x1, int y1, int x2, int y2) const;

  // The derived points of the tool from the anchors' screen positions (the
  // first step of Finish); nothing for tools without derived points.
  void ComputeDerived();
  void ExtendLine(int x1, int y1, int x2, int y2);
  void MakeParallels(int x1, int y1, int x2, int y2);
  void MakeBox();
  void MakeGoldenLevels();
  void MakePercentLevels();
  void MakeComplexLevels();
  void MakeGannFan(int x1, int y1, int x2, int y2);
  void MakeSpeedLines(int x1, int y1, int x2, int y2);
  void MakeRegressionZone();
  void MakeRegressionChannel();
  // Measures text with a font of faceName and fontHeight (normal weight, no
  // style) into textWidth and textHeight; italic adds |fontHeight| / 2.
  void MeasureText(HDC dc);

  // Placed and editing figures; the text and the arrows.
  bool IsMark() const;
  bool IsStraightLineTool() const;
  bool IsLevelTool() const;

  char text[kLineTextSize] = {};
  int textWidth = 0;
  int textHeight = 0;
  LINEPOINT anchors[kLineMaxAnchors] = {};
  LINEPOINT derived[kLineMaxDerived] = {};
  int dragX = 0, dragY = 0;
  WORD toolCode = 0;
  WORD anchorCount = 0;
  WORD derivedCount = 0;
  short state = 0;     // 0 placing, 1 placed, 2 editing
  short dragMode = 0;  // 0 none, 1 one anchor, 2 whole figure
  BYTE hot = 0;
  DWORD current = 0;   // anchor being placed or dragged; kLineBody = the body
  CLineContext context;
  int fontHeight = 15;
  DWORD fontStyle = 0;  // 1 bold, 2 italic, 4 underline, 8 strike-out
  COLORREF colour = 0;
  char faceName[kLineFaceSize] = "Tahoma";

 protected:
  void Configure(int code, int anchorCount, int derivedCount);

 private:
  void DrawFigure(HDC dc);
  int HitBody(POINT point) const;
};

// The object of tool code 1-17, 20-27 or 29; none for other codes (commands
// 18, 19, 28 included). The caller owns it and binds its mapping.
TLine* CreateLineTool(int code);

// The tooltip name of codes 1-27 (empty for 18 and 19), nullptr otherwise.
const char* LineToolName(int code);
// The palette hint and menu caption of codes 1-29, nullptr otherwise.
const char* LineToolCaption(int code);
// Anchors of a tool code, 0 for codes that make no figure.
int LineToolAnchors(int code);

// The text tool's dialog, installed by the chart's dialogs: edits the line's
// text, face, colour, style and height and measures the text (MeasureText);
// false when not ended with OK. Without one, placing a text is cancelled.
using LineTextEditor = bool (*)(TLine& line);
extern LineTextEditor gLineTextEditor;

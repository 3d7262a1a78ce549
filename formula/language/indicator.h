// CZtIndex: an indicator, a named formula with its parameters, reference
// lines, compiled outputs and drawings, and the state of its last
// calculation. Indicators chain through `next` (a pane's list, a store
// group); an indicator owns everything it holds and the chain behind it.
#pragma once

#include <memory>
#include <vector>

#include "formula/language/drawing.h"
#include "formula/language/variable.h"
#include "marketdata/instruments/stkname.h"

// Indicator flags.
constexpr DWORD kIndexKindMask = 0x3;  // 0 sub-chart, 1 overlay, 2 main chart
constexpr DWORD kIndexHasPassword = 0x4;
constexpr DWORD kIndexSystem = 0x8;
constexpr DWORD kIndexRelativeOverlay = 0x10;
constexpr DWORD kIndexNeedsRight = 0x20;
constexpr DWORD kIndexWholeSeries = kNeedsWholeSeries;

constexpr int kMaxParams = 16;
constexpr int kMaxRefLines = 16;

#pragma pack(push, 1)
// One parameter; stored byte for byte in the indicator files.
struct CZtIndexParam {
  char name[32];
  double minimum;
  double maximum;
  double defaultValue;
  double fourth;  // 1.0 from the editor; nothing reads it
  double current;  // what formulas see
};
#pragma pack(pop)
static_assert(sizeof(CZtIndexParam) == 72, "CZtIndexParam is a 72-byte file record");

struct CZtIndexRefLine {
  DWORD decimals;
  double value;
};

// Told once when a calculation cannot get memory for its value arrays; the
// program shows it to the user in a box of `boxType` (MB_ icon and style
// flags). Not told again until a calculation of that indicator has
// succeeded.
using CalcErrorReporter = void (*)(const char* message, UINT boxType);
void SetCalcErrorReporter(CalcErrorReporter reporter);
// Tells the installed reporter, if any, a failure met while computing values.
void ReportCalcError(const char* message, UINT boxType);

class EDibBitmap;
struct IndexPaneView;

class CZtIndex {
 public:
  static constexpr int kNameSize = 16;
  static constexpr int kPasswordSize = 32;
  static constexpr int kDescriptionSize = 512;
  static constexpr int kErrorSize = 64;
  static constexpr int kMinTextBuffer = 4096;
  // In update-only mode the computation restarts this many bars before the
  // previous calculated bar count.
  static constexpr DWORD kRestartBars = 2;
  // Value arrays hold whole multiples of this many bars.
  static constexpr DWORD kArrayStep = 2048;

  CZtIndex();
  virtual ~CZtIndex();
  CZtIndex(const CZtIndex&) = delete;
  CZtIndex& operator=(const CZtIndex&) = delete;

  // Empties everything but the error and the chain; the text buffers stay.
  void Clear();
  // Clear, error emptied, then name, password, description, flags, the 16
  // parameter slots and their count, help and formula text copied.
  void Assign(const CZtIndex& source);
  void AssignAndCompile(const CZtIndex& source);
  // Copies a non-empty text; an empty or missing one leaves the help as it was.
  void SetHelpText(const char* text);
  // The help edit's whole text becomes the help, an empty one too (the user
  // cleared it). The caller hands the edit's text: the core knows no controls.
  void SetHelpTextFromWindow(const char* windowText);
  // Sets the formula text without compiling (a definition kept as written).
  void SetFormulaText(const char* text);

  // Parameter values per chart period from %siparam.dat: Load sets the
  // current values (the chained indicators first) for period slot `slot`;
  // Save writes them, slot 0 standing for every period; a file that exists
  // but cannot be read whole is left as it is and the user is told.
  void LoadParamValues(BYTE slot);
  void SaveParamValues(BYTE slot);

  // Compiles the formula text; on failure the indicator is cleared and holds
  // the first error. The formula text is kept as given.
  bool Compile(const char* text, bool checkInstrument = false);

  void SetError(const char* message, int position, int length);
  void GetError(char* message, int* position, int* length) const;
  const char* ErrorMessage() const { return errorMessage_; }
  int ErrorPosition() const { return errorPosition_; }
  int ErrorLength() const { return errorLength_; }

  bool AddParam(const CZtIndexParam& param);
  CZtIndexParam* GetParam(int i) { return i >= 0 && i < paramCount ? &params[i] : nullptr; }
  const CZtIndexParam* GetParam(int i) const { return i >= 0 && i < paramCount ? &params[i] : nullptr; }
  void SetParam(int i, const CZtIndexParam& param);
  int FindParam(const char* name) const;
  int FindParam(const char* text, int length) const;

  bool AddRefLine(double value, DWORD decimals);
  const CZtIndexRefLine* GetRefLine(int i) const { return i >= 0 && i < refLineCount ? &refLines[i] : nullptr; }
  int LoadRefLineRecord(const BYTE* record) const;

  // n = kOutputUnderWork gives the variable under work.
  CZtIndexVariable* GetVariable(int n) const {
    if (n == kOutputUnderWork) return underWork_;
    return n >= 0 && n < VariableCount() ? outputs_[static_cast<size_t>(n)].get() : nullptr;
  }
  int VariableCount() const { return static_cast<int>(outputs_.size()); }
  int FindVariable(const char* name) const;
  int FindVariable(const char* text, int length) const;
  void AppendVariable(std::unique_ptr<CZtIndexVariable> output);
  void SetVariableUnderWork(CZtIndexVariable* output) { underWork_ = output; }
  CZtIndexVariable* VariableUnderWork() const { return underWork_; }

  int DrawCount() const { return static_cast<int>(drawings_.size()); }
  CZtIndexDraw* GetDraw(int n) const {
    return n >= 0 && n < DrawCount() ? drawings_[static_cast<size_t>(n)].get() : nullptr;
  }
  void AppendDraw(std::unique_ptr<CZtIndexDraw> drawing);

  // Whether an output or drawing reads `instrument` through a reference;
  // with includeChain the indicators behind this one are asked too.
  bool RefersToInstrument(const STKPTR& instrument, bool includeChain) const;
  // Default line colours from colour-table entries 3-10, starting at
  // `start`; returns the entry the next indicator continues with.
  int AssignOutputColors(int start);

  // Computes every output and drawing over the bars (oldest first). With
  // updateOnly the computation restarts 2 bars before the previous
  // calculated bar count and indicators needing the whole series are left
  // as they are; otherwise references are bound to (window, agent kind,
  // period) first. With includeChain the indicators behind follow.
  void Calculate(HWND window, int agentKind, DWORD period, const STKNAME* instrument, const BARDATA* bars,
                 DWORD barCount, bool includeChain, bool updateOnly);

  // The context of one computation pass over bars first .. first + count - 1
  // of the calculation under way, with the next calculation id.
  CALCCTX PassContext(const BARDATA* bars, DWORD first, DWORD count, DWORD priceDivisor);

  // Painting into a chart pane, called per pane in this order. The view's
  // first visible bar is valid and its visible count positive.
  // Background drawings (DRAWBKBMP, DRAWGBK) decided at the last visible bar.
  void PaintDrawings(HDC dc, const IndexPaneView& view, bool includeChain);
  // The value range the visible bars need (with includeChain, the chain's
  // too); false, with both 0, when there is none.
  bool GetValueRange(const IndexPaneView& view, double& minimum, double& maximum, bool reversed,
                     bool includeChain) const;
  // Value labels in `scale` and dotted grid rows across `pane`. Percent mode 1
  // labels the distance from `percentBase` in percent.
  void PaintScale(EDibBitmap* surface, const RECT& pane, const RECT& scale, double minimum, double maximum,
                  double percentBase, int percentMode, bool rightAligned, bool reversed) const;
  // Outputs, markers, selection marks and drawings, over [minimum, maximum].
  void Paint(EDibBitmap* surface, const IndexPaneView& view, double minimum, double maximum, bool reversed,
             bool includeChain, bool antialiasPermitted);
  // Whether the point lies on one of the painted outputs.
  bool HitTest(POINT point, const IndexPaneView& view, double minimum, double maximum, bool reversed) const;

  const char* FormulaText() const { return formula_ ? formula_ : ""; }
  const char* HelpText() const { return help_ ? help_ : ""; }

  char name[kNameSize] = {};
  char password[kPasswordSize] = {};
  char description[kDescriptionSize] = {};
  DWORD flags = 0;
  CZtIndexParam params[kMaxParams] = {};
  int paramCount = 0;
  CZtIndexRefLine refLines[kMaxRefLines] = {};
  int refLineCount = 0;
  const STKNAME* instrument = nullptr;
  DWORD calculatedBars = 0;
  BYTE selected = 0;
  RECT titleRect = {};
  CZtIndex* next = nullptr;

 private:
  friend class FormulaCompiler;
  void ClearCompiled();
  bool CalculateOne(HWND window, int agentKind, DWORD period, const STKNAME* instrument, const BARDATA* bars,
                    DWORD barCount, bool updateOnly);

  char* formula_ = nullptr;
  char* help_ = nullptr;
  // The upper-cased copy of the formula that the compiler reads.
  char* compileText_ = nullptr;
  std::vector<std::unique_ptr<CZtIndexVariable>> outputs_;
  std::vector<std::unique_ptr<CZtIndexDraw>> drawings_;
  CZtIndexVariable* underWork_ = nullptr;
  char errorMessage_[kErrorSize] = {};
  int errorPosition_ = 0;
  int errorLength_ = 0;
  bool calcErrorReported_ = false;
  // The first calculation id of the last calculation, and what the passes
  // of the calculation under way may resume from (CALCCTX).
  uint64_t calcIdsFrom_ = 0;
  uint64_t resumeIdsFrom_ = 0;
  DWORD resumeBefore_ = 0;
};

// Pane geometry used by the painting.
constexpr int kPaneTitleHeight = 17;
// mode 0: bottom - distance; mode 1: top + title band + distance.
int PaneY(int mode, const RECT& pane, int distance);
// The rectangle between two corners, covering the same pixel rows whichever
// corner comes first.
void FillCornerRect(HDC dc, int x1, int y1, int x2, int y2, HBRUSH brush);
void FrameCornerRect(HDC dc, int x1, int y1, int x2, int y2, HBRUSH brush);

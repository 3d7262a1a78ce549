/*
 * Sets up a K-line chart from a page cell, loads its bars, routes frame notices and window
 * messages to recalculation and drawing, and stores the layout back into the cell. The constructor
 * builds menus, controls and indicator panes without any bars; LoadContent then runs weights, data
 * agents, bars, information mines and indicators in that order, and only afterwards lets input in.
 * Later changes repeat the part of that chain they touch and end in RenderChart and Refresh, or in
 * ShowLiveChange for the newest bars. Bars, overlays and pane indicators belong to the form and go
 * in ReleaseBuffers. A few drawing settings are shared by the charts of a run through file-level
 * flags.
 */
#include "techchart/kline/form/tech_form.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "charts/series/series_instrument.h"
#include "formula/language/indicator.h"
#include "formula/paint/paint_settings.h"
#include "formula/store/index_manager.h"
#include "foundation/windows/own_messages.h"
#include "marketdata/custom_messages.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/not_saved_notice.h"
#include "marketdata/theme.h"
#include "platform/vcl/vcl.h"
#include "shell/entry/user_files.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/window/messages.h"
#include "shell/frame/connection/subscription_keys.h"
#include "shell/page/view_attr.h"
#include "views/info/info_link_dlg.h"

namespace {

constexpr char kParameterSection[] = "PARAMETER";
constexpr char kMainDefault[] = "K";
constexpr char kSubDefault[] = "VOL";
// Serves both as the right asked of the frame and as the indicator name put into the cell's
// overlay list.
constexpr char kLongShortRight[] = "DKTS";
// The shared settings of the run are unread until the first chart is made.
bool gSettingsRead = false;
bool gReverseSub = true;
bool gMaOnK = true;

// A missing key gives fallback, but a value that is not a number reads as 0, not as fallback.
int SettingInt(const char* key, int fallback) {
  return static_cast<int>(GetPrivateProfileIntA(kParameterSection, key, fallback, UserFile(kUserSettingIni).path));
}

// An indicator without the flag is open to everyone; a flagged one is refused while there is no
// main frame to ask.
bool UserMayUse(const CZtIndex& index) {
  if (!(index.flags & kIndexNeedsRight)) return true;
  return gMainFrame && gMainFrame->Rights().HasNewsTypeRight(index.name);
}

// Longer names are cut to one byte less than the slot, and the zero fill both ends the string and
// clears what an earlier, longer name left behind.
void CopyName(char (&slot)[kIndicatorNameSize], const char* name) {
  std::memset(slot, 0, sizeof slot);
  std::memcpy(slot, name, strnlen(name, sizeof slot - 1));
}

// A new indicator filled from the store; null when the store lacks it or the
// user may not use it.
CZtIndex* StoredIndex(const char* name) {
  // The right can be checked only after the store has filled the object, because the flag is part
  // of the definition. On success the caller owns the result.
  auto* index = new CZtIndex;
  if (gIndexManager.GetIndex(name, *index) && UserMayUse(*index)) return index;
  delete index;
  return nullptr;
}

// An indicator's current parameter values; "none" (all bits one) after them.
void StoreParams(const CZtIndex* index, double (&values)[kParamsPerIndicator]) {
  // A missing parameter does not end the loop, so every slot is written; a null index marks them
  // all as none.
  for (int p = 0; p < kParamsPerIndicator; ++p) {
    const CZtIndexParam* param = index ? index->GetParam(p) : nullptr;
    if (param) {
      values[p] = param->current;
    } else {
      // As a double, all bits one is a NaN, which is unequal even to itself, so a reader has to
      // test the bits and not compare with ==.
      std::memset(&values[p], 0xFF, sizeof(double));
    }
  }
}

// An indicator's reference lines; a value with all bits one ends the list.
void StoreRefLines(const CZtIndex* index, CELL_REFLINE (&lines)[kRefLinesPerPane]) {
  int j = 0;
  for (; index && j < kRefLinesPerPane; ++j) {
    const CZtIndexRefLine* line = index->GetRefLine(j);
    if (!line) break;
    lines[j].decimals = line->decimals;
    lines[j].value = line->value;
  }
  // A full list carries no end mark, so a reader must also stop at kRefLinesPerPane. A null index
  // leaves j at 0 and stores an empty list.
  if (j < kRefLinesPerPane) std::memset(&lines[j].value, 0xFF, sizeof(double));
}

}  // namespace

bool MaOnKSetting() { return gMaOnK; }
void SetMaOnKSetting(bool on) {
  // The value in memory changes first, so it holds for this run even when the write to the
  // settings file fails.
  gMaOnK = on;
  TellOnceIfNotSaved(WritePrivateProfileStringA(kParameterSection, "MaOnK", on ? "1" : "0", UserFile(kUserSettingIni).path),
                     kSettingNotSaved);
}

// The current values stay in use until the next chart is constructed. ApplyColors rereads three of
// them on its own, but not ReverseSub.
void ForgetChartSettings() { gSettingsRead = false; }

bool ReverseSubSetting() { return gReverseSub; }
// Changes memory only; unlike SetMaOnKSetting it writes nothing to the settings file.
void SetReverseSubSetting(bool on) { gReverseSub = on; }

TTechForm::TTechForm(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData, ViewHistory* history)
    : TDrawView(page, record, cellData, history) {
  Attr.kind = VIEW_KIND_KLINE;
  // The array is indexed by cursorMode, and WM_SETCURSOR picks from it, so each position must keep
  // its meaning.
  cursors[0] = cursors[2] = cursors[3] = cursors[6] = LoadCursorA(nullptr, IDC_ARROW);
  cursors[kCursorCross] = LoadCursorA(nullptr, "IDC_CROSS");
  cursors[4] = LoadCursorA(nullptr, IDC_SIZENS);
  cursors[kCursorRubber] = LoadCursorA(nullptr, "IDC_RUBBER");
  cursors[7] = LoadCursorA(nullptr, IDC_SIZEWE);

  zoomLevel = std::clamp(SettingInt("ZoomLevel", kDefaultZoomLevel), 0, kZoomLevels - 1);
  // Only the first chart of a run reads these, so a later chart does not overwrite a shared
  // setting changed in memory since.
  if (!gSettingsRead) {
    gSettingsRead = true;
    gReverseSub = SettingInt("ReverseSub", 1) != 0;
    SetKLineMode(SettingInt("KLineMode", 0));
    gMaOnK = SettingInt("MaOnK", 1) != 0;
    SetAntiAlias(SettingInt("AntiAlias", 1) != 0);
  }
  // The menus come before BuildPanes, which ticks the pane-count items, and the bar box comes
  // before the axis width taken from it. With the box 68 pixels wide the axis gets 69.
  BuildChartMenu();
  BuildLineMenu();
  BuildCommandMenus();
  BuildBarBox();
  BuildPanes();
  RestoreOverlays();
  axisWidth = Panel2->Width() + 1;
  BuildBarTable();
  // The chart sees every key before its controls; nothing answers input before the first load.
  KeyPreview = true;
  OnKeyDown = nullptr;
  OnKeyUp = nullptr;
  OnMouseDown = nullptr;
  OnMouseMove = nullptr;
  OnMouseUp = nullptr;
  NProperty->OnClick = [this](TObject*) { NPropertyClick(); };
  // The base handler is copied before OnClose is replaced, so closing still runs it, ahead of
  // FormClose releasing what the chart holds.
  const TCloseEvent baseClose = OnClose;
  OnClose = [this, baseClose](TObject* sender, TCloseAction& action) {
    HideTip();
    if (baseClose) baseClose(sender, action);
    FormClose();
  };
  // Comes last because it colours the box, the table and the indicator chains built above. With
  // handlersInstalled_ still false it does no layout.
  ApplyColors();
  UpdateHotkeyCaptions();
}

TMultiViewChild* TTechForm::Make(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                                 ViewHistory* history) {
  return new TTechForm(page, record, cellData, history);
}

// ReleaseBuffers leaves null pointers and -1 behind, so running it here after an earlier release
// does no harm.
TTechForm::~TTechForm() { ReleaseBuffers(); }

void TTechForm::BuildChartMenu() {
  // Items appear in the order they are made; a null parent puts the item at the top level of
  // PopupMenu1.
  const auto make = [this](TMenuItem* parent, const char* caption, int tag = 0) {
    auto* item = new TMenuItem(this);
    item->SetCaption(caption);
    item->Tag = tag;
    (parent ? parent : PopupMenu1->Items())->Add(item);
    return item;
  };
  N18 = make(N6, "五图组合(&5)", 5);
  N19 = make(N6, "六图组合(&6)", 6);
  // Each tag is the item's pane count, 1 to 4 here and 5 and 6 above; BuildPanes ticks the item
  // whose tag equals paneCount.
  int tag = 1;
  for (TMenuItem* item : {N7, N8, N9, N10}) item->Tag = tag++;
  for (TMenuItem* item : {N18, N19}) item->SetRadioItem(true);
  TMenuItem* rights = make(nullptr, "除权(&Q)");
  N25 = make(rights, "不除权(&R)");
  N27 = make(rights, "前复权      Ctrl+V");
  N28 = make(rights, "后复权      Ctrl+B");
  N25->SetChecked(true);
  TMenuItem* reverse = make(nullptr, "坐标反转(&E)");
  N37 = make(reverse, "启用          Ctrl+R");
  N39 = make(reverse, "反转副图(&S)");
  TMenuItem* axis = make(nullptr, "坐标(&X)");
  V1 = make(axis, "数值坐标(&V)");
  P1 = make(axis, "百分比坐标(&P)");
  L1 = make(axis, "对数坐标(&L)");
  L1->SetVisible(false);
  V1->SetChecked(true);
  TMenuItem* overlay = make(nullptr, "叠加坐标(&O)");
  R1 = make(overlay, "相对坐标(&R)");
  R2 = make(overlay, "绝对坐标(&A)");
  R1->SetChecked(true);
}

void TTechForm::BuildBarBox() {
  Panel2 = new TPanel(this);
  Panel2->SetParent(this);
  Panel2->SetBevelOuter(bvNone);
  Panel2->SetCaption("");
  Panel2->SetVisible(false);
  Panel2->SetBounds(0, 0, 68, 10);
  // A value label's number is its caption's number plus 10; the first row has a value and no
  // caption. Captions take 13 pixels and values 15, so row one ends at y 17, the next caption
  // stands at 17, its value at 30, and the row after starts at 45.
  struct Row {
    int caption;
    const char* text;
    int value;
  };
  static constexpr Row kRows[] = {{0, nullptr, 11}, {5, "开    盘", 15}, {6, "最    高", 16}, {7, "最    低", 17},
                                  {4, "收    盘", 14}, {8, "成 交 量", 18}, {9, "成交金额", 19}, {2, "涨    跌", 12},
                                  {3, "幅    度", 13}, {10, "股    本", 20}};
  constexpr int kRowHeight = 15;
  int y = 2;
  for (const Row& row : kRows) {
    if (row.caption) {
      auto* caption = new TLabel(this);
      caption->SetParent(Panel2);
      caption->SetTransparent(true);
      caption->SetCaption(row.text);
      caption->SetBounds(2, y, 64, kRowHeight - 2);
      BoxLabels[row.caption] = caption;
      y += kRowHeight - 2;
    }
    auto* value = new TLabel(this);
    value->SetParent(Panel2);
    value->SetTransparent(true);
    value->SetAutoSize(false);
    value->SetAlignment(taRightJustify);
    value->SetCaption("------");
    value->SetBounds(2, y, 64, kRowHeight - 2);
    BoxLabels[row.value] = value;
    y += kRowHeight;
  }
  BoxLabels[10]->SetVisible(false);
  BoxLabels[20]->SetVisible(false);
  // The hidden row must stay last in the table, since the box is cut at its caption: 17 + 8 x 28 =
  // 241, so the height is 242.
  Panel2->SetHeight(BoxLabels[10]->Top() + 1);
}

void TTechForm::BuildPanes() {
  MVCDATA_12& cell = *CellData;
  // The count comes from the stored page and indexes the pane arrays, so it is forced into 1 to
  // kMaxPanes before use.
  paneCount = std::clamp(static_cast<int>(cell.klinePaneCount), 1, kMaxPanes);
  std::memcpy(Attr.paneIndicators, cell.paneIndicators, sizeof Attr.paneIndicators);
  Attr.paneCount = static_cast<DWORD>(paneCount);
  // The lowest sub-pane starts selected: with three panes that is pane 2, with one it is pane 0.
  selectedPane = paneCount > 1 ? paneCount - 1 : 0;

  if (gMainFrame && gMainFrame->Rights().HasNewsTypeRight(kLongShortRight)) {
    // The name goes into the first empty slot unless an earlier one holds it already; a full list
    // stays as it is. This edits the cell itself, so the chain loop below picks the name up.
    for (auto& slot : cell.overlayIndicators) {
      if (std::strcmp(slot, kLongShortRight) == 0) break;
      if (!slot[0]) {
        CopyName(slot, kLongShortRight);
        break;
      }
    }
  }
  // Pane 0 carries either overlaid instruments or the stored indicator chain. When the first
  // instrument slot names one, the chain's names are not read.
  const bool overlaysNamed = !IsOverlayEnd(cell.overlayInstruments[0]) && cell.overlayInstruments[0].market != 0xFF;
  for (int i = 0; i < paneCount; ++i) {
    // Stored names may fill the slot without a terminator, so one is forced before the name is
    // used as a string.
    Attr.paneIndicators[i][kIndicatorNameSize - 1] = 0;
    CZtIndex* index = Attr.paneIndicators[i][0] ? StoredIndex(Attr.paneIndicators[i]) : nullptr;
    if (!index) {
      // The default also replaces the name in Attr, so name and indicator agree. The pane gets an
      // object either way, which lets later code count on paneIndex being set below paneCount.
      CopyName(Attr.paneIndicators[i], i == 0 ? kMainDefault : kSubDefault);
      index = new CZtIndex;
      gIndexManager.GetIndex(Attr.paneIndicators[i], *index);
    }
    index->LoadParamValues(Attr.period);
    paneIndex[i] = index;
    if (i == 0) {
      index->refLineCount = 0;
      if (!overlaysNamed) {
        // Appending at the tail keeps the stored order. A name the store lacks or the user may not
        // use is skipped, while an empty name ends the list.
        CZtIndex* tail = index;
        for (auto& name : cell.overlayIndicators) {
          name[kIndicatorNameSize - 1] = 0;
          if (!name[0]) break;
          CZtIndex* chained = StoredIndex(name);
          if (!chained) continue;
          chained->LoadParamValues(Attr.period);
          tail->next = chained;
          tail = chained;
        }
      }
    }
    // Colours run along the chain, so this waits until the chain is complete; adding "MA" below
    // colours it again for the same reason.
    ColorChain(index);
  }
  if (gMaOnK && strcasecmp(Attr.paneIndicators[0], kMainDefault) == 0) {
    // "MA" over the bars unless the chain has it already.
    bool present = false;
    CZtIndex* tail = paneIndex[0];
    for (CZtIndex* i = paneIndex[0]; i; i = i->next) {
      present = present || strcasecmp(i->name, "MA") == 0;
      tail = i;
    }
    if (!present)
      if (CZtIndex* ma = StoredIndex("MA")) {
        ma->LoadParamValues(Attr.period);
        tail->next = ma;
        ColorChain(paneIndex[0]);
      }
  }

  // A first share of 0 means the cell holds no stored heights.
  if (cell.paneShares[0] == 0) {
    DefaultPaneRatios(paneCount, paneRatio);
  } else {
    // Shares that are no numbers, or fill the height before the last pane, come from a damaged page.
    double sum = 0;
    bool numbers = true;
    for (int i = 0; i + 1 < paneCount; ++i) {
      const double share = cell.paneShares[i];
      numbers = numbers && std::isfinite(share);
      sum += paneRatio[i] = numbers ? std::clamp(share, 0.0, 1.0) : 0.0;
    }
    if (!numbers || sum >= 1) {
      DefaultPaneRatios(paneCount, paneRatio);
    } else {
      // The last pane takes the remainder, so the ratios add up to 1 whatever its stored share
      // says. Shares 0.5 and 0.25 leave 0.25 for a third pane; 0.7 and 0.4 add up to 1.1 and fall
      // back to the defaults.
      paneRatio[paneCount - 1] = 1.0 - sum;
    }
  }
  for (TMenuItem* item : {N7, N8, N9, N10, N18, N19}) item->SetChecked(item->Tag == paneCount);
}

void TTechForm::ApplyColors() {
  // The settings are read again before anything is redrawn, so the repaint at the end already uses
  // them.
  SetKLineMode(SettingInt("KLineMode", 0));
  gMaOnK = SettingInt("MaOnK", 1) != 0;
  SetAntiAlias(SettingInt("AntiAlias", 1) != 0);
  TDrawView::ApplyColors();
  if (!Panel2) return;
  Panel2->Font()->SetColor(gColorTable[30]);
  Panel2->SetColor(gColorTable[0]);
  // Flipping the 24 colour bits turns a black background into white digits.
  const COLORREF inverse = Panel2->Color() ^ 0xFFFFFF;
  for (int i = 11; i <= 20; ++i) BoxLabels[i]->Font()->SetColor(inverse);
  // Captions start at 2 because BuildBarBox makes no labels 0 and 1; touching those would follow
  // null pointers.
  for (int i = 2; i <= 10; ++i) BoxLabels[i]->Font()->SetColor(gColorTable[30]);
  // The header row paints the scheme's fixed colour (entry 33) itself.
  if (DrawGrid1) DrawGrid1->SetColor(gColorTable[0]);
  for (int i = 0; i < paneCount; ++i) ColorChain(paneIndex[i]);
  ColorOverlayOutputs();
  // Before the first load there are no bars to lay out, so only a loaded chart is resized here.
  if (handlersInstalled_) FormResize();
  Refresh(true);
}

void TTechForm::LoadContent() {
  TDrawView::LoadContent();
  // Keeps ApplyColors from laying out the chart while a load is under way.
  handlersInstalled_ = false;
  // Paints the window at once, before the loading steps that follow.
  UpdateWindow(Handle());
  LoadWeights();
  AttachAgents(0, true);
  // The order matters: bars come from the attached agents, and the indicators are computed over
  // the prepared bars.
  PrepareBars(true, true, 0);
  LoadInfoMines(true);
  Recompute(nullptr, false);
  handlersInstalled_ = true;
  OnResize = [this](TObject*) { FormResize(); };
  FormResize();
  PaintQuotePanel();
  InstallHandlers();
}

// Fills the handlers the constructor left empty. Called at the end of LoadContent, so keys and
// mouse never meet a chart without its first load.
void TTechForm::InstallHandlers() {
  OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) { FormKeyDown(key, shift); };
  OnKeyUp = [this](TObject*, WORD& key, TShiftState shift) { FormKeyUp(key, shift); };
  OnMouseDown = [this](TObject*, TMouseButton button, TShiftState shift, int x, int y) {
    FormMouseDown(button, shift, x, y);
  };
  OnMouseMove = [this](TObject*, TShiftState shift, int x, int y) { FormMouseMove(shift, x, y); };
  OnMouseUp = [this](TObject*, TMouseButton button, TShiftState shift, int x, int y) {
    FormMouseUp(button, shift, x, y);
  };
}

void TTechForm::ChangeInstrument(STKPTR next, LPARAM source, int block) {
  // A non-zero source points to the sending view's record; its navigation is taken over along with
  // the position in it.
  if (source) {
    const auto* record = reinterpret_cast<const ViewRecord*>(source);
    Navigation = record->navigation;
    Attr.SetNavigationPosition(record->attr.NavigationPosition());
  }
  Attr.instrument = next;
  Attr.currentBlock = static_cast<DWORD>(block);
  // The loading steps read the instrument from Attr, so Attr is set first. The frame hears of the
  // change last, when the chart already shows it.
  LoadInstrument();
  PaintQuotePanel();
  UpdateBarBox();
  TellFrameOfInstrument();
}

void TTechForm::LoadInstrument() {
  // A tip told of what lay under the mouse on the chart this one replaces.
  if (tipPoint.x != -1 || tipPoint.y != -1) HideTip();
  LoadWeights();
  AttachAgents(0, true);
  PrepareBars(true, true, 0);
  LoadInfoMines(true);
  Recompute(nullptr, false);
  RenderChart();
  Refresh(true);
  ScrollDetailGrid();
  // Needs the new bars, because the cross-hair may now stand where this instrument has none.
  KeepCrossHairOnABar();
}

// The order is that of the overlay list; FollowNameTable pairs its answers by the same positions.
std::vector<STKPTR> TTechForm::OtherInstruments() const {
  std::vector<STKPTR> out;
  for (const COverlappedStock* o = overlays; o; o = o->next) out.push_back(o->instrument);
  return out;
}

void TTechForm::FollowNameTable(const std::vector<STKPTR>& others, bool ownMoved) {
  bool moved = ownMoved;
  size_t k = 0;
  // Matching is by position and stops at the shorter of the two lists, so overlays beyond it keep
  // their instrument.
  for (COverlappedStock* o = overlays; o && k < others.size(); o = o->next, ++k) {
    if (o->instrument == others[k]) continue;
    o->instrument = others[k];
    moved = true;
  }
  // A chart not loaded yet loads what its places now name.
  if (!Loaded) return;
  if (moved) {
    // The agents held are of the old places, now other contracts.
    LoadInstrument();
    PaintQuotePanel();
    UpdateBarBox();
    if (gMainFrameWnd) PostMessageA(gMainFrameWnd, WM_REBUILD_SUBSCRIPTION, 0, 0);
    return;
  }
  // A formula naming another instrument finds it by code on a whole computation.
  Recompute(nullptr, false);
  RenderChart();
  Refresh(true);
}

void TTechForm::TellFrameOfInstrument() {
  if (gMainFrameWnd) {
    // The send finishes before the next line, while the rebuild is posted and runs later. The cast
    // to the base comes first because the pointer travels as a plain number, and a receiver must
    // read it back as the same type.
    SendMessageA(gMainFrameWnd, WM_LINKED_FOLLOW, 0, reinterpret_cast<LPARAM>(static_cast<TMultiViewChild*>(this)));
    PostMessageA(gMainFrameWnd, WM_REBUILD_SUBSCRIPTION, 0, 0);
  }
}

int TTechForm::Notify(int code, DWORD instrument, int a, LPARAM b) {
  const bool own = instrument == Attr.instrument.Packed();
  switch (code) {
    case 0:
      TDrawView::Notify(code, instrument, a, b);
      break;
    case 1:
      // For code 1, a is the block and b the record pointer. An instrument already shown is
      // ignored, so nothing is reloaded.
      if (!own) ChangeInstrument(STKPTR::FromPacked(instrument), b, a);
      break;
    case 8:
      if (a == 0) {
        // Posting a full press and release sends the step through the same path as a real key.
        PostMessageA(Handle(), WM_KEYDOWN, VK_NEXT, 0);
        PostMessageA(Handle(), WM_KEYUP, VK_NEXT, 0);
      } else if (a == 3) {
        // Update-only work changes the newest bars' values; a whole-series one any.
        const int restart = LiveRestartBar();
        bool whole = false;
        if (RunDeferred(&whole)) ShowLiveChange(whole ? -1 : restart);
      }
      break;
    case 14:
      if (own) {
        LoadInfoMines(false);
        RenderChart();
        Refresh(true);
      }
      break;
    case 16:
      if (own) {
        RenderChart();
        Refresh(true);
      }
      break;
    case 15: {
      const WPARAM key = a == 1 ? VK_UP : VK_DOWN;
      PostMessageA(Handle(), WM_KEYDOWN, key, 0);
      PostMessageA(Handle(), WM_KEYUP, key, 0);
      break;
    }
    case 17:
      TakePreviousDayRecord();
      break;
    case 18:
      if (own) {
        // New weights change the adjusted prices, so bars and indicators are built again; the
        // scroll position and the line files are left alone.
        LoadWeights();
        PrepareBars(false, false, 2);
        Recompute(nullptr, false);
        RenderChart();
        Refresh(true);
        UpdateBarBox();
      }
      break;
    case 20:
      OpenInfoMine(gMainFrame, kInfoMineDatedKind, -1, Attr.instrument);
      break;
    default:
      break;
  }
  return 0;
}

void TTechForm::WndProc(TMessage& message) {
  // Has to stay ahead of the switch, because several cases read WParam or LParam as pointers valid
  // in this process.
  if (OwnMessageFromOtherProgram(message.Msg)) return;
  switch (message.Msg) {
    case WM_SETCURSOR:
      // Only the chart's own surface is handled; over a child control the message goes on to the
      // base class. Result 1 tells Windows the cursor is set.
      if (reinterpret_cast<HWND>(message.WParam) == Handle()) {
        ::SetCursor(cursors[std::clamp(cursorMode, 0, kCursorCount - 1)]);
        message.Result = 1;
        return;
      }
      break;
    case WM_LBUTTONDBLCLK:
      // Coordinates are signed 16-bit values: without the cast, 0xFFFF would arrive as 65535 and
      // not as -1.
      ToggleCrossHair(static_cast<short>(LOWORD(message.LParam)), static_cast<short>(HIWORD(message.LParam)));
      message.Result = 0;
      return;
    case WM_MOUSEHOVER:
      // One hover gives one tip; the flag must be set again before another is shown.
      if (hoverFlag) {
        hoverFlag = false;
        ShowHoverTip(static_cast<short>(LOWORD(message.LParam)), static_cast<short>(HIWORD(message.LParam)));
      }
      message.Result = 0;
      return;
    case WM_MOUSELEAVE:
      if (leaveTracking) {
        if (tipPoint.x != -1 || tipPoint.y != -1) HideTip();
        leaveTracking = false;
        mousePt = {-1, -1};
        DrawCursorTags(true, nullptr);
        // The cross-hair call runs while crossPt still holds the old point, so the reset has to
        // follow it.
        if (crossOn) {
          DrawCrossHair(nullptr);
          crossPt = {-1, -1};
        } else if (!dragging && splitDrag == 0 && !zoomBand) {
          // Without the cross-hair the point only places the tags: kept, the
          // next repaint (a live tick) would put the value tag back where
          // the mouse left the chart.
          crossPt = {-1, -1};
        }
      }
      message.Result = 0;
      return;
    case WM_INDICATOR_CHANGED: {
      // The buffer has one zero byte more than is copied, so the name is ended even at full
      // length. LParam is preferred and WParam is the fallback.
      char name[CZtIndex::kNameSize + 1] = {};
      if (const char* text = reinterpret_cast<const char*>(message.LParam ? message.LParam : message.WParam))
        std::strncpy(name, text, CZtIndex::kNameSize);
      ReloadIndicator(name);
      return;
    }
    case WM_INDICATOR_RENAMED: {
      const auto* names = reinterpret_cast<const char*>(message.LParam);
      if (!names) return;
      char from[CZtIndex::kNameSize + 1] = {}, to[CZtIndex::kNameSize + 1] = {};
      std::strncpy(from, names, CZtIndex::kNameSize);
      // The two names are fixed fields side by side: the second starts kNameSize bytes in, not
      // after the first one's terminator.
      std::strncpy(to, names + CZtIndex::kNameSize, CZtIndex::kNameSize);
      RenameIndicator(from, to);
      return;
    }
    case WM_INDICATOR_RECALC:
      // Skipped in spread analysis, when this chart sent the message (as form pointer or as window
      // handle), or when it is meant for another period. LParam 0 means any period.
      if (InSpread() || reinterpret_cast<TTechForm*>(message.WParam) == this ||
          reinterpret_cast<HWND>(message.WParam) == Handle() ||
          (message.LParam != 0 && message.LParam != Attr.period))
        return;
      RecalcWithParams();
      return;
    case WM_CHART_DATA: {
      const WPARAM w = message.WParam;
      const int agent = static_cast<int>(message.LParam);
      // WParam carries either one of the two completion codes or a load percentage, and any other
      // value is taken as the percentage.
      if (w != kChartDataLiveMerge && w != kChartDataReloaded) {
        SetLoadProgress(static_cast<int>(w));
        return;
      }
      loadProgress = 100;
      // The summary agent counts only while there is no tick agent. The checks against 0 keep an
      // unset agent of -1 from matching an index of -1.
      if ((TrendAgentTicks >= 0 && agent == TrendAgentTicks) ||
          (TrendAgentTicks < 0 && agent == TrendAgentTickSummary && agent >= 0)) {
        FillDetailGrid(w == kChartDataReloaded);
        DrawQuoteStrip(nullptr);
      } else if (agent >= 0 && agent == TrendAgentMinutes) {
        PaintQuotePanel();
      } else if (agent >= 0 && agent == barAgent) {
        const bool live = w == kChartDataLiveMerge;
        if (live) {
          pendingLive = pendingWhole = true;
          // The old bars must be kept before PrepareBars replaces them, or FirstChangedBar has
          // nothing to compare with. The restart bar is likewise read before Recompute.
          KeepLiveBars();
        }
        const int restart = LiveRestartBar();
        PrepareBars(false, false, 2);
        Recompute(&Attr.instrument, live);
        // The earlier bar wins: a first change at 499 with indicators restarting at 497 redraws
        // from 497. A changed bar count gives -1, which is the smaller value and so forces a full
        // render.
        ShowLiveChange(live ? std::min(FirstChangedBar(), restart) : -1);
        UpdateBarBox();
        // A reload may bring fewer bars than the cross-hair stood over.
        KeepCrossHairOnABar();
      } else if (const CDataAgent* data = DataAgentAt(agent)) {
        const STKPTR instrument = data->instrument;
        PrepareBars(false, false, 2);
        Recompute(&instrument, w == kChartDataLiveMerge);
        RenderChart();
        Refresh(true);
      }
      return;
    }
    default:
      break;
  }
  TDrawView::WndProc(message);
}

// The counterpart of BuildPanes and RestoreOverlays: what is written here is what the next chart
// in the cell starts from.
void TTechForm::StoreCellState(MVCDATA_12& cell) {
  TDrawView::StoreCellState(cell);
  cell.currentBlock = Attr.currentBlock;
  cell.klinePaneCount = static_cast<DWORD>(paneCount);
  std::memset(cell.paneIndicators, 0, sizeof cell.paneIndicators);
  for (int i = 0; i < paneCount; ++i) {
    // A spread keeps the main indicator's name to come back to.
    if (i == 0 && InSpread())
      CopyName(cell.paneIndicators[i], Attr.paneIndicators[0]);
    else if (paneIndex[i])
      CopyName(cell.paneIndicators[i], paneIndex[i]->name);
    StoreParams(paneIndex[i], cell.paneParams[i]);
  }
  std::memcpy(Attr.paneIndicators, cell.paneIndicators, sizeof Attr.paneIndicators);
  Attr.paneCount = static_cast<DWORD>(paneCount);
  for (int i = 0; i < paneCount; ++i) StoreRefLines(paneIndex[i], cell.refLines[i]);
  // With overlays or a spread shown, the chain names already in the cell are left untouched.
  if (!overlays) {
    std::memset(cell.overlayIndicators, 0, sizeof cell.overlayIndicators);
    int n = 0;
    // Starts after the main indicator, which pane 0 stores itself. An added "MA" is stored too,
    // and the check in BuildPanes keeps it from being added twice.
    for (CZtIndex* i = paneIndex[0] ? paneIndex[0]->next : nullptr; i && n < kOverlayIndicators; i = i->next) {
      CopyName(cell.overlayIndicators[n], i->name);
      StoreParams(i, cell.overlayParams[n++]);
    }
  }
  int n = 0;
  for (COverlappedStock* o = overlays; o && n < kOverlayInstruments; o = o->next) cell.overlayInstruments[n++] = o->instrument;
  // The end mark is written only when a slot is free; a full list ends at its capacity.
  if (n < kOverlayInstruments) SetOverlayEnd(cell.overlayInstruments[n]);
  cell.spreadShown = InSpread() ? 1 : 0;
  // One byte with two meanings: the spread mode while spreadShown is 1, otherwise whether the
  // overlay axis is relative, with 1 when nothing is overlaid.
  cell.overlayAxisRelative = !overlays ? 1 : InSpread() ? static_cast<BYTE>(overlays->spreadMode) : overlays->relative ? 1 : 0;
  cell.spreadSetting = InSpread() ? static_cast<int>(overlays->priceField) : 0;
  for (int i = 0; i < kPaneShares; ++i) cell.paneShares[i] = i < paneCount ? static_cast<float>(paneRatio[i]) : 0;
}

void TTechForm::ReleaseBuffers() {
  // In VCL, asking for Handle creates a window when there is none, so its existence is checked
  // first and 0 stands for no window.
  const UINT_PTR window = HandleAllocated() ? reinterpret_cast<UINT_PTR>(Handle()) : 0;
  if (barAgent >= 0 && window) ReleaseDataAgent(barAgent, window, kSubscriberWindow);
  barAgent = -1;
  ReleaseLines();
  // The agents are released while the list still exists to name them; deleting the list comes
  // after.
  if (overlays) overlays->ReleaseAgents(window);
  delete overlays;
  overlays = nullptr;
  // The loop variable is a reference, so the null lands in the array and a second run deletes
  // nothing twice.
  for (CZtIndex*& index : paneIndex) {
    delete index;
    index = nullptr;
  }
  delete[] bars;
  bars = nullptr;
  barCount = barCapacity = 0;
  delete[] timeAxis;
  timeAxis = nullptr;
  timeCount = timeCapacity = 0;
  if (composeBitmap) DeleteObject(composeBitmap);
  composeBitmap = nullptr;
}

void PeriodName(int period, int n, char* out, int size) {
  // Indexed by period code. Entries 3 and 12 only hold their places, since those periods print n,
  // as in 7分 or 10天. A code outside 0 to 14 uses entry 8, 日线, and a name too long for out is cut.
  static const char* const kNames[] = {"即时", "1分",  "3分",  "任意分", "5分",   "15分",   "30分", "60分",
                                       "日线", "周线", "月线", "季线",   "任意天", "120分", "240分"};
  const auto s = static_cast<size_t>(size);
  if (period == 3)
    std::snprintf(out, s, "%d分", n);
  else if (period == 12)
    std::snprintf(out, s, "%d天", n);
  else
    std::snprintf(out, s, "%s", kNames[period >= 0 && period < 15 ? period : 8]);
}

// Hooks for services of the quote lists and of order placement that the
// shell calls before those parts exist: the shared drag source, the quote
// board, the alarm engine, the quick-order bar, the trading-program dialog
// and the windows of later parts that the frame's menus open. Each does
// nothing; the owning parts replace them.
#pragma once

#include <functional>
#include <memory>

#include "marketdata/instruments/stkptr.h"
#include "platform/win/shell/ole.h"
#include "platform/win/winapi.h"
#include "shell/frame/connection/subscription_keys.h"

class TComponent;
class UnsavedAtClose;

// The one drag source every quote list uses, made by the entry after OLE
// starts (through gMakeDropSource, which the quote lists set) and released
// before OLE stops. Unset, nothing can be dragged.
extern IDropSource* gDropSource;
extern IDropSource* (*gMakeDropSource)();

// The open instrument picker, which the keyboard wizard may answer and the
// frame refills when the blocks are rebuilt; null while none is open.
class InstrumentPickerTarget {
 public:
  virtual ~InstrumentPickerTarget() = default;
  // The wizard's instrument as the pick, and the picker confirmed.
  virtual void TakeWizardInstrument(STKPTR instrument) = 0;
  // The block list refilled; -1 selects the first line.
  virtual void FillMarketList(int initialLine) = 0;
};
extern InstrumentPickerTarget* gSelStockDlg;

// Virtual so that a test can watch what the frame asks of the engine.
class TAlarm {
 public:
  TAlarm() = default;
  virtual ~TAlarm() = default;
  virtual void CheckQuote(STKPTR, const void* /*quote*/) {}
  virtual void Load() {}
  virtual void Save() {}
  virtual void OnTimer() {}
  // A new day: every alarm's trigger bits and run-time state cleared.
  virtual void NewDay() {}
  // The triggered-alarm window made or refreshed and shown; the alarm
  // settings grid refreshed when that dialog is open.
  virtual void ShowTriggered() {}
  // The alarm-list dialog (made once, owned by the frame) shown with its
  // grid refreshed.
  virtual void ShowAlarmList() {}
  // The push-list keys of armed alarms, then of armed orders (both legs of
  // two-legged ones), each only when `granted`; nothing past a full list.
  virtual void CollectSubscriptions(KeyList& /*push*/, const std::function<bool(const STKPTR&)>& /*granted*/) {}
  // The frame's close, before it deletes the engine: what the destructor
  // does (windows gone, sounds stopped, lists written), with each list that
  // did not reach its file named in `unsaved`. The destructor then writes
  // nothing again.
  virtual void ShutDown(UnsavedAtClose& /*unsaved*/) {}
  // The notices kept since the last WM_ALARM_NOTICES, shown.
  virtual void ShowNotices() {}
};
extern TAlarm* gAlarm;
// Makes the engine once the user is logged in (the user folder known);
// `frame` is the main frame. The alarm part puts itself here; unset, the
// frame makes the stand-in.
extern std::function<TAlarm*(TComponent* frame)> gMakeAlarm;
// A new alarm for the instrument: the alarm-condition dialog over `owner`
// and, on OK, the alarm added. The alarm part puts itself here; unset,
// nothing happens.
extern std::function<void(TComponent* owner, STKPTR instrument)> gRunAddAlarm;
// The instrument picker in `mode` with block line `market` (the market blocks
// come first), modal over `owner`; true with a real instrument picked. The
// picker puts itself here; unset, it cancels.
extern std::function<bool(TComponent* owner, int mode, int market, STKPTR& picked)> gRunSelStockDlg;
// What the picker's radio groups said beside the instrument; each field is
// the index of the checked button in the order the picker shows them.
struct PickerChoice {
  STKPTR instrument{0xFF, 0xFF, STKPTR::kNoIndex};  // none
  int coordinate = 1;  // mode 1: 0 absolute, 1 relative
  int dataItem = 3;    // mode 2: 0 open, 1 high, 2 low, 3 close
  int spreadType = 0;  // mode 2: 0 difference, 1 ratio, 2 both
};
// The picker with its choices (the overlay's axis in mode 1, the spread's
// price and type in mode 2); unset, it cancels.
extern std::function<bool(TComponent* owner, int mode, int market, PickerChoice& choice)> gRunSelStockChoiceDlg;

// Writes the quote lists' column schemes to the user's settings at shut-down;
// false when the file did not take them. The quote lists put it here. Unset:
// nothing.
extern bool (*gSaveColumnTables)();

// The trading-program list dialog over ..\CFG\TRADING.INI [CONSIGN], shown
// modally over `owner`; true when the program list changed. Order placement
// puts its dialog here; the stand-in shows nothing and changes nothing.
extern bool (*gRunEditConsignDlg)(TComponent* owner);

// The message window of a mode ('a' the system messages, 'c' the
// disclaimer): an open one freed, a new one owned by `owner` shown in front
// with the caption. Unset: nothing opens.
extern std::function<void(TComponent* owner, char mode, const char* caption)> gShowSysMsgWindow;
// The block editor, modal, over the user blocks (origins 3 to 3, mode 1).
extern std::function<void(TComponent* owner)> gRunBlockEditor;
// The online-support window made (owned by `owner`) and shown; its window,
// which the frame then titles, or null.
extern std::function<HWND(TComponent* owner)> gOpenOnlineSupport;

// The instant-message pop-up of a real-time message arrival; `mode` the
// arrival's first word (3 a slow-network notice). Unset: nothing shows.
extern std::function<void(TComponent* owner, DWORD mode)> gShowPopupMessage;

// The information-mine window, which lives outside the page: an index
// (kind 40) or a text (kind 41) of file kind `fileKind` arrived for the
// instrument, and a new colour scheme. Unset: nothing is told.
struct InfoMineHooks {
  std::function<void(int fileKind, STKPTR instrument)> indexArrived;
  std::function<void(int fileKind, STKPTR instrument)> textArrived;
  std::function<void()> applyColors;
};
extern InfoMineHooks gInfoMine;

// The drawing-tool box of K-line charts in the frame's left panel.
class LineToolBox {
 public:
  virtual ~LineToolBox() = default;
  // The panel and the box shown or hidden (made on first showing); either
  // way the buttons then show the state (ShowState).
  virtual void SetShown(bool /*shown*/) {}
  // The frame's tool or the active view changed. The buttons keep no state
  // of their own: they show the frame's tool (TMFrame::LineTool) and the
  // active K-line chart's date-projection table.
  virtual void ShowState() {}
  // The user chose a tool from the frame's menu: a figure still being placed
  // on a chart of the page is given up.
  virtual void ToolChosen() {}
  // Made by a first showing; until then no button is down.
  virtual bool Made() const { return false; }
  virtual bool ToolDown(int /*code*/) const { return false; }
};
extern LineToolBox* gLineToolBox;

// The quick-order bar in the frame's panel Panel4: a click on one of its six
// cells posts `message` (cell in wParam, lots in lParam) to the frame. The base
// shows nothing; order placement makes the real one through gMakeQuickDeal.
class QuickDealBar {
 public:
  virtual ~QuickDealBar() = default;
  // The bar fitted to its panel.
  virtual void Resize(int /*width*/, int /*height*/) {}
};
extern std::function<std::unique_ptr<QuickDealBar>(HWND panel, UINT message)> gMakeQuickDeal;

// The conditional-order wizard "下单精灵", modal over `owner`; its instrument
// picker opens on `market` (the active chart's), or -1. Order placement puts
// it here; unset, nothing opens.
extern std::function<void(TComponent* owner, int market)> gRunSmartDeal;

// The quote board at the main frame's right edge: block shown, columns,
// visibility, layout and repaints. The base shows nothing; the quote board's
// library makes the real one through gMakeQuoteBoard.
class QuoteBoard {
 public:
  virtual ~QuoteBoard() = default;
  int blockId = -1;
  int columns = 2;
  bool visible = false;
  // With `fitWidth` the board's width follows its columns, else its columns
  // its width; then its rows follow the block and its height.
  virtual void Arrange(bool /*fitWidth*/ = true) {}
  // The cell's size from the theme's fonts.
  virtual void MeasureCell() {}
  virtual void RepaintItem(STKPTR) {}
  // The board and its splitter shown or hidden (`visible` follows).
  virtual void SetShown(bool shown) { visible = shown; }
  // The grid's background from the colour scheme, and a repaint.
  virtual void ApplyColors() {}
  virtual void Repaint() {}
  virtual int CellWidth() const { return 0; }
  // The cells the board shows: columns x rows.
  virtual int CellCount() const { return 0; }
};
// Makes the frame's board; unset, the frame keeps the base that shows nothing.
extern std::function<std::unique_ptr<QuoteBoard>(TComponent* frame)> gMakeQuoteBoard;

/*
 * Defines the hooks through which the shell reaches services such as the quote lists, the alarm
 * engine and order placement. They start null or empty, so a caller has to test one before using
 * it; the exception is gRunEditConsignDlg, which starts on a local function and can be called at
 * once.
 */
#include "shell/frame/window/service_standins.h"

IDropSource* gDropSource = nullptr;
IDropSource* (*gMakeDropSource)() = nullptr;
InstrumentPickerTarget* gSelStockDlg = nullptr;
TAlarm* gAlarm = nullptr;
std::function<TAlarm*(TComponent*)> gMakeAlarm;
bool (*gSaveColumnTables)() = nullptr;
std::function<void(TComponent*, char, const char*)> gShowSysMsgWindow;
std::function<void(TComponent*)> gRunBlockEditor;
std::function<void(TComponent*, STKPTR)> gRunAddAlarm;
std::function<bool(TComponent*, int, int, STKPTR&)> gRunSelStockDlg;
std::function<bool(TComponent*, int, int, PickerChoice&)> gRunSelStockChoiceDlg;
std::function<HWND(TComponent*)> gOpenOnlineSupport;
std::function<void(TComponent*, DWORD)> gShowPopupMessage;
// Its three functions start empty independently, so one being set says nothing about the others.
InfoMineHooks gInfoMine;
LineToolBox* gLineToolBox = nullptr;
std::function<std::unique_ptr<QuoteBoard>(TComponent*)> gMakeQuoteBoard;

namespace {

bool EditConsignStandIn(TComponent*) { return false; }

}  // namespace

bool (*gRunEditConsignDlg)(TComponent* owner) = EditConsignStandIn;
std::function<std::unique_ptr<QuickDealBar>(HWND, UINT)> gMakeQuickDeal;
std::function<void(TComponent*, int)> gRunSmartDeal;

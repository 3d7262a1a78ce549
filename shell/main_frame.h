// TMFrame: the program's one main window. Its creation runs the login and
// builds what a session needs; its client area holds the page. It owns the
// two server clients (through their globals), the market data store, the
// block catalogue and the page, and hears the clients' and views' notices.
#pragma once

#include <functional>
#include <memory>

#include "platform/vcl/vcl.h"
#include "shell/service_standins.h"
#include "shell/user_rights.h"

class TDataIO;
class TMultiViewMain;
class TMFrame;

// Shows the login dialog and returns its result (kLoginConnected,
// kLoginQuit, kLoginOffline); a test or a benchmark puts its own in place.
// Null: the real dialog with the real login steps.
using LoginRunner = std::function<int(TMFrame& frame, BYTE relogin)>;
extern LoginRunner gLoginRunner;

constexpr int kReconnectAttempts = 12;
constexpr int kTempFolderSize = 240;
constexpr int kIndicatorLetters = 5;

class TMFrame : public TForm {
 public:
  explicit TMFrame(TComponent* owner);
  ~TMFrame() override;

  void FormCreate();
  void FormShow();
  // 1 go on, 0 stop (the login was abandoned or the data could not be loaded).
  int RunLogin(BYTE relogin);
  void WndProc(TMessage& message) override;

  // The data store, once the login created it.
  std::unique_ptr<TDataIO>& DataStore() { return store_; }
  TMultiViewMain* Page() const { return page_; }
  const RightsTable& Rights() const { return rights_; }
  void SetQuitting() { quitting_ = 1; }
  bool Quitting() const { return quitting_ != 0; }
  int ReconnectCounter() const { return reconnect_; }
  const char* TempFolder() const { return tempFolder_; }
  // Broadcast to every loaded view of the page, from the last to the first.
  void NotifyViews(int code, DWORD instrument, int a, LPARAM b);

  TPanel* Panel9;   // host of the menu bar
  TPanel* Panel4;   // host of the quick-order bar
  TPanel* Panel7;
  TPanel* ClientArea;  // where the page lies
  TTimer* Timer1;   // the one-second heartbeat

 private:
  void BuildComponents();
  void ReadSkinColors();
  void ConnectRealtime();
  void ApplyUserParameters();
  void RestoreWindowPosition();
  void LookUpIndexInstruments();
  void OnQuoteUpdate(WPARAM wParam, LPARAM lParam);
  void FormClose(TCloseAction& action);
  void InstallHooks();
  void RemoveHooks();

  BYTE pageCycling_ = 0;
  BYTE quitting_ = 0;
  char indicatorLetters_[kIndicatorLetters][2] = {};
  int indexInstrument1_ = -1;
  int indexInstrument2_ = -1;
  int reconnect_ = -1;
  COLORREF skinBackground_ = 0xFFFFFF;
  COLORREF skinHotBackground_ = 0xC6FDD7;
  COLORREF skinBorder_ = 0xBFBFBF;
  COLORREF skinCtrlBorder_ = 0;
  char pageTitle_[31] = {};
  QuoteBoard quoteBoard_;
  std::unique_ptr<TDataIO> store_;
  std::unique_ptr<EQuickDeal> quickDeal_;
  TMultiViewMain* page_ = nullptr;
  RightsTable rights_;
  char userName_[32] = {};
  char password_[32] = {};
  int statusClock_ = 0;
  char tempFolder_[kTempFolderSize] = {};
  int sortTime_ = 30, pageTime_ = 15, refreshTime_ = 30;
  bool tickFirst_ = true, trendFirst_ = true, reportGridding_ = false, toolBar_ = true, statusBar_ = true,
       autoSavePage_ = true;
};

// The frame while it exists, else null.
extern TMFrame* gMainFrame;

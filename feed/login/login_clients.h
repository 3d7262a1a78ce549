// The main frame's two steps of a login, as the login dialog runs them: the
// request client's connect and login for each attempt, and after a successful
// login the market-data load and the real-time client. The dialog reaches
// them through LoginSteps, so that a test can put its own in their place.
#pragma once

#include <functional>
#include <memory>

#include "platform/win/winapi.h"

class TDataIO;

// Creates gNormalClnt (replacing any), connects and logs in, checks the
// version unless skipVersionCheck, and downloads the market configuration
// when updateSystemData. With useCached a two-stage login goes straight to the
// data server of ..\cfg\dsinfo.dat. Reports to the dialog (WM_LOGIN_ERROR,
// WM_LOGIN_UPDATE_MARKETS) and shows the failures that carry a text over it. 0
// logged in; 3 failed; else the connect result (1 not reached, 2 network
// failure, 4 refused), and gNormalClnt is then null.
int CreateLoginClient(HWND dialog, bool skipVersionCheck, bool updateSystemData, bool useCached);
// The loader thread's part: unless relogin, loads the local market data into
// *store, reporting to the dialog. False when the data could not be loaded or
// there is no request client.
bool LoadLoginMarketData(HWND dialog, bool relogin, std::unique_ptr<TDataIO>* store);
// The GUI thread's part: without data, tells the user and closes the main
// frame (false). Else creates gRealDataClnt (replacing any) and lets the
// request client go on asynchronously.
bool CreateQuoteClient(bool dataLoaded);

struct LoginSteps {
  std::function<int(HWND dialog, bool relogin, bool updateSystemData, bool useCached)> createLoginClient;
  // Runs on the loader thread.
  std::function<bool(HWND dialog, bool relogin)> loadMarketData;
  std::function<void(bool dataLoaded)> createQuoteClient;
};

// The steps above, the data store kept in *store.
LoginSteps RealLoginSteps(std::unique_ptr<TDataIO>* store);

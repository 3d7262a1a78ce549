/*
 * Creates, checks and replaces the two global clients of a login. CreateLoginClient connects
 * gNormalClnt and installs it for requests only after every step has passed; its failure paths
 * destroy the client again. LoadLoginMarketData and CreateQuoteClient then run in that order, the
 * first on the loader thread, the second on the GUI thread with the first one's result.
 */
#include "feed/login/login_clients.h"

#include <new>

#include "marketdata/custom_messages.h"
#include "feed/login/login_dialog_messages.h"
#include "feed/link/normal_clnt.h"
#include "feed/link/realdata_clnt.h"
#include "feed/requests/request_hooks.h"
#include "marketdata/cache/data_io.h"
#include "marketdata/instruments/markets.h"

namespace {

constexpr UINT kErrorBox = MB_OK | MB_ICONERROR | MB_TOPMOST;
// A connect attempt's failures are shown over the login dialog: at the first
// login the main frame is not on the screen yet.

void DestroyLoginClient() {
  // Undoes InstallRequestClient before the client goes; it also runs for attempts that failed
  // before the installation.
  RemoveRequestClient();
  gNormalClnt->Close();  // quietly: no lost-link notice for a link that never served
  delete gNormalClnt;
  gNormalClnt = nullptr;
}

int LinkBroken(HWND dialog) {
  DestroyLoginClient();
  // Sent before the box opens: the dialog stops its progress display first, then the box blocks.
  SendMessageA(dialog, WM_LOGIN_ERROR, 0, 0);
  MessageBoxA(dialog, "网络故障，与服务器的连接已断开。  ", "登录提示", kErrorBox);
  return 3;
}

}  // namespace

int CreateLoginClient(HWND dialog, bool skipVersionCheck, bool updateSystemData, bool useCached) {
  if (gNormalClnt) DestroyLoginClient();
  gNormalClnt = new (std::nothrow) TNormalClnt;
  if (!gNormalClnt) {
    MessageBoxA(dialog, "内存不足，无法连接服务器。  ", "错误", kErrorBox);
    return 3;
  }
  const int result = gNormalClnt->ConnectAndLogin(dialog, useCached);
  if (result != 0) {
    SendMessageA(dialog, WM_LOGIN_ERROR, 0, result);
    // Results 1 and 2 stay silent because the dialog goes on to another network or server. The
    // text belongs to the client, so it is shown before the client is destroyed.
    if (result != 1 && result != 2 && gNormalClnt->ErrorText()[0])
      MessageBoxA(dialog, gNormalClnt->ErrorText(), "错误", kErrorBox);
    DestroyLoginClient();
    return result;
  }
  if (!skipVersionCheck) {
    // 1 ends the attempt without a box from here; any other non-zero value counts as a broken
    // link.
    const int version = gNormalClnt->CheckVersion(dialog);
    if (version == 1) {
      DestroyLoginClient();
      return 3;
    }
    if (version != 0) return LinkBroken(dialog);
  }
  SendMessageA(dialog, WM_LOGIN_UPDATE_MARKETS, 0, 0);
  if (updateSystemData && gNormalClnt->DownloadMarketConfig() != 0) return LinkBroken(dialog);
  InstallRequestClient(*gNormalClnt);
  return 0;
}

bool LoadLoginMarketData(HWND dialog, bool relogin, std::unique_ptr<TDataIO>* store) {
  // A relogin keeps the data already loaded and leaves *store alone.
  if (relogin) return true;
  store->reset(new (std::nothrow) TDataIO(dialog));
  return *store && gDataLoadState == 0 && gNormalClnt;
}

bool CreateQuoteClient(bool dataLoaded) {
  if (!dataLoaded) {
    MessageBoxA(gMainFrameWnd, "初始化数据失败。  ", "提示", kErrorBox);
    if (gMainFrameWnd) PostMessageA(gMainFrameWnd, WM_CLOSE, 0, 0);
    return false;
  }
  delete gRealDataClnt;
  gRealDataClnt = new (std::nothrow) TRealDataClnt;
  // Without memory for the real-time client the user is told, but requests still go on and the
  // result stays true.
  if (!gRealDataClnt) MessageBoxA(gMainFrameWnd, "内存不足，无法取得即时数据。  ", "提示", kErrorBox);
  if (gNormalClnt) OpenRequestTraffic(*gNormalClnt);
  return true;
}

// The lambda keeps the pointer, so the unique_ptr it points to must outlive the returned steps.
LoginSteps RealLoginSteps(std::unique_ptr<TDataIO>* store) {
  return LoginSteps{
      CreateLoginClient,
      [store](HWND dialog, bool relogin) { return LoadLoginMarketData(dialog, relogin, store); },
      [](bool dataLoaded) { CreateQuoteClient(dataLoaded); },
  };
}

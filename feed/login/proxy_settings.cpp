/*
 * Fills the caller's route structures through the Windows profile functions. Neither function
 * reports failure: a missing file or key yields the default given in the call, so without a user's
 * file useProxy is 0 and the link is direct.
 */
#include "feed/login/proxy_settings.h"

#include "feed/login/server_list.h"
#include "marketdata/cache/data_paths.h"

namespace {

constexpr char kProxySection[] = "ProxyServer";
// Used when [Server] has no GCPort key; a stored GCPort of 0 is returned as 0, not replaced by
// this.
constexpr int kDefaultRelayPort = 443;

}  // namespace

void ReadProxySettings(ProxySettings* settings) {
  char file[MAX_PATH];
  UserFilePath("SERVER.INI", file, sizeof file);
  settings->useProxy = static_cast<int>(GetPrivateProfileIntA(kProxySection, "UseProxy", 0, file));
  settings->greenWay = GetPrivateProfileIntA(kProxySection, "GreenWay", 0, file) != 0;
  // The size includes the terminating zero, so an address keeps at most 63 characters and a user
  // name or password 31.
  GetPrivateProfileStringA(kProxySection, "Address", "", settings->address, sizeof settings->address, file);
  settings->port = static_cast<int>(GetPrivateProfileIntA(kProxySection, "Port", 0, file));
  GetPrivateProfileStringA(kProxySection, "UserName", "", settings->user, sizeof settings->user, file);
  GetPrivateProfileStringA(kProxySection, "Password", "", settings->password, sizeof settings->password, file);
  settings->certUser = GetPrivateProfileIntA(kProxySection, "CertUser", 0, file) != 0;
}

void ReadRelaySettings(RelaySettings* settings) {
  GetPrivateProfileStringA(kServerSection, "GC", "", settings->host, sizeof settings->host, kProgramServerIni);
  settings->port =
      static_cast<int>(GetPrivateProfileIntA(kServerSection, "GCPort", kDefaultRelayPort, kProgramServerIni));
}

// The route settings of the server links, read afresh each time a link is
// opened: the proxy from %sSERVER.INI [ProxyServer], the relay host from the
// program folder's SERVER.INI [Server].
#pragma once

#include "platform/win/winapi.h"

// UseProxy: 0 direct; these two; any other value HTTP CONNECT.
constexpr int kProxySocks5 = 1;
constexpr int kProxySocks4 = 2;

struct ProxySettings {
  int useProxy;
  BOOL greenWay;  // go on through the relay
  char address[64];
  int port;
  char user[32];
  char password[32];
  BOOL certUser;  // authenticate at the proxy with user and password
};

struct RelaySettings {
  char host[64];
  int port;
};

void ReadProxySettings(ProxySettings* settings);
void ReadRelaySettings(RelaySettings* settings);

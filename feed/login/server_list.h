// The list of servers the user logs in to, kept in the program folder's
// SERVER.INI [RIGHT], and the selected server that the clients read from its
// [Server] section.
#pragma once

#include <string>

#include "platform/win/winapi.h"

constexpr int kMaxServers = 32;
constexpr BYTE kNetworkTelecom = 1;  // "电信"
constexpr BYTE kNetworkNetcom = 2;   // "网通"
constexpr WORD kDefaultServerPort = 13130;
constexpr int kServerAddressSize = 64;
constexpr int kCompanyNameSize = 32;

constexpr char kPortRangeRefusal[] = "端口号必须在1到65535之间。  ";

// The ports are held as the file has them: a value outside 0-65535 that a
// hand edit left is neither taken for another port nor changed when the list
// is written back. ServerPortsInRange says whether the entry may be used.
struct SRVENTRY {
  BYTE network;
  int dataPort;
  char address[kServerAddressSize];
  char company[kCompanyNameSize];
  char loginServer[kServerAddressSize];
  int loginPort;
  char relayAddress[kServerAddressSize];
  int relayPort;
};

bool ServerPortsInRange(const SRVENTRY& entry);

extern const char kProgramServerIni[];  // ".\SERVER.INI"
// The section of the selected server, in the program's and the user's SERVER.INI.
constexpr char kServerSection[] = "Server";

// The entries of slots 0-31 that have an address and a name, in slot order;
// their number.
int ReadServerList(SRVENTRY (&list)[kMaxServers]);
// Clears [RIGHT] and writes lastindex and the count entries back. These writes
// return false when the file did not take them (the login reads them back).
[[nodiscard]] bool WriteServerList(const SRVENTRY* list, int count, int lastIndex);
int ReadLastServerIndex();
// [Server] Address, Network, Port, LoginServer, LoginPort, GC, GCPort.
[[nodiscard]] bool WriteSelectedServer(const SRVENTRY& entry);
[[nodiscard]] bool WriteSelectedNetwork(BYTE network);
// [Server] NOJH non-zero: one server, no login-server stage.
bool SingleServerMode();

// Moves the user's name, password and proxy settings out of the program
// folder's SERVER.INI into %sSERVER.INI, once per settings version.
void MoveUserSettings();

// A port typed into a dialog: a whole number from 1 to 65535. False, with
// what to tell the user, for anything else.
bool ReadTypedPort(const char* text, WORD& port, std::string& refusal);

#include "feed/login/server_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/files/private_file.h"
#include "foundation/files/profile_value.h"
#include "foundation/files/text_buffer.h"
#include "foundation/files/typed_number.h"
#include "foundation/windows/esock.h"
#include "marketdata/cache/data_paths.h"

const char kProgramServerIni[] = ".\\SERVER.INI";

namespace {

constexpr char kListSection[] = "RIGHT";
constexpr char kProxySection[] = "ProxyServer";
constexpr int kNumberSize = 16;

struct KeyName {
  char text[24];
  KeyName(const char* pattern, int index) { std::snprintf(text, sizeof text, pattern, index); }
};

// A value longer than its field is cut there, never inside a character: the
// login writes the list back as read.
void ReadText(const char* key, char* out, int size) {
  GetPrivateProfileStringA(kListSection, key, "", out, size, kProgramServerIni);
  DropHalfCharacter(out);
}

int ReadNumber(const char* section, const char* key, int fallback, const char* file) {
  return static_cast<int>(GetPrivateProfileIntA(section, key, fallback, file));
}

bool WriteNumber(const char* section, const char* key, int value, const char* file) {
  char text[kNumberSize];
  std::snprintf(text, sizeof text, "%d", value);
  return WritePrivateProfileStringA(section, key, text, file);
}

bool SameEntry(const SRVENTRY& a, const SRVENTRY& b) {
  const auto same = [](const char* x, const char* y, size_t size) { return std::strncmp(x, y, size) == 0; };
  return a.network == b.network && a.dataPort == b.dataPort && a.loginPort == b.loginPort &&
         a.relayPort == b.relayPort && same(a.address, b.address, sizeof a.address) &&
         same(a.company, b.company, sizeof a.company) && same(a.loginServer, b.loginServer, sizeof a.loginServer) &&
         same(a.relayAddress, b.relayAddress, sizeof a.relayAddress);
}

struct MovedKey {
  const char* key;
  const char* fallback;
  bool secret = false;
};
constexpr MovedKey kMovedServerKeys[] = {{"UserName", ""}, {"Password", "", true}, {"SavePass", "1"}};
constexpr MovedKey kMovedProxyKeys[] = {{"UseProxy", "0"}, {"Address", ""},        {"Port", "0"},     {"CertUser", "0"},
                                        {"UserName", ""},  {"Password", "0", true}, {"GreenWay", "0"}};

// The move runs once per version of the program folder's file: the user's file
// takes that version (at least 1), so a program folder stamped with a newer
// version than "1" does not move its blanked keys over the account again. A key
// the program folder holds blank or not at all never overwrites a value the
// user's file already has; it only fills a key the user's file lacks.
template <size_t N>
void MoveSection(const char* section, const MovedKey (&keys)[N], const char* userFile) {
  const int userVersion = ReadNumber(section, "Version", 0, userFile);
  const int programVersion = ReadNumber(section, "Version", 0, kProgramServerIni);
  if (userVersion != 0 && userVersion >= programVersion) return;
  // A user's file that cannot take the version keeps nothing: the next start moves them again.
  if (!WriteNumber(section, "Version", programVersion > 1 ? programVersion : 1, userFile)) return;
  static constexpr char kAbsent[] = "\x01";
  for (const MovedKey& moved : keys) {
    char value[kServerAddressSize];
    GetPrivateProfileStringA(section, moved.key, kAbsent, value, sizeof value, kProgramServerIni);
    char kept[kServerAddressSize];
    GetPrivateProfileStringA(section, moved.key, kAbsent, kept, sizeof kept, userFile);
    const bool programHasValue = value[0] && std::strcmp(value, kAbsent) != 0;
    const bool userHasKey = std::strcmp(kept, kAbsent) != 0;
    const auto write = moved.secret ? WriteSecretProfileValue : WriteProfileValueAsIs;
    const bool taken = programHasValue ? write(section, moved.key, value, userFile) != FALSE
                                       : userHasKey || WritePrivateProfileStringA(section, moved.key, moved.fallback, userFile);
    // The program's copy is emptied only once the user's file holds the value. Left there (a
    // read-only program folder), it is only never read again.
    if (taken) (void)WritePrivateProfileStringA(section, moved.key, "", kProgramServerIni);
  }
}

}  // namespace

int ReadServerList(SRVENTRY (&list)[kMaxServers]) {
  // Every slot is read: a hand-edited list with an empty slot would otherwise
  // end there, and the login's write-back would drop every server after it.
  int count = 0;
  for (int slot = 0; slot < kMaxServers; ++slot) {
    SRVENTRY& e = list[count];
    e = SRVENTRY{};
    ReadText(KeyName("svraddr%d", slot).text, e.address, sizeof e.address);
    ReadText(KeyName("company%d", slot).text, e.company, sizeof e.company);
    if (!e.address[0] || !e.company[0]) continue;
    e.network = static_cast<BYTE>(
        ReadNumber(kListSection, KeyName("Network%d", slot).text, kNetworkTelecom, kProgramServerIni));
    e.dataPort = ReadNumber(kListSection, KeyName("svrport%d", slot).text, kDefaultServerPort, kProgramServerIni);
    ReadText(KeyName("login%d", slot).text, e.loginServer, sizeof e.loginServer);
    e.loginPort = ReadNumber(kListSection, KeyName("loginport%d", slot).text, 0, kProgramServerIni);
    ReadText(KeyName("GC%d", slot).text, e.relayAddress, sizeof e.relayAddress);
    e.relayPort = ReadNumber(kListSection, KeyName("GCPort%d", slot).text, 0, kProgramServerIni);
    ++count;
  }
  if (count < kMaxServers) list[count] = SRVENTRY{};
  return count;
}

bool WriteServerList(const SRVENTRY* list, int count, int lastIndex) {
  bool written = WritePrivateProfileStringA(kListSection, nullptr, nullptr, kProgramServerIni) &&
                 WriteNumber(kListSection, "lastindex", lastIndex, kProgramServerIni);
  for (int i = 0; i < count && written; ++i) {
    const SRVENTRY& e = list[i];
    written = WritePrivateProfileStringA(kListSection, KeyName("svraddr%d", i).text, e.address, kProgramServerIni) &&
              WritePrivateProfileStringA(kListSection, KeyName("company%d", i).text, e.company, kProgramServerIni) &&
              WriteNumber(kListSection, KeyName("Network%d", i).text, e.network, kProgramServerIni) &&
              WriteNumber(kListSection, KeyName("svrport%d", i).text, e.dataPort, kProgramServerIni) &&
              WritePrivateProfileStringA(kListSection, KeyName("login%d", i).text, e.loginServer, kProgramServerIni) &&
              WriteNumber(kListSection, KeyName("loginport%d", i).text, e.loginPort, kProgramServerIni) &&
              WritePrivateProfileStringA(kListSection, KeyName("GC%d", i).text, e.relayAddress, kProgramServerIni) &&
              WriteNumber(kListSection, KeyName("GCPort%d", i).text, e.relayPort, kProgramServerIni);
  }
  // A read-only program folder refuses the write back; a list the file reads as already lost nothing.
  SRVENTRY held[kMaxServers];
  return written || (ReadServerList(held) == count && ReadLastServerIndex() == lastIndex &&
                     std::equal(list, list + count, held, SameEntry));
}

bool ServerPortsInRange(const SRVENTRY& e) {
  for (int port : {e.dataPort, e.loginPort, e.relayPort})
    if (port < 0 || port > ESock::kHighestPort) return false;
  return true;
}

int ReadLastServerIndex() { return ReadNumber(kListSection, "lastindex", 0, kProgramServerIni); }

bool WriteSelectedServer(const SRVENTRY& e) {
  return WritePrivateProfileStringA(kServerSection, "Address", e.address, kProgramServerIni) &&
         WriteNumber(kServerSection, "Network", e.network, kProgramServerIni) &&
         WriteNumber(kServerSection, "Port", e.dataPort, kProgramServerIni) &&
         WritePrivateProfileStringA(kServerSection, "LoginServer", e.loginServer, kProgramServerIni) &&
         WriteNumber(kServerSection, "LoginPort", e.loginPort, kProgramServerIni) &&
         WritePrivateProfileStringA(kServerSection, "GC", e.relayAddress, kProgramServerIni) &&
         WriteNumber(kServerSection, "GCPort", e.relayPort, kProgramServerIni);
}

bool WriteSelectedNetwork(BYTE network) { return WriteNumber(kServerSection, "Network", network, kProgramServerIni); }

bool SingleServerMode() { return ReadNumber(kServerSection, "NOJH", 0, kProgramServerIni) != 0; }

void MoveUserSettings() {
  char userFile[kUserDirSize + 16];
  UserFilePath("SERVER.INI", userFile, sizeof userFile);
  MoveSection(kServerSection, kMovedServerKeys, userFile);
  MoveSection(kProxySection, kMovedProxyKeys, userFile);
}

bool ReadTypedPort(const char* text, WORD& port, std::string& refusal) {
  int value = 0;
  switch (ReadTypedNumber(text, 1, ESock::kHighestPort, value)) {
    case TypedNumber::kInRange:
      port = static_cast<WORD>(value);
      return true;
    case TypedNumber::kOutOfRange:
      refusal = kPortRangeRefusal;
      return false;
    case TypedNumber::kNotANumber:
      break;
  }
  refusal = NotANumberText(text);
  return false;
}

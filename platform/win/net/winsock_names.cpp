// Host names and dotted addresses.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win/net/host_socket.h"
#include "platform/win/net/socket_table.h"

namespace {

// Backs the hostent that gethostbyname returns. entry points into name, noAliases and addressList,
// and addressList points into addresses, so changing one of these members means setting the
// pointers again.
struct HostAnswer {
  std::string name;
  std::vector<ULONG> addresses;
  std::vector<char*> addressList;
  char* noAliases[1] = {nullptr};
  hostent entry{};
};

thread_local HostAnswer tHostAnswer;
thread_local char tDottedText[16];

// Gives -1 both for a character that is no digit and for a digit too large for the base, such as
// '8' in base 8, so a scan stops there.
int DigitValue(char c, int base) {
  int value = c >= '0' && c <= '9' ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : -1;
  return value < base ? value : -1;
}

}  // namespace

hostent* gethostbyname(const char* name) {
  if (!platform::WinSockStarted()) {
    WSASetLastError(WSANOTINITIALISED);
    return nullptr;
  }
  if (!name) {
    WSASetLastError(WSAEFAULT);
    return nullptr;
  }
  platform::host_socket::HostAddresses found;
  switch (platform::host_socket::Resolve(name, &found)) {
    case platform::host_socket::ResolveError::None: break;
    case platform::host_socket::ResolveError::NotFound: WSASetLastError(WSAHOST_NOT_FOUND); return nullptr;
    case platform::host_socket::ResolveError::TryAgain: WSASetLastError(WSATRY_AGAIN); return nullptr;
    case platform::host_socket::ResolveError::Failure: WSASetLastError(WSANO_RECOVERY); return nullptr;
  }
  // The thread's stored answer is touched only from here on, so a failed lookup leaves the
  // previous one intact.
  HostAnswer& answer = tHostAnswer;
  answer.name = std::move(found.name);
  answer.addresses.assign(found.addresses.begin(), found.addresses.end());
  answer.addressList.clear();
  // Points at the vector's own elements, so it has to follow the assign above, which may move
  // them.
  for (ULONG& address : answer.addresses) answer.addressList.push_back(reinterpret_cast<char*>(&address));
  answer.addressList.push_back(nullptr);
  answer.entry.h_name = answer.name.data();
  answer.entry.h_aliases = answer.noAliases;
  answer.entry.h_addrtype = AF_INET;
  answer.entry.h_length = sizeof(ULONG);
  answer.entry.h_addr_list = answer.addressList.data();
  return &answer.entry;
}

ULONG inet_addr(const char* text) {
  if (!text) return INADDR_NONE;
  constexpr int kMaxParts = 4;
  ULONG parts[kMaxParts];
  int count = 0;
  const char* p = text;
  for (;;) {
    // Refuses empty text, a gap as in "1..2" and a dot after the fourth part.
    if (count == kMaxParts || DigitValue(*p, 10) < 0) return INADDR_NONE;
    int base = 10;
    // The zero is consumed as a prefix, yet a lone "0" still yields 0 because the digit loop may
    // run zero times.
    if (*p == '0') {
      base = 8;
      ++p;
      if (*p == 'x' || *p == 'X') {
        base = 16;
        ++p;
        if (DigitValue(*p, 16) < 0) return INADDR_NONE;
      }
    }
    unsigned long long value = 0;
    for (int digit; (digit = DigitValue(*p, base)) >= 0; ++p) {
      value = value * base + digit;
      if (value > 0xFFFFFFFFull) return INADDR_NONE;
    }
    parts[count++] = static_cast<ULONG>(value);
    if (*p != '.') break;
    ++p;
  }
  // The address ends at the end of the text or at a blank.
  if (*p != '\0' && *p != ' ' && *p != '\t') return INADDR_NONE;
  // The last part fills the bytes that the earlier ones leave.
  ULONG address = parts[count - 1];
  // For "127.1" the last part may reach 0xFFFFFF; 1 then joins 127 << 24 to make 0x7F000001.
  ULONG lastLimit = count == 1 ? 0xFFFFFFFFu : 0xFFFFFFFFu >> (8 * (count - 1));
  if (address > lastLimit) return INADDR_NONE;
  for (int i = 0; i < count - 1; ++i) {
    if (parts[i] > 0xFF) return INADDR_NONE;
    address |= parts[i] << (24 - 8 * i);
  }
  return htonl(address);
}

char* inet_ntoa(in_addr address) {
  const auto& b = address.S_un.S_un_b;
  std::snprintf(tDottedText, sizeof tDottedText, "%u.%u.%u.%u", b.s_b1, b.s_b2, b.s_b3, b.s_b4);
  return tDottedText;
}

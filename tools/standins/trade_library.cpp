// A stand-in for the outside trading client's library WENHUA.DLL, with its
// three exports. fEntrust answers -1 while the client stand-in is not
// running (no live process in <folder>/trade_client.pid), else appends
// "entrust <52 bytes in hex> <second argument> <folder>" to
// <folder>/trade_client.log and answers 0. Built twice: once whole and once
// without fIsOpen (KX_WITHOUT_IS_OPEN).
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr size_t kRecordSize = 52;

// The folder as the program writes it ("\home\...") as a host path.
std::string HostFolder(const char* folder) {
  std::string path = folder ? folder : "";
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

bool ClientRunning(const std::string& folder) {
  FILE* f = std::fopen((folder + "/trade_client.pid").c_str(), "rb");
  if (!f) return false;
  int pid = 0;
  const bool read = std::fscanf(f, "%d", &pid) == 1;
  std::fclose(f);
  return read && pid > 0 && kill(pid, 0) == 0;
}

}  // namespace

extern "C" {

int fEntrust(const void* record, int zero, const char* folder) {
  const std::string host = HostFolder(folder);
  if (!record || !ClientRunning(host)) return -1;
  FILE* f = std::fopen((host + "/trade_client.log").c_str(), "ab");
  if (!f) return -1;
  std::fprintf(f, "entrust ");
  const auto* bytes = static_cast<const unsigned char*>(record);
  for (size_t i = 0; i < kRecordSize; ++i) std::fprintf(f, "%02x", bytes[i]);
  std::fprintf(f, " %d %s\n", zero, folder ? folder : "");
  std::fclose(f);
  return 0;
}

int fQueryAmount(const void*, int, const char*) { return 0; }

#ifndef KX_WITHOUT_IS_OPEN
int fIsOpen() { return 1; }
#endif
}

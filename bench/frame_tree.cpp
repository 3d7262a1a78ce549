/*
 * Builds the folders and files the frame benchmarks start from, and leaves the process inside bin.
 * The folders are made relative to the starting directory; after the change to bin every written
 * path begins with "..\\". The system store is copied from the build, while the market table and
 * one name table per market come from a generated universe.
 */
#include "platform/testing/build_paths.h"
#include "bench/frame_tree.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/files/file_io.h"
#include "marketdata/cache/data_paths.h"
#include "tools/testserver/universe.h"

namespace {

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const int file = FileOpen(path.c_str(), "wb");
  // A fixture the bench cannot lay out measures nothing.
  if (FileWrite(file, bytes.data(), 1, static_cast<int>(bytes.size())) != static_cast<int>(bytes.size()) ||
      FileTruncate(file, static_cast<LONG>(bytes.size())) != static_cast<LONG>(bytes.size()))
    std::abort();
  FileClose(file);
}

// A file that cannot be opened gives an empty vector, which LayOutFrameTree takes as a store that
// was not built.
std::vector<uint8_t> ReadHostFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

bool LayOutFrameTree(size_t markets, size_t instruments) {
  for (const char* folder : {"bin", "cfg", "data", "cfg\\user"}) (void)CreateDirectoryA(folder, nullptr);  // fresh; the writes check
  SetCurrentDirectoryA("bin");
  std::strcpy(gUserDir, "..\\cfg\\user\\");
  // Read after the folder change, so a relative path here would start from bin. On failure the
  // working folder stays bin.
  const std::vector<uint8_t> store = ReadHostFile(kxbuild::kSystemStore);
  if (store.empty()) return false;
  WriteFile("..\\cfg\\ZtIndexS.dat", store);
  const testserver::Universe universe(1, markets, instruments);
  WriteFile("..\\cfg\\mkinfo.cfg", universe.MarketFile());
  for (size_t m = 0; m < universe.markets().size(); ++m) {
    const testserver::Market& market = universe.markets()[m];
    const std::string folder = "..\\data\\" + market.directory;
    (void)CreateDirectoryA(folder.c_str(), nullptr);  // may exist already; the writes into it check
    WriteFile(folder + "\\nametbl." + market.extension, universe.NameTable(m));
  }
  return true;
}

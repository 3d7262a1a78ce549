// The page-file reader over any bytes: the first byte picks the version
// whose magic the input gets (or none), the rest is the file from its name
// on, with the body length set to match so that the body is walked. Lookups
// answer from a small table, so that names found and not found both occur.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "shell/page/file_reader.h"

namespace {

constexpr int kVersions[] = {0, 5, 7, 8, 9, 10, 11, 12};

class FuzzLookups : public PageLookups {
 public:
  bool FindBlockByName(const char* name, WORD& id) const override {
    if (name[0] < 'A' || name[0] > 'D') return false;
    id = static_cast<WORD>(name[0]);
    return true;
  }
  bool FindBlockById(WORD id, char (&name)[kPageBlockNameSize]) const override {
    std::memset(name, 0, sizeof name);
    name[0] = static_cast<char>(id);
    return id >= 'A' && id <= 'D';
  }
  bool FindInstrument(const char* market, const char* code, STKPTR& instrument) const override {
    if (std::strlen(market) != 3 || !code[0]) return false;
    instrument = STKPTR(market[0] & 1, 0, code[0]);
    return true;
  }
  bool HasInstrument(const STKPTR& instrument) const override { return instrument.index < 64; }
  bool InstrumentText(const STKPTR& instrument, char (&text)[kPageInstrumentTextSize]) const override {
    std::memset(text, 0, sizeof text);
    std::memcpy(text, "shf a", 5);
    text[4] = static_cast<char>('a' + instrument.index % 26);
    return instrument.index < 64;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int version = kVersions[data[0] % (sizeof kVersions / sizeof kVersions[0])];
  std::vector<BYTE> file(data + 1, data + size);
  if (version && file.size() >= kPageHeaderSize) {
    char magic[kPageMagicSize];
    PageFileMagic(version, magic);
    std::memcpy(file.data(), magic, sizeof magic);
    const DWORD body = static_cast<DWORD>(file.size() - kPageHeaderSize);
    std::memcpy(file.data() + kPageBodyLengthAt, &body, sizeof body);
  }
  PageFileContent content;
  ParsePageFile(file.data(), file.size(), FuzzLookups(), content);
  return 0;
}

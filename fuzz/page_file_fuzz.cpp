// The page-file reader over any bytes, laid out as page_input.h says.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/page_input.h"
#include "shell/page/file_reader.h"

// Turns one input into a page file and parses it; the parsed content is not checked, so what fails
// a run is a fault inside the reader.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int version = fuzzinput::kPageVersions[data[0] % fuzzinput::kPageVersionChoices];
  std::vector<BYTE> file(data + 1, data + size);
  // Magic and body length are written in place, so a file shorter than the header stays as it
  // came.
  if (version && file.size() >= kPageHeaderSize) {
    char magic[kPageMagicSize];
    PageFileMagic(version, magic);
    std::memcpy(file.data(), magic, sizeof magic);
    const DWORD body = static_cast<DWORD>(file.size() - kPageHeaderSize);
    std::memcpy(file.data() + kPageBodyLengthAt, &body, sizeof body);
  }
  PageFileContent content;
  ParsePageFile(file.data(), file.size(), fuzzinput::PageInputLookups(), content);
  return 0;
}

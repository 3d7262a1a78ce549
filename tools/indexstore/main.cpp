// kestrix-indexstore SOURCE STORE HELPPAGE: compiles the system indicator
// source into the enciphered system store and writes the formula help page.
// Any error (a formula that does not compile included) fails with a message
// naming the source line.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "formula/store/des_enc.h"
#include "formula/store/index_store_file.h"
#include "tools/indexstore/help_page.h"
#include "tools/indexstore/store_source.h"

namespace {

bool WriteFile(const char* path, const void* bytes, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s SOURCE STORE HELPPAGE\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read\n", argv[1]);
    return 1;
  }
  std::stringstream source;
  source << in.rdbuf();
  CZtIndexGroup* groups = nullptr;
  SourceError error;
  if (!BuildStoreFromSource(source.str(), groups, error)) {
    std::fprintf(stderr, "%s:%d: %s\n", argv[1], error.line, error.message.c_str());
    return 1;
  }
  const std::vector<BYTE> plain = WriteStore(groups, true);
  delete groups;
  const std::vector<BYTE> enciphered = CDesEnc(kStoreKey).EncryptBytes(plain.data(), plain.size());
  if (!WriteFile(argv[2], enciphered.data(), enciphered.size())) {
    std::fprintf(stderr, "%s: cannot write\n", argv[2]);
    return 1;
  }
  const std::string page = BuildFormulaHelpPage();
  if (!WriteFile(argv[3], page.data(), page.size())) {
    std::fprintf(stderr, "%s: cannot write\n", argv[3]);
    return 1;
  }
  return 0;
}

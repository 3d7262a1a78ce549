// The rich-text reader (news, notes, F10 and help texts) over any bytes, as a
// rich edit loads them, in a headless application.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/vcl/vcl.h"

namespace {

TRichEdit* gRichEdit = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  Application->Initialize();
  gRichEdit = new TRichEdit(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gRichEdit->Lines()->LoadFromBytes(AnsiString(std::string(reinterpret_cast<const char*>(data), size)));
  return 0;
}

// The rich-text reader (news, notes, F10 and help texts) over any bytes, into
// a text document of a headless application.
#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/vcl/text/rtf_reader.h"

namespace {

QGuiApplication* gApplication = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  gApplication = new QGuiApplication(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  QTextDocument document;
  if (platform::vcl::LooksLikeRtf(bytes)) platform::vcl::ReadRtf(bytes, &document);
  return 0;
}

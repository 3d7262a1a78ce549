#include "platform/win/window/gui_application.h"

#include <QApplication>
#include <malloc.h>

#include "platform/win/shell/qt_translations.h"

namespace platform {
namespace {

// Window images come and go with sizes in the megabytes. With its threshold
// left to itself the allocator raises it to the largest block freed so far
// and serves later images from its heap, which keeps their memory after they
// are freed; a fixed threshold maps every large block and returns it at once.
constexpr int kMappedBlockBytes = 256 * 1024;

}  // namespace

void NeedGuiApplication() {
  if (QCoreApplication::instance()) return;
  mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes);
  static int argc = 1;
  static char name[] = "kestrix";
  static char* argv[] = {name, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY") &&
      !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(argc, argv);
  UseQtChineseTranslations();
}

}  // namespace platform

/*
 * Creates the QApplication once, on first need, then applies Qt's Chinese translations.
 */
#include "platform/win/window/gui_application.h"

#include <QApplication>

#include "platform/win/shell/qt_translations.h"

namespace platform {

void NeedGuiApplication() {
  if (QCoreApplication::instance()) return;
  // QApplication keeps referring to argc and argv, so both must outlive this call.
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

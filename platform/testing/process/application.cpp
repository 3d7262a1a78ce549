/*
 * Makes one QApplication and leaves it alive for the rest of the process.
 */
#include "platform/testing/process/application.h"

#include <QApplication>
#include <cstdlib>

namespace platform::testing {

void StartApplication() {
  if (QCoreApplication::instance()) return;
  // Static, because QApplication refers to argc and argv for as long as it lives.
  static int argc = 1;
  static char name[] = "kestrix";
  static char* argv[] = {name, nullptr};
  // The 0 keeps a platform already chosen in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  new QApplication(argc, argv);
}

}  // namespace platform::testing

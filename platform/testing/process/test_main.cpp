// The main of every test program: Qt's offscreen platform, one application
// object, no message box or menu ever waiting for a person, the process-wide
// state put back after each test, a structure changed from inside a notice of
// its own unfinished change failing the test, and a desktop and a temporary
// folder of its own.
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/testing/process/between_tests.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/input/menu_driver.h"
#include "platform/testing/process/shown_text_reports.h"
#include "platform/win/process/change_guard.h"

int main(int argc, char** argv) {
  platform::testing::QuietHostNotices();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Windows and temporary files of test programs running side by side never
  // meet; the programs a test starts inherit the folders and share them.
  char runtime[] = "/tmp/kestrix-test-XXXXXX";
  if (mkdtemp(runtime)) {
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    std::string temp = std::string(runtime) + "/tmp";
    std::error_code failed;
    if (std::filesystem::create_directory(temp, failed)) setenv("TMPDIR", temp.c_str(), 1);
  }
  int result;
  {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    platform::testing::ExpectNoMessageBox();
    platform::testing::ExpectNoMenu();
    platform::testing::RestoreAfterEachTest();
    platform::SetReentryReport([](const char* structure) {
      ADD_FAILURE() << "the " << structure << " was changed from inside a notice of its own unfinished change";
    });
    platform::testing::ReportBrokenTextAndUnusableLayouts();
    result = RUN_ALL_TESTS();
  }
  std::error_code ignored;
  std::filesystem::remove_all(runtime, ignored);
  return result;
}

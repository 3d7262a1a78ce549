// The main of every test program: Qt's offscreen platform, one application
// object, and no message box ever waiting for a person.
#include <QApplication>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/testing/driver.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  platform::testing::ExpectNoMessageBox();
  return RUN_ALL_TESTS();
}

// The main of every test program: Qt's offscreen platform, one application
// object, and a message-box responder that fails the test rather than wait
// for a person (tests that expect a box install their own).
#include <QApplication>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/win/dialogs.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  platform::SetMessageBoxResponder([](const char* text, const char* caption, UINT) {
    ADD_FAILURE() << "unexpected message box: [" << caption << "] " << text;
    return IDCANCEL;
  });
  return RUN_ALL_TESTS();
}

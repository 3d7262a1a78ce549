// The process-wide state every test program puts back after each test, so that no test depends on
// what an earlier one in the same process left: menu answers that no menu took are dropped (and
// fail the test that left them), message boxes and menus again fail the test that meets them
// unanswered, the application's message loop runs again after a test ended it (closing the
// main form ends it), the pointer is back at the screen's origin, and synthetic input follows no
// other program's window. A top-level window the test opened and left shown fails the test.
#pragma once

namespace platform::testing {

// Installs the listener that does it after every test (the test main calls it once, after
// InitGoogleTest).
void RestoreAfterEachTest();

// Lets the application's message loop run again after Terminate or WM_QUIT ended it.
void ResetApplicationTerminated();

}  // namespace platform::testing

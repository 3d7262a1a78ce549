// Installs, for the whole test program, hooks that fail the running test when
// broken GBK reaches the screen or a file name, and when a form is shown with
// a control nobody can use. A test that shows damaged bytes on purpose holds a
// platform::BrokenTextAllowed (platform/win/text/broken_text.h).
#pragma once

namespace platform::testing {

void ReportBrokenTextAndUnusableLayouts();

}  // namespace platform::testing

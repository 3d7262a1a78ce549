// The running program's own record of broken text and unusable layouts: when
// KX_REPORT_BROKEN_TEXT names a file, each report (see broken_text.h and
// layout_check.h) is appended to it as one line, so that a run driven from
// outside (the end-to-end job) fails on what the test programs fail on.
// Without the variable, or when other hooks are installed already (a test
// program's main), nothing changes; called again, the file is opened anew.
#pragma once

namespace platform::vcl {

void LogShownTextFaultsWhereTheEnvironmentSays();

}  // namespace platform::vcl

/*
 * Each hook turns a report into ADD_FAILURE, which marks the running test failed but lets it go
 * on. The lambdas capture nothing, so no object has to outlive the call that installs them.
 */
#include "platform/testing/process/shown_text_reports.h"

#include <gtest/gtest.h>

#include <string_view>

#include "platform/vcl/forms/layout_check.h"
#include "platform/win/text/broken_text.h"
#include "platform/win/text/broken_text_description.h"

namespace platform::testing {

void ReportBrokenTextAndUnusableLayouts() {
  platform::SetBrokenTextReport([](std::string_view text, size_t at) {
    ADD_FAILURE() << platform::DescribeBrokenText(text, at)
                  << " reached the screen or a file name (a test showing damaged bytes on purpose holds a "
                     "platform::BrokenTextAllowed)";
  });
  platform::vcl::SetUnusableLayoutReport(
      [](const char* description) { ADD_FAILURE() << "a form was shown with " << description; });
}

}  // namespace platform::testing

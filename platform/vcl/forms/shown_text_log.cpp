/*
 * Installs two hooks that append each report of broken text or of an unusable layout to a file
 * named by the environment. Both write through one shared descriptor, so they are put in place
 * only after it has been opened.
 */
#include "platform/vcl/forms/shown_text_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/vcl/forms/layout_check.h"
#include "platform/win/text/broken_text.h"
#include "platform/win/text/broken_text_description.h"

namespace platform::vcl {

namespace {

int gShownTextLog = -1;

// One write of one whole line, so that lines of threads and of the programs
// sharing the file (opened for appending) never interleave.
void AppendToShownTextLog(std::string line) {
  line += '\n';
  const char* at = line.data();
  size_t left = line.size();
  while (left > 0) {
    // A write may take only part of the line, and the loop sends the rest; on an error the
    // remainder is dropped.
    const ssize_t written = ::write(gShownTextLog, at, left);
    if (written <= 0) return;
    at += written;
    left -= static_cast<size_t>(written);
  }
}

void LogBrokenText(std::string_view text, size_t at) { AppendToShownTextLog(DescribeBrokenText(text, at)); }

void LogUnusableLayout(const char* description) {
  AppendToShownTextLog(std::string("a form was shown with ") + description);
}

}  // namespace

void LogShownTextFaultsWhereTheEnvironmentSays() {
  const char* path = std::getenv("KX_REPORT_BROKEN_TEXT");
  if (!path || !*path) return;
  // Setting a hook returns the one before, so both are taken out to be looked at. Foreign ones go
  // back; this file's own count as none.
  const BrokenTextReport text = SetBrokenTextReport(nullptr);
  const UnusableLayoutReport layouts = SetUnusableLayoutReport(nullptr);
  if ((text && text != LogBrokenText) || (layouts && layouts != LogUnusableLayout)) {
    SetBrokenTextReport(text);
    SetUnusableLayoutReport(layouts);
    return;
  }
  if (gShownTextLog >= 0) ::close(gShownTextLog);
  gShownTextLog = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  // Both hooks are still out here, so without a file nothing is reported.
  if (gShownTextLog < 0) return;
  SetBrokenTextReport(LogBrokenText);
  SetUnusableLayoutReport(LogUnusableLayout);
}

}  // namespace platform::vcl

// A page of a PDF file as a person sees it on the screen or the paper, read
// back with poppler's renderer: which way the sheet lies and where the ink is.
#pragma once

#include <string>

#include "platform/win/winapi.h"

namespace platform::testing {

struct PrintedPage {
  // The sheet in pixels of the rendering, turned as a viewer turns it.
  int width = 0;
  int height = 0;
  // The box around everything printed, in those pixels; empty when nothing is.
  RECT ink{};
  bool Landscape() const { return width > height; }
  // The share of the sheet's width that the ink spans.
  double InkWidthShare() const { return width > 0 ? static_cast<double>(ink.right - ink.left) / width : 0; }
};

// Page `page` (1 for the first) rendered at `dotsPerInch`, in grey; a width
// of 0 when the file cannot be read. With KX_SHOT_DIR set, a PNG of the page
// is left there as `shotName`.png for people to look at.
PrintedPage ReadPrintedPage(const std::string& pdf, int page = 1, int dotsPerInch = 36, const char* shotName = nullptr);

}  // namespace platform::testing

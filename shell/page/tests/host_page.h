// A page in a window of its own, for tests that show views without the frame.
#pragma once

#include "platform/vcl/vcl.h"
#include "shell/page/multi_view_main.h"

// A page of one empty cell in a borderless form of the given size, shown and
// laid out. `host` takes the new form, which owns the page: deleting it
// deletes both.
// A host opened before goes first, with its page and views: left open, its
// charts would go on holding series and hearing notices in the tests after.
inline TMultiViewMain* OpenHostPage(TForm*& host, int width, int height) {
  delete host;
  host = new TForm(nullptr);
  host->SetBorderStyle(bsNone);
  host->SetBounds(0, 0, width, height);
  auto* page = new TMultiViewMain(host, kPageNew, nullptr);
  host->Show();
  page->FormCreate();
  page->LayoutAll();
  return page;
}

/*
 * Opens a support page in an embedded browser, in a window kept above the others. A configured web
 * address is used as it stands; anything else becomes a file address. A shared modal flag follows
 * the window's activation and is cleared on closing, which also frees the form.
 */
#include "views/info/support_window.h"

#include <cstring>
#include <string>
#include <string_view>

#include "foundation/files/gbk_text.h"
#include "shell/dialogs/modal_flag.h"

std::string SupportPageAddress() {
  char page[512] = {};
  GetPrivateProfileStringA(kSupportSection, kSupportPageKey, kDefaultSupportPage, page, sizeof page,
                           kSupportSettingFile);
  if (_strnicmp(page, "http://", 7) == 0 || _strnicmp(page, "https://", 8) == 0) return page;
  const char* query = std::strchr(page, '?');
  // The query is cut off before the path is resolved and put back at the end, so "a.htm?x=1" is
  // looked up as "a.htm".
  const std::string file(page, query ? static_cast<size_t>(query - page) : std::strlen(page));
  char full[MAX_PATH] = {};
  const DWORD n = GetFullPathNameA((".\\" + file).c_str(), sizeof full, full, nullptr);
  if (n == 0 || n >= sizeof full) return "about:blank";
  std::string address = "file://";
  const std::string_view path(full);
  // Steps by whole GBK characters, because the second byte of a two-byte character can equal a
  // backslash and must not be replaced.
  for (size_t at = 0; at < path.size();) {
    const size_t step = GbkCharLength(path, at);
    if (step == 1 && path[at] == '\\')
      address += '/';
    else
      address.append(path.substr(at, step));
    at += step;
  }
  if (query) address += query;
  return address;
}

TForm1::TForm1(TComponent* owner) : TForm(owner) {
  SetBorderIcons(biSystemMenu);
  SetWidth(701);
  SetHeight(472);
  Position = poScreenCenter;
  CppWebBrowser1 = new TCppWebBrowser(this);
  CppWebBrowser1->SetParent(this);
  CppWebBrowser1->SetAlign(alClient);
  OnCreate = [this](TObject*) {
    gInModal = 1;
    CppWebBrowser1->Navigate(SupportPageAddress().c_str());
  };
  // Esc closes it, as it closes every other window; the page passes Esc on.
  KeyPreview = true;
  OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
    if (key != VK_ESCAPE) return;
    // Zeroing the key marks it as handled.
    key = 0;
    Close();
  };
  OnActivate = [](TObject*) { gInModal = 1; };
  OnDeactivate = [](TObject*) { gInModal = 0; };
  OnClose = [](TObject*, TCloseAction& action) {
    gInModal = 0;
    action = caFree;
  };
  Created();
}

HWND OpenOnlineSupport(TComponent* owner) {
  auto* window = new TForm1(owner);
  window->Show();
  SetWindowPos(window->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return window->Handle();
}

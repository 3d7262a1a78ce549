// TForm1: the online technical-support window, a web browser on the support
// page. While it exists and is active the frame's keyboard commands stay off
// (gInModal); its deactivation gives them back. Esc closes it.
#pragma once

#include <string>

#include "platform/vcl/vcl.h"

constexpr char kSupportSettingFile[] = "..\\cfg\\setting.ini";
constexpr char kSupportSection[] = "Support";
constexpr char kSupportPageKey[] = "Page";
// A page in the program folder, opened with the support desk's account.
constexpr char kDefaultSupportPage[] = "support.html?worker_id=kestrix";

// The address of the support page: the setting as it stands when it is a
// web address, else a page in the program folder as a file address.
std::string SupportPageAddress();

class TForm1 : public TForm {
 public:
  explicit TForm1(TComponent* owner);

  TCppWebBrowser* CppWebBrowser1;
};

// The frame's road: a new support window, shown; its window handle.
HWND OpenOnlineSupport(TComponent* owner);

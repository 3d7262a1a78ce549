// TCppWebBrowser: a web page inside a window, over Qt WebEngine.
#pragma once

#include <memory>

#include "platform/vcl/controls/wincontrol.h"

class TCppWebBrowser : public TWinControl {
 public:
  explicit TCppWebBrowser(TComponent* owner);
  ~TCppWebBrowser() override;

  // Loads the page at url (GBK: "http://...", "file://...", "about:blank").
  // Before the window exists the address waits for it. A page that cannot be
  // loaded shows the engine's error page in its place.
  void Navigate(const AnsiString& url);
  // True from Navigate until the page has loaded or failed.
  bool Busy() const;

 protected:
  void CreateWnd() override;
  void DestroyWnd() override;
  void ClientResized() override;

 private:
  struct Engine;
  std::unique_ptr<Engine> engine_;
};

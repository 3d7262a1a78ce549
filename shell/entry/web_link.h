// The maker's web pages, opened in the web browser.
#pragma once

constexpr char kMakerWebAddress[] = "http://www.kestrix.example";

// Starts the browser on `address`; a browser that cannot be started is
// reported to the user ("无法启动浏览器。  ", naming the desktop's opener
// when that is not installed). False then.
bool OpenInBrowser(const char* address);

// Which navigations a page in the browser control may make. Links in a page
// follow the rule of links in the program's texts: http and https load in the
// page, a mail address goes to the mail client, anything else goes nowhere;
// in particular no other scheme reaches the desktop's handlers.
#pragma once

#include <string>

namespace platform::web {

enum class NavigationKind {
  kLinkClicked,  // a link the user followed
  kOther,        // the program's own address, redirects, forms, frames, history
};

enum class NavigationAction {
  kLoad,          // the engine goes on
  kToMailClient,  // refused in the page; the address goes to the mail client
  kRefuse,        // goes nowhere
};

// `scheme` in lower case. A followed link loads http and https; navigations of
// other kinds load only the engine's own schemes (http, https, file, about,
// data and blob).
NavigationAction NavigationActionOf(const std::string& scheme, NavigationKind kind);

}  // namespace platform::web

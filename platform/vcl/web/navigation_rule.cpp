/*
 * Chooses what happens to a navigation from its scheme and kind: mailto is settled first, then the
 * scheme is looked up in the list for that kind.
 */
#include "platform/vcl/web/navigation_rule.h"

namespace platform::web {
namespace {

constexpr const char* kWebSchemes[] = {"http", "https"};
constexpr const char* kEngineSchemes[] = {"http", "https", "file", "about", "data", "blob"};

// The comparison is exact, so "HTTP" would match nothing.
template <size_t N>
bool IsOneOf(const std::string& scheme, const char* const (&schemes)[N]) {
  for (const char* s : schemes)
    if (scheme == s) return true;
  return false;
}

}  // namespace

NavigationAction NavigationActionOf(const std::string& scheme, NavigationKind kind) {
  const bool clicked = kind == NavigationKind::kLinkClicked;
  if (scheme == "mailto") return clicked ? NavigationAction::kToMailClient : NavigationAction::kRefuse;
  // A clicked "file" link is refused, while the same scheme loads for kOther.
  const bool allowed = clicked ? IsOneOf(scheme, kWebSchemes) : IsOneOf(scheme, kEngineSchemes);
  return allowed ? NavigationAction::kLoad : NavigationAction::kRefuse;
}

}  // namespace platform::web

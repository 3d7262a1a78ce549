/*
 * Keeps a list of the records whose addresses are under way in window messages, so that a receiver
 * can look up an lParam before reading through it. SendOpenView lists the caller's record for the
 * length of the call; PostOpenView lists a heap copy that stays until ReleaseOpenView deletes it.
 */
#include "shell/view/open_view_request.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "marketdata/custom_messages.h"
#include "shell/frame/window/messages.h"

namespace {

struct Pending {
  const ViewRecord* record;
  bool owned;
};
std::vector<Pending> gPending;

}  // namespace

LRESULT SendOpenView(const ViewRecord& record) {
  if (!gMainFrameWnd) return 0;
  gPending.push_back({&record, false});
  const LRESULT result = SendMessageA(gMainFrameWnd, WM_QUOTE_UPDATE, kQuoteOpenView, reinterpret_cast<LPARAM>(&record));
  std::erase_if(gPending, [&](const Pending& p) { return p.record == &record && !p.owned; });
  return result;
}

BOOL PostOpenView(const ViewRecord& record) {
  if (!gMainFrameWnd) return FALSE;
  auto copy = std::make_unique<ViewRecord>(record);
  // If the post fails, the unique_ptr still frees the copy; the list takes it over only after
  // success.
  if (!PostMessageA(gMainFrameWnd, WM_QUOTE_UPDATE, kQuoteOpenView, reinterpret_cast<LPARAM>(copy.get()))) return FALSE;
  gPending.push_back({copy.release(), true});
  return TRUE;
}

const ViewRecord* FindOpenView(LPARAM lParam) {
  const auto* wanted = reinterpret_cast<const ViewRecord*>(lParam);
  const auto it = std::find_if(gPending.begin(), gPending.end(), [&](const Pending& p) { return p.record == wanted; });
  return it == gPending.end() ? nullptr : it->record;
}

void ReleaseOpenView(const ViewRecord* record) {
  const auto it = std::find_if(gPending.begin(), gPending.end(), [&](const Pending& p) { return p.record == record; });
  // A sent record belongs to its sender, so it is neither deleted nor unlisted here.
  if (it == gPending.end() || !it->owned) return;
  delete it->record;
  gPending.erase(it);
}

/*
 * Tells the main frame that an indicator changed or was renamed, and unpacks those messages on the
 * receiving side. The names travel as a pointer in lParam, while wParam says whether the receiver
 * must free them. Posted messages outlive the call and carry a heap copy; a sent one uses the
 * stack.
 */
#include "formula/language/indicator_changed.h"

#include <cstring>

#include "formula/language/gbk_cut.h"
#include "marketdata/custom_messages.h"

namespace {

constexpr size_t kNameSize = 16;

// strnlen reads at most 16 bytes, and the field keeps at most 15 of them without splitting a
// character.
void CopyName(char* field, const char* name) { CopyGbkField(field, kNameSize, name, strnlen(name, kNameSize)); }

}  // namespace

void PostIndicatorChanged(const char* name) {
  if (!gMainFrameWnd || !name) return;
  char* copy = new char[kNameSize];
  CopyName(copy, name);
  // A message that was not queued has no receiver to free the copy.
  if (!PostMessageA(gMainFrameWnd, WM_INDICATOR_CHANGED, kIndicatorNameOwned, reinterpret_cast<LPARAM>(copy))) {
    delete[] copy;
  }
}

void SendIndicatorChanged(const char* name) {
  if (!gMainFrameWnd || !name) return;
  char copy[kNameSize];
  CopyName(copy, name);
  // SendMessageA returns after the receiver has handled the message, so the stack copy lives long
  // enough.
  SendMessageA(gMainFrameWnd, WM_INDICATOR_CHANGED, 0, reinterpret_cast<LPARAM>(copy));
}

void TakeIndicatorChangedName(WPARAM wParam, LPARAM lParam, char out[16]) {
  char* name = reinterpret_cast<char*>(lParam);
  std::memset(out, 0, kNameSize);
  if (!name) return;
  std::memcpy(out, name, kNameSize);
  out[kNameSize - 1] = 0;
  if (wParam == kIndicatorNameOwned) delete[] name;
}

namespace {

IndicatorRenameFollower gRenameFollower = nullptr;

}  // namespace

void SetIndicatorRenameFollower(IndicatorRenameFollower follower) { gRenameFollower = follower; }

void NoteIndicatorRenamed(const char* from, const char* to) {
  if (!from || !to) return;
  // Runs even without a main frame, before the check below.
  if (gRenameFollower) gRenameFollower(from, to);
  if (!gMainFrameWnd) return;
  // One block holds both names, `from` at byte 0 and `to` at byte 16, so the receiver frees both
  // with a single delete[].
  char* copy = new char[2 * kNameSize];
  CopyName(copy, from);
  CopyName(copy + kNameSize, to);
  if (!PostMessageA(gMainFrameWnd, WM_INDICATOR_RENAMED, kIndicatorNameOwned, reinterpret_cast<LPARAM>(copy))) {
    delete[] copy;
  }
}

void TakeIndicatorRenamedNames(WPARAM wParam, LPARAM lParam, char from[16], char to[16]) {
  char* names = reinterpret_cast<char*>(lParam);
  std::memset(from, 0, kNameSize);
  std::memset(to, 0, kNameSize);
  if (!names) return;
  std::memcpy(from, names, kNameSize);
  std::memcpy(to, names + kNameSize, kNameSize);
  from[kNameSize - 1] = 0;
  to[kNameSize - 1] = 0;
  if (wParam == kIndicatorNameOwned) delete[] names;
}

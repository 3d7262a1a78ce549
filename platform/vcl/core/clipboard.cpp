/*
 * Copies text to and from the system clipboard as CF_TEXT in global memory blocks. OpenedClipboard
 * closes the clipboard on every way out of a method, and only if it was opened; when opening
 * fails, reading gives an empty string and writing does nothing.
 */
#include "platform/vcl/core/clipboard.h"

#include <cstring>

namespace {

// Opens the clipboard for the scope; no owner window, as the class library does.
class OpenedClipboard {
 public:
  OpenedClipboard() : open_(OpenClipboard(nullptr)) {}
  ~OpenedClipboard() {
    if (open_) CloseClipboard();
  }
  bool open() const { return open_; }

 private:
  bool open_;
};

}  // namespace

AnsiString TClipboard::AsText() {
  OpenedClipboard clipboard;
  if (!clipboard.open()) return AnsiString();
  HANDLE block = GetClipboardData(CF_TEXT);
  const char* text = block ? static_cast<const char*>(GlobalLock(block)) : nullptr;
  if (!text) return AnsiString();
  // The block's size bounds the search for the terminator, in case the text has none.
  AnsiString result(std::string(text, strnlen(text, GlobalSize(block))));
  GlobalUnlock(block);
  return result;
}

void TClipboard::SetAsText(const AnsiString& text) {
  OpenedClipboard clipboard;
  if (!clipboard.open()) return;
  EmptyClipboard();
  size_t size = text.str().size() + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  void* bytes = block ? GlobalLock(block) : nullptr;
  if (!bytes) {
    if (block) GlobalFree(block);
    return;
  }
  std::memcpy(bytes, text.c_str(), size);
  GlobalUnlock(block);
  // After success the system owns the block and it must not be freed here; after a failure it is
  // still ours.
  if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
}

bool TClipboard::HasFormat(WORD format) { return IsClipboardFormatAvailable(format); }

void TClipboard::Clear() {
  OpenedClipboard clipboard;
  if (clipboard.open()) EmptyClipboard();
}

TClipboard* Clipboard() {
  static auto* clipboard = new TClipboard;
  return clipboard;
}

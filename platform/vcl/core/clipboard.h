// TClipboard: the clipboard as the form library offers it, over the Win32
// clipboard functions (GBK text with CR LF line ends).
#pragma once

#include "platform/vcl/core/ansistring.h"
#include "platform/vcl/core/object.h"

class TClipboard : public TPersistent {
 public:
  // Empty when the clipboard holds no text or cannot be opened.
  AnsiString AsText();
  // Replaces everything on the clipboard with the text.
  void SetAsText(const AnsiString& text);
  // CF_TEXT, CF_BITMAP or CF_DIB.
  bool HasFormat(WORD format);
  void Clear();
};

// The one clipboard object of the program.
TClipboard* Clipboard();

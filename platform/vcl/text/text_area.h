// What the multi-line text controls (TMemo, TRichEdit) share. Internal to the
// form library.
#pragma once

#include "platform/vcl/text/memo.h"

class QAbstractScrollArea;

namespace platform::vcl {

// Scroll bars shown always or never, as the style says.
void ShowScrollBars(QAbstractScrollArea* area, TScrollStyle style);
// The keys a multi-line text control hands to its widget: moving the caret,
// and Delete unless it is read-only.
bool IsTextAreaKey(WORD key, bool readOnly);

}  // namespace platform::vcl

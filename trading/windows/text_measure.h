// Text sizes in a form's font before the form has been shown, for the
// column widths the alarm windows derive from their headings.
#pragma once

#include "platform/vcl/vcl.h"

SIZE MeasureText(TFont* font, const char* text);

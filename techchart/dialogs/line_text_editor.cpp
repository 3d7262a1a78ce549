/*
 * Lends a TLine's own buffers and fields to the text dialog, then stores the style and measured
 * size.
 */
#include "techchart/dialogs/line_text_editor.h"

#include "techchart/dialogs/text_line_dlg.h"
#include "techchart/lines/line.h"

static_assert(kTextDialogTextSize == kLineTextSize && kTextDialogFaceSize == kLineFaceSize,
              "the dialog writes the figure's own buffers");

bool EditLineText(TLine& line) {
  // A local int stands between the dialog and the DWORD field; it is copied back only on OK,
  // whereas face, colour and height change in place.
  int style = static_cast<int>(line.fontStyle);
  SIZE size{};
  const TextLineTarget target{line.text, line.faceName, &line.colour, &style, &line.fontHeight, &size};
  if (!RunTextLineDialog(target)) return false;
  line.fontStyle = static_cast<DWORD>(style);
  line.textWidth = size.cx;
  line.textHeight = size.cy;
  return true;
}

/*
 * Places the two buttons and sets how each ends the dialog; a caller that passes okCloses as false
 * must close the form from its own OK handler.
 */
#include "formula/dialogs/dialog_buttons.h"

#include "foundation/windows/place_control.h"

OkCancelButtons PlaceOkCancel(TForm* form, int okLeft, int cancelLeft, int top, int width, bool okCloses) {
  OkCancelButtons buttons;
  buttons.ok = PlaceControl<TXPButton>(form, form, okLeft, top, width, 25);
  buttons.ok->SetCaption("确定");
  buttons.ok->SetDefault(true);
  if (okCloses) buttons.ok->ModalResult = mrOk;
  buttons.cancel = PlaceControl<TXPButton>(form, form, cancelLeft, top, width, 25);
  buttons.cancel->SetCaption("取消");
  // Makes Esc press this button.
  buttons.cancel->Cancel = true;
  buttons.cancel->ModalResult = mrCancel;
  return buttons;
}

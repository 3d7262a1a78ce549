/*
 * Answers hit tests as transparent, passing them to same-thread windows beneath.
 */
#include "charts/base/data_window.h"

void TDataWindowPanel::WndProc(TMessage& message) {
  if (message.Msg == WM_NCHITTEST) {
    message.Result = HTTRANSPARENT;
    return;
  }
  TPanel::WndProc(message);
}

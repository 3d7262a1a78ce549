// The "确定" (default) and "取消" (cancel) buttons of the indicator dialogs.
#pragma once

#include "controls/xp/xp_button.h"
#include "platform/vcl/vcl.h"

struct OkCancelButtons {
  TXPButton* ok;
  TXPButton* cancel;
};

// Both 25 pixels high at `top`. With okCloses the OK button ends the modal
// run with mrOk; otherwise its click handler decides.
OkCancelButtons PlaceOkCancel(TForm* form, int okLeft, int cancelLeft, int top, int width, bool okCloses);

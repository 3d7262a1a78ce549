#include "platform/vcl/text/typing_control.h"

void TTypingControl::DefaultHandler(TMessage& message) {
  if (message.Msg == EM_GETLINECOUNT) {
    message.Result = LineCount();
    return;
  }
  if (message.Msg != WM_CHAR) {
    TWidgetControl::DefaultHandler(message);
    return;
  }
  if (AcceptsTyping()) {
    std::string typed = typing_.Take(static_cast<BYTE>(message.WParam));
    if (!typed.empty()) Type(typed);
  }
  message.Result = 0;
}

void TTypingControl::Change() {
  if (OnChange) OnChange(this);
}

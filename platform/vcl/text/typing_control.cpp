/*
 * Answers the line count itself, hands typed bytes to Type as whole characters, and leaves other
 * messages to the base class.
 */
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
    for (const std::string& typed : typing_.Take(static_cast<BYTE>(message.WParam))) Type(typed);
  }
  // The message counts as handled even when its byte was dropped.
  message.Result = 0;
}

void TTypingControl::Change() {
  if (OnChange) OnChange(this);
}

// TTypingControl: a widget control the user types text into (edits, memos,
// the edit of a combo box). Each WM_CHAR byte joins the one before it into a
// GBK character (a double-byte character comes as two WM_CHARs), which goes
// to Type. The widget shows the text, so a text change does not repaint.
#pragma once

#include <string>

#include "platform/vcl/text/gbk_typing.h"
#include "platform/vcl/controls/widget_control.h"

class TTypingControl : public TWidgetControl {
 public:
  using TWidgetControl::TWidgetControl;

  TNotifyEvent OnChange;

  // Answers EM_GETLINECOUNT with LineCount, as edit fields do.
  void DefaultHandler(TMessage& message) override;

 protected:
  // Lines of text the control holds: 1 for a one-line field.
  virtual int LineCount() { return 1; }
  void TextChanged() override {}
  // Runs OnChange.
  virtual void Change();
  // Typing reaches the control only while this holds (by default: while it
  // has its widget); bytes typed otherwise are dropped.
  virtual bool AcceptsTyping() const { return Widget() != nullptr; }
  // One typed character: a GBK double-byte pair, or a single byte (a stray
  // lead byte among them).
  virtual void Type(const std::string& character) = 0;
  // A single byte below space: Backspace, Ctrl+letter, Enter, Tab.
  static bool IsControlCharacter(const std::string& character) {
    return character.size() == 1 && static_cast<BYTE>(character[0]) < ' ';
  }

 private:
  platform::vcl::GbkTyping typing_;
};

// TEdit: one line of text. Typed text arrives as GBK characters (WM_CHAR,
// two for a double-byte character, an input method's text the same way);
// MaxLength and the selection count GBK bytes, as for an ANSI edit control.
// Typing beyond MaxLength is refused with a beep; setting Text is not cut.
// Text that the user inserts (typed, from an input method, pasted or dropped)
// passes CanInsert before it lands; setting Text does not.
#pragma once

#include "platform/vcl/text/typing_control.h"

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TEdit : public TTypingControl {
 public:
  explicit TEdit(TComponent* owner);

  int MaxLength() const { return maxLength_; }
  // 0: no limit.
  void SetMaxLength(int bytes) { maxLength_ = std::max(bytes, 0); }
  char PasswordChar() const { return passwordChar_; }
  // 0 shows the text; any other character is shown in its place.
  void SetPasswordChar(char c);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase charCase);

  int SelStart() const;
  void SetSelStart(int byte);
  int SelLength() const;
  void SetSelLength(int bytes);
  AnsiString SelText() const;
  // Replaces the selection.
  void SetSelText(const AnsiString& text);
  void SelectAll();
  void Clear() { SetText(AnsiString()); }
  // The clipboard commands of the edit's menu and keys. A read-only edit
  // copies but neither cuts nor pastes; a paste keeps to the first line and to
  // MaxLength. Undo takes back the last change; CanUndo says whether there is one.
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  void ClearSelection();
  void Undo();
  bool CanUndo() const;
  // The text is selected whenever the edit gets the focus other than by a click.
  bool AutoSelect = true;

  void DefaultHandler(TMessage& message) override;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void WidgetCreated() override;
  // inserted would make the text resulting; false refuses it.
  virtual bool CanInsert(const AnsiString& /*inserted*/, const AnsiString& /*resulting*/) { return true; }
  AnsiString GetText() const override;
  void StoreText(const AnsiString& text) override;
  bool ForwardsKey(WORD key) const override;

 private:
  void Type(const std::string& typed) override;
  void Insert(const AnsiString& text);
  void Paste();
  // CanInsert for inserted in place of the selection.
  bool CanReplaceSelection(const AnsiString& inserted);
  int maxLength_ = 0;
  char passwordChar_ = 0;
  bool readOnly_ = false;
  TEditCharCase charCase_ = ecNormal;
};

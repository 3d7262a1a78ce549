// TRichEdit: formatted text. Lines.LoadFromFile reads rich text (RTF) or,
// when the file is not RTF, when it is damaged, or while PlainText is set,
// plain GBK text. Selection positions count characters, a paragraph break
// being one (not GBK bytes as in TEdit and TMemo).
//
// Its window answers the rich edit messages of platform/win/shell/rich_edit.h:
// EM_AUTOURLDETECT, EM_SETEVENTMASK/EM_GETEVENTMASK and EM_GETTEXTRANGE; with
// detection on, addresses in the text show as links, and with ENM_LINK in the
// event mask a mouse message over a link goes to the parent as WM_NOTIFY
// EN_LINK first.
#pragma once

#include <algorithm>

#include <memory>
#include <vector>

#include "platform/vcl/text/memo.h"
#include "platform/vcl/text/typing_control.h"

class QTextCursor;
class QTextDocument;

class TRichEdit : public TTypingControl {
 public:
  explicit TRichEdit(TComponent* owner);
  ~TRichEdit() override;

  // One string a paragraph; changing a line keeps the others' formatting.
  TStrings* Lines();
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle style);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wordWrap);
  bool WantReturns = true;
  bool WantTabs = false;
  bool PlainText = false;
  void Clear();

  int SelStart() const;
  // Places the caret, selecting nothing.
  void SetSelStart(int position);
  int SelLength() const;
  // Selects from SelStart.
  void SetSelLength(int length);
  AnsiString SelText() const;
  // Replaces the selection.
  void SetSelText(const AnsiString& text);
  void SelectAll();
  void ClearSelection();
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  void Undo();
  bool CanUndo() const;

  void DefaultHandler(TMessage& message) override;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void WidgetCreated() override;
  AnsiString GetText() const override;
  void StoreText(const AnsiString& text) override;
  bool ForwardsKey(WORD key) const override;
  bool WantsKey(WORD key) const override;
  int LineCount() override { return std::max(Lines()->Count(), 1); }

 private:
  class RichLines;
  struct Links;
  friend class RichLines;
  void Type(const std::string& typed) override;
  void Insert(const AnsiString& text);
  // The document changed: links are found again and OnChange runs.
  void DocumentChanged();
  void ShowLinks();
  bool HandleRichEditMessage(TMessage& message);
  // True when the parent took the mouse message over a link.
  bool NotifyLink(const TMessage& message);
  LRESULT TextRange(TEXTRANGEA* range) const;
  void LoadBytes(const AnsiString& bytes);
  // The selection: the widget's, or the one kept while there is no widget.
  QTextCursor Cursor() const;
  void SetCursor(const QTextCursor& cursor);

  std::unique_ptr<QTextDocument> document_;
  std::unique_ptr<RichLines> lines_;
  std::unique_ptr<Links> links_;
  std::unique_ptr<QTextCursor> cursor_;
  bool readOnly_ = false;
  TScrollStyle scrollBars_ = ssNone;
  bool wordWrap_ = true;
  int suppressChange_ = 0;
};

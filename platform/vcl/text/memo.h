// TMemo: several lines of text. Lines is the text line by line; Text joins
// the lines with CR LF. Enter types a line break while WantReturns, Tab a tab
// while WantTabs (otherwise they are the form's dialog keys). MaxLength counts
// GBK bytes, as for TEdit.
#pragma once

#include <algorithm>

#include "platform/vcl/core/strings.h"
#include "platform/vcl/text/typing_control.h"

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TMemo : public TTypingControl {
 public:
  explicit TMemo(TComponent* owner);
  ~TMemo() override;
  TStrings* Lines();
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle style);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wordWrap);
  bool WantReturns = true;
  bool WantTabs = false;
  int MaxLength = 0;
  void Clear() { SetText(AnsiString()); }
  void SelectAll();
  // The clipboard commands, as for TEdit; a paste keeps to MaxLength.
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  void Undo();
  bool CanUndo() const;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void WidgetCreated() override;
  AnsiString GetText() const override;
  void StoreText(const AnsiString& text) override;
  bool ForwardsKey(WORD key) const override;
  bool WantsKey(WORD key) const override;
  int LineCount() override { return std::max(Lines()->Count(), 1); }

 private:
  class MemoLines;
  void Type(const std::string& typed) override;
  void Insert(const AnsiString& text);
  std::unique_ptr<MemoLines> lines_;
  bool readOnly_ = false;
  TScrollStyle scrollBars_ = ssNone;
  bool wordWrap_ = true;
};

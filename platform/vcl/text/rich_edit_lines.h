// The Lines of a TRichEdit: one string a paragraph of its document, edited in
// place so that the other paragraphs keep their formatting. Internal to the
// form library.
#pragma once

#include "platform/vcl/text/rich_edit.h"

class QTextDocument;

class TRichEdit::RichLines : public TStrings {
 public:
  RichLines(TRichEdit* owner, QTextDocument* document) : owner_(owner), document_(document) {}
  int Count() const override;
  AnsiString Get(int index) const override;
  void Put(int index, const AnsiString& s) override;
  TObject* GetObject(int) const override { return nullptr; }
  void PutObject(int, TObject*) override {}
  void Insert(int index, const AnsiString& s) override;
  void Delete(int index) override;
  void Clear() override;

 protected:
  // Rich text, or plain text when it is not RTF.
  void LoadText(const AnsiString& bytes) override { owner_->LoadBytes(bytes); }

 private:
  TRichEdit* owner_;
  QTextDocument* document_;
};

/*
 * Converts text between GBK bytes and Qt's UTF-16 strings, measures it in GBK bytes, and keeps
 * exceptions of handlers from passing into Qt.
 */
#include "platform/vcl/core/qt_bridge.h"

#include <QLineEdit>

#include "platform/vcl/core/application.h"
#include "platform/win/text/text.h"

namespace platform::vcl {

QString ToQt(const AnsiString& gbk) {
  std::u16string u = GbkToUtf16(gbk.str());
  return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

AnsiString FromQt(const QString& text) {
  return AnsiString(Utf16ToGbk(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size())));
}

int GbkLength(const QString& text) { return FromQt(text).Length(); }

int GbkLengthOutsideSelection(const QLineEdit* edit) {
  // With "ab" and one two-byte character in the edit, and that character selected, this is 4 - 2 =
  // 2.
  return GbkLength(edit->text()) - GbkLength(edit->selectedText());
}

void RunHandler(TObject* sender, const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    // Called inside the catch block, where the exception is still the current one and can be
    // rethrown to learn its type.
    Application->HandleException(sender);
  }
}

}  // namespace platform::vcl

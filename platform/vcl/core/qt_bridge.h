// Where the form library meets Qt widgets: text conversion and running event
// handlers from Qt's signals. Internal to the form library.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "platform/vcl/core/ansistring.h"
#include "platform/vcl/core/object.h"

class QLineEdit;

namespace platform::vcl {

QString ToQt(const AnsiString& gbk);
AnsiString FromQt(const QString& text);
// GBK bytes of text.
int GbkLength(const QString& text);
// GBK bytes of a line edit's text that typing over its selection keeps.
int GbkLengthOutsideSelection(const QLineEdit* edit);
// Runs handler; an exception that escapes it goes to Application->HandleException.
void RunHandler(TObject* sender, const std::function<void()>& handler);

}  // namespace platform::vcl

// Where the form library meets Qt widgets: text conversion and running event
// handlers from Qt's signals. Internal to the form library.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "platform/vcl/ansistring.h"
#include "platform/vcl/object.h"

namespace platform::vcl {

QString ToQt(const AnsiString& gbk);
AnsiString FromQt(const QString& text);
// GBK bytes of text.
int GbkLength(const QString& text);
// Runs handler; an exception that escapes it goes to Application->HandleException.
void RunHandler(TObject* sender, const std::function<void()>& handler);

}  // namespace platform::vcl

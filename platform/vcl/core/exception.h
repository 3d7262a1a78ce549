// The exceptions of the form library. An exception that escapes an event
// handler is caught by the framework and shown (TApplication::HandleException).
#pragma once

#include <exception>

#include "platform/vcl/core/ansistring.h"

class Exception : public std::exception {
 public:
  explicit Exception(const AnsiString& message) : Message(message) {}
  const char* what() const noexcept override { return Message.c_str(); }
  AnsiString Message;
};

// A text that is not a number.
class EConvertError : public Exception {
  using Exception::Exception;
};
// An index or position outside its range.
class ERangeError : public Exception {
  using Exception::Exception;
};
class EStringListError : public Exception {
  using Exception::Exception;
};
// A file that cannot be read or written.
class EFOpenError : public Exception {
  using Exception::Exception;
};
// A call that the object's state does not allow (ShowModal of a visible form ...).
class EInvalidOperation : public Exception {
  using Exception::Exception;
};

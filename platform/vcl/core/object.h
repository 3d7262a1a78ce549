// The root of the form library's classes, and the event types shared by its
// components. Handlers are closures: `Button1->OnClick = [this](TObject* s) { Button1Click(s); };`
#pragma once

#include <functional>

// Win32 names that are macros (TextOut, GetObject ...) must mean the same in
// every file that sees the form library.
#include "platform/win/winapi.h"

class TObject {
 public:
  virtual ~TObject() = default;
};

// Assign copies the state of an object of a related class; others are ignored.
class TPersistent : public TObject {
 public:
  virtual void Assign(TPersistent* source);
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Shared by the form-library tests (header only: every .cpp here is a test
// program of its own).
#pragma once

#include <ostream>

#include "platform/vcl/forms/form.h"
#include "platform/win/text/text.h"

// Test messages show AnsiStrings as UTF-8.
inline void PrintTo(const AnsiString& s, std::ostream* out) { *out << '"' << platform::GbkToUtf8(s.str()) << '"'; }

namespace vcl_test {

constexpr int kWatchdogMs = 5000;

inline TForm*& WatchedForm() {
  static TForm* form = nullptr;
  return form;
}

inline void CALLBACK EndStuckDialog(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (WatchedForm()) WatchedForm()->ModalResult = mrAbort;
}

// Shows the form modally; a form still up after the watchdog ends with
// mrAbort, so a broken test fails instead of hanging.
inline int ShowModalBounded(TForm* form) {
  WatchedForm() = form;
  UINT_PTR watchdog = SetTimer(nullptr, 0, kWatchdogMs, EndStuckDialog);
  int result = form->ShowModal();
  KillTimer(nullptr, watchdog);
  WatchedForm() = nullptr;
  return result;
}

}  // namespace vcl_test

/*
 * Reads the time through one replaceable function pointer and falls back to the C library's local
 * time while that pointer is null.
 */
#include "formula/evaluation/formula_clock.h"

#include <ctime>

namespace {

FormulaClock gClock = nullptr;

void LibraryLocalTime(SYSTEMTIME* now) {
  const std::time_t t = std::time(nullptr);
  const std::tm* local = std::localtime(&t);
  *now = {};
  // The zeroed result stands when conversion fails, and milliseconds stay 0 in either case.
  if (!local) return;
  now->wYear = static_cast<WORD>(local->tm_year + 1900);
  now->wMonth = static_cast<WORD>(local->tm_mon + 1);
  now->wDayOfWeek = static_cast<WORD>(local->tm_wday);
  now->wDay = static_cast<WORD>(local->tm_mday);
  now->wHour = static_cast<WORD>(local->tm_hour);
  now->wMinute = static_cast<WORD>(local->tm_min);
  now->wSecond = static_cast<WORD>(local->tm_sec);
}

}  // namespace

void SetFormulaClock(FormulaClock clock) { gClock = clock; }

void ReadFormulaClock(SYSTEMTIME* now) { (gClock ? gClock : LibraryLocalTime)(now); }

// The clock that CURRENTDATE and CURRENTTIME read: the program installs the
// system's local time at engine start-up; tests install their own.
#pragma once

#include "platform/win/winapi.h"

using FormulaClock = void (*)(SYSTEMTIME* now);
// Null restores the C library's local time.
void SetFormulaClock(FormulaClock clock);
void ReadFormulaClock(SYSTEMTIME* now);

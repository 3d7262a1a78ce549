// Whether a process runs one of the outside trading programs the user set
// up in "交易设置" (..\CFG\TRADING.INI [CONSIGN] Exe<n>): the handshake gives
// the session's account to such a program only.
#pragma once

#include "platform/win/winapi.h"

// True when the program file of the process is the very file of a set-up
// program's path (the same file however the paths spell it). False for a
// process that has ended, whose file cannot be told, or for process 0.
bool RunsASetUpTradingProgram(DWORD process);

// The outside trading programs of ..\CFG\TRADING.INI [CONSIGN]: program n
// (0-3) is named by Name<n> and lives at Exe<n>. They are started with the
// shell's "open" in their own folder; what they do is their own.
#pragma once

#include "shell/entry/trading_program_list.h"

// The trading menu's "交易设置(&S)"; program items carry number + 1.
constexpr int kTradingSettingsItemTag = 100;
// "下单精灵", the conditional-order wizard.
constexpr int kSmartDealItemTag = 101;
// "闪电手", twin of the tool button that shows the quick-order bar.
constexpr int kQuickDealItemTag = 102;

// Starts program `number`; an empty path, a path that cannot be made full
// (or needs 1,024 characters or more) and a failed start are each told to
// the user as an error naming the program. True when it was started.
bool StartTradingProgram(int number);
// Starts the first program whose name and path are both set (a failure told
// as above) and returns true; false when no program is configured.
bool StartFirstTradingProgram();

// Saves the program makes on its own (a timer, a menu tick, a change of
// theme) report a failure to the user once a run for each text: a save that
// fails again at every tick stays silent after the first box.
#pragma once

// Shows `text` in an error box over the main frame when `written` is false
// and the text was not shown before this run; returns `written`.
bool TellOnceIfNotSaved(bool written, const char* text);
// Every text may be shown again (a test's fresh start).
void ForgetNotSavedTold();

// A setting the user changed by a menu tick or a gesture.
constexpr char kSettingNotSaved[] = "设置文件无法写入，这项设置没有保存。  ";

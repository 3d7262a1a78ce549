// The programs, folders and pages outside the program that the frame's
// menus start or open. Each reports its own failure to the user with a
// message box and answers whether it started.
#pragma once

#include "platform/win/winapi.h"

constexpr char kFaqPage[] = "/faqlist.asp?col=常见问题&col2=因特网平台";
constexpr char kSupportMail[] = "mailto:support@kestrix.example";

// ".\update.exe -runbyzeto", the updater.
bool StartUpdater();
// "profcal.exe", the calculator.
bool StartCalculator(HWND frame);
// ".\usertool.exe", the colour-and-font tool, told the frame's window, the
// message by which it answers (WM_DISPLAY_CHANGED) and the current theme.
bool StartThemeTool(HWND frame);
// The user directory in the desktop's file browser.
bool OpenUserDirectory(HWND frame);
// The help file named by ..\cfg\setting.ini [AppTitle] Help.
bool OpenHelp(HWND frame);
// The maker's page of common questions in the web browser.
bool OpenFaqPage();
// A new mail to the maker's support address.
bool WriteSupportMail(HWND frame);

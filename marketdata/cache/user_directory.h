// Choosing the user directory at start-up.
#pragma once

// gUserDir := [Path] UserPath of ..\CFG\UserPath.INI, ending in "\", when a
// test file can be created there. When it cannot, the user directory becomes
// the application-data folder followed by "\zeto" (or "..\cfg\user" when
// that folder cannot be had), the configured folder's last component and
// "\", and that path is written back to UserPath. Without a UserPath it is
// the application-data folder followed by "\zeto\" (or "..\cfg\user\") and
// nothing is written. The folder is created; a path that would not fit
// gUserDir falls back to "..\cfg\user\".
void ChooseUserDirectory();

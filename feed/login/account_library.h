// The outside account library: where the login dialog loads it from, and the
// path every check for it names, so that a check finds the copy the dialog
// loaded.
#pragma once

constexpr char kAccountLibraryPath[] = ".\\VUDezurudEvi.dll";

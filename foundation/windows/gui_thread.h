// The GUI thread: the program's main thread, which creates the application
// object and owns every window.
#pragma once

// True on the main thread. Not meaningful during static initialisation.
bool IsGuiThread();

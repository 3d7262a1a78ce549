// Showing a dialog modally from the shell: gInModal is 1 for exactly as long
// as the dialog is up (then back to what it was), so the keyboard filter
// leaves its keys alone.
#pragma once

#include "platform/vcl/vcl.h"

int ShowModalFlagged(TForm& form);

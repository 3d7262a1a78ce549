/*
 * Holds the shared modal flag and combines it with the count of running modal loops.
 */
#include "shell/dialogs/modal_flag.h"

#include "platform/vcl/forms/modal_loops.h"

BYTE gInModal = 0;

bool AnyModalShowing() { return gInModal != 0 || ModalLoopsRunning() > 0; }

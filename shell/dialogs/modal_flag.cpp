#include "shell/dialogs/modal_flag.h"

BYTE gInModal = 0;

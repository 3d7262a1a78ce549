/*
 * Defines the global byte gInModal, which starts out as zero.
 */
#include "shell/modal_flag.h"

BYTE gInModal = 0;

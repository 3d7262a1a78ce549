#include "shell/view/paging_flag.h"

bool gPagingFlag = false;

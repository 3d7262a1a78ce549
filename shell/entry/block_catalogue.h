// The program's one block catalogue, created by the main frame after login.
#pragma once

#include "marketdata/blocks/block_group.h"

// Null before login and after the frame is gone: no block resolves then.
extern TBlockGroup* gBlockGroup;

// The block of that exact name, or null (no catalogue, no such block).
BLOCKINFO* FindBlockNamed(const char* name);

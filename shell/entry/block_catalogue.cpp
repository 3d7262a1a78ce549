/*
 * Looks names up through one shared pointer, answering null while it is unset.
 */
#include "shell/entry/block_catalogue.h"

TBlockGroup* gBlockGroup = nullptr;

BLOCKINFO* FindBlockNamed(const char* name) { return gBlockGroup ? gBlockGroup->FindBlockByName(name) : nullptr; }

// The cap on history records per data series, and the shared bar scratch
// buffer sized by it.
#pragma once

#include "platform/win/winapi.h"

constexpr int kDefaultMaxDataRecords = 15000;
constexpr int kScratchBarSize = 32;
constexpr int kScratchSlack = 100;

extern int gMaxDataRecords;
// The buffer of GetBarScratchBuffer; null until first use.
extern void* gBarScratch;

// gMaxDataRecords := [Parameter] MaxDataRecords of ..\CFG\SETTING.INI; a
// missing, zero or negative value gives kDefaultMaxDataRecords.
void LoadMaxDataRecords();
// Room for gMaxDataRecords bars of 32 bytes and 100 bytes more, kept until
// exit and grown when the cap has grown since; null when the memory cannot be
// had (the next call tries again).
void* GetBarScratchBuffer();
// Frees the buffer.
void FreeBarScratchBuffer();

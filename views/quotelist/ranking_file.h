// The quote list's sort fields and the answer files of server rankings: one
// record per row in the order of the request (key, then 32-bit floats A, B,
// C), from which each row gets a sort key.
#pragma once

#include "platform/win/winapi.h"
#include "shell/view/sorts.h"

// Fields the list sorts itself: block order, name and code.
bool IsLocalSortField(int field);
// Fields never sorted: 22, 23 and 30-33.
bool IsUnsortedField(int field);
// The bytes of one answer record of a ranked field: 11, 15 or 8.
int RankingRecordSize(int field);
// The key of a row without a whole record.
double RankingDefaultKey(int field, bool directionSet);

// Reads one answer file into `keys` (one per row, in row order): the default
// key for rows past the file's last whole record. Field 14's file starts with
// one extra record, skipped. A field-21 record also stores its value as the
// fast change of the instrument its own key names, when that instrument is in
// its market's table. False when the file cannot be opened.
bool ReadRankingKeys(const char* path, int field, bool directionSet, const STKITEM* rows, int count, double* keys);

// The answer file "%s%d.tmp" of ranking number `number` in the temporary
// folder; false when the folder's name does not fit.
bool RankingAnswerPath(int number, char* out, int size);

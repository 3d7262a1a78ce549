/*
 * Passes the feed's records on unchanged; MergeAdviceRecords does all the work.
 */
#include "shell/entry/advice_hook.h"

#include "feed/replies/advice_merge.h"

void MergeAdviceIntoCache(const char* path, const BYTE* records, int count) { MergeAdviceRecords(path, records, count); }

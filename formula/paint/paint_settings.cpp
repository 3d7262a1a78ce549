/*
 * Two process-wide values behind plain getters and setters; a mode is kept without a range check.
 */
#include "formula/paint/paint_settings.h"

namespace {
int gKLineMode = 0;
bool gAntiAlias = true;
}  // namespace

int GetKLineMode() { return gKLineMode; }
void SetKLineMode(int mode) { gKLineMode = mode; }
bool GetAntiAlias() { return gAntiAlias; }
void SetAntiAlias(bool on) { gAntiAlias = on; }

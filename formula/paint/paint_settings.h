// Chart settings that the indicator painting reads. The K-line chart loads
// them from the user's settings and keeps them here for the whole program.
#pragma once

// 0 (the default) fills the bodies of rising K-lines, VOLSTICK bars and
// towers; any other value frames them (hollow).
int GetKLineMode();
void SetKLineMode(int mode);

// Whether thin indicator lines may be drawn antialiased (default on).
bool GetAntiAlias();
void SetAntiAlias(bool on);

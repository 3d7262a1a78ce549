// The technical-analysis library joins the program: registers the K-line
// chart's view kind, the indicator engine's calculation error box and the
// frame's drawing-tool palette. Called
// once by the program's main before the entry and by the library's tests.
#pragma once

void InstallTechCharts();

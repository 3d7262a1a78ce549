// The technical-analysis library joins the program: registers the K-line
// chart's view kind, the indicator engine's calculation error box and the
// frame's drawing-tool palette, and leaves the run's shared chart settings for
// the first chart to read. Called once by the program's main before the entry
// and by the library's tests (each test a run of its own).
#pragma once

void InstallTechCharts();

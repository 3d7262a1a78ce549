// The technical-analysis library joins the program: registers the K-line
// chart's view kind and the indicator engine's calculation error box. Called
// once by the program's main before the entry and by the library's tests.
#pragma once

void InstallTechCharts();

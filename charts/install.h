// The charts library joins the program: its view kinds registered with the
// shell. Called by the program's main before the entry and by the library's
// tests.
#pragma once

void InstallCharts();

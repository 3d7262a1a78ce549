// The views library joins the program: its view kinds registered and the
// frame's hooks for its windows set. Called once before the program entry.
#pragma once

void InstallViews();

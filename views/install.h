// The views library joins the program: registers its view kinds and sets
// the frame's hooks that its parts provide. Called once by the program's main
// before the entry and by the views' tests.
#pragma once

void InstallViews();

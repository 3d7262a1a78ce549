// The block dialogs join the program: the frame's block editor ("板块设置")
// and the user-block chooser of the add-to-block commands.
#pragma once

void InstallBlockDialogs();

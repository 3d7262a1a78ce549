// Instrument drags join the program: the entry makes the one drop source.
#pragma once

void InstallDragDrop();

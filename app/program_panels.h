// Loading the program's panels, shared by the window's start-up and the
// command line, which loads them without showing them.
#pragma once

// The control list, the callbacks and the four panels from the panel file
// (none shown yet). 0, or -1 when a panel cannot be loaded.
int LoadAllPanels();

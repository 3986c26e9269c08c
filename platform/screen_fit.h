// A window on a screen smaller than itself.
#pragma once

// Fits a window panel into a screen of width x height (its frame included):
// a window larger than that is made smaller, its controls scroll inside it
// and the status line stays at its bottom edge. DisplayPanel does this with
// the screen's free area; nothing happens for a window that fits, nor the
// second time. 0, or -1 for a panel that is no window.
int FitPanelToScreen(int panel, int width, int height);

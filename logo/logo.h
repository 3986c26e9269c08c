// The vendor label at the top of the main panel.
#pragma once

// Draws label `selector` (0..6; 5 and any other value draw nothing).
void ShowLogo(int selector);
// Creates one text line on the main panel.
void ShowInfoText(int textColor, int backgroundColor, const char* text, int left, int top,
                  int pointSize);

// The main panel's status line, where the link's status texts appear.
#pragma once

// Shows a text in PANEL_STATUS.
void ShowOnStatusLine(const char* text);

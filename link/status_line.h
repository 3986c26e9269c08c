// The status line: the text kept as the outcome of the last action, and
// where status texts are shown.
#pragma once

#include "link/line.h"

// Where the status texts are shown (the main panel's status line); none
// after ResetStatusLine.
void SetStatusDisplay(void (*display)(const char* text));
void ResetStatusLine();
// The two status verbs. SetStatusText keeps a text in szStatus (cut to fit)
// without showing it; ShowStatusText shows a text in PANEL_STATUS without
// keeping it, by default the kept one. A progress text shown meanwhile thus
// gives way to the kept outcome when that is shown.
void SetStatusText(const char* text);
void ShowStatusText(const char* text = szStatus);

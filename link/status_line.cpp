// The status text: szStatus, and the status line that shows it. The link
// leaves its outcome here; where it is shown is the user interface's
// business (SetStatusDisplay).
#include "link/com232.h"

#include <cstring>

namespace {
void (*g_display)(const char* text) = nullptr;
}

void SetStatusDisplay(void (*display)(const char* text))
{
    g_display = display;
}

void ResetStatusLine()
{
    g_display = nullptr;
}

void SetStatusText(const char* text)
{
    std::strncpy(szStatus, text, sizeof szStatus - 1);
    szStatus[sizeof szStatus - 1] = '\0';
}

void ShowStatusText(const char* text)
{
    if (g_display)
        g_display(text);
}

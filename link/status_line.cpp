// The status text: szStatus, and the status line that shows it. The link
// leaves its outcome here; where it is shown is the user interface's
// business (SetStatusDisplay).
#include "link/status_line.h"
#include "link/line.h"

#include <cstring>

namespace {
struct StatusLine {
    void (*display)(const char* text) = nullptr; // where the texts are shown
} g_statusLine;
} // namespace

void SetStatusDisplay(void (*display)(const char* text))
{
    g_statusLine.display = display;
}

void ResetStatusLine()
{
    g_statusLine = StatusLine{};
}

void SetStatusText(const char* text)
{
    std::strncpy(szStatus, text, sizeof szStatus - 1);
    szStatus[sizeof szStatus - 1] = '\0';
}

void ShowStatusText(const char* text)
{
    if (g_statusLine.display)
        g_statusLine.display(text);
}

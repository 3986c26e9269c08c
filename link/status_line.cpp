// The status line: szStatus and PANEL_STATUS.
#include "app/KARVOZuvodE302.h"
#include "link/com232.h"

#include <cstring>

char szStatus[kStatusBytes];

void SetStatusText(const char* text)
{
    std::strncpy(szStatus, text, sizeof szStatus - 1);
    szStatus[sizeof szStatus - 1] = '\0';
}

void ShowStatus()
{
    SetCtrlVal(pHandle, PANEL_STATUS, szStatus);
}

void ShowStatusText(const char* text)
{
    SetCtrlVal(pHandle, PANEL_STATUS, text);
}

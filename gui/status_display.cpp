/*
 * Passes the caller's text unchanged to the main panel's status control.
 */
#include "gui/status_display.h"
#include "gui/panels.h"
#include "platform/ui.h"

void ShowOnStatusLine(const char* text)
{
    SetCtrlVal(pHandle, PANEL_STATUS, text);
}

// The port selector on the main panel.
#include "gui/port_list.h"
#include "gui/panels.h"
#include "link/line.h"
#include "platform/serial.h"
#include "platform/ui.h"

#include <cstdio>

void FillPortRing()
{
    // Emptied first, so that a repeated call does not list the ports twice.
    ClearListCtrl(pHandle, PANEL_DROPDCOM);
    for (const PortEntry& entry : ComPortTable()) {
        char label[160];
        if (entry.description.empty())
            std::snprintf(label, sizeof label, "%d: %s", entry.number, entry.device.c_str());
        else
            std::snprintf(label, sizeof label, "%d: %s (%s)", entry.number, entry.device.c_str(),
                          entry.description.c_str());
        InsertListItem(pHandle, PANEL_DROPDCOM, -1, label, entry.number);
    }
    // Selects by value, not by position: each item carries its port number, so the list must be
    // filled before this call.
    SetCtrlVal(pHandle, PANEL_DROPDCOM, com);
}

/*
 * Holds the panel handles and program texts that all screens share.
 */
#include "gui/panels.h"

Panels g_panels;
ProgramName g_programName;

void ForgetPanels()
{
    // Assigned in place, so references such as pHandle stay valid and read 0; the folder behind
    // proj_dir is emptied too.
    g_panels = Panels{};
}

void ResetProgramName()
{
    g_programName = ProgramName{};
}

// Edits are noted from the operator's value changes, which the platform
// reports for every control, with or without a callback.
#include "gui/unsent_edits.h"
#include "gui/panels.h"
#include "platform/value_changes.h"

namespace {

bool g_edited = false;

bool isParameterControl(int panel, int control)
{
    if (panel == pPara1 || panel == pPara2)
        return true;
    if (panel == pHandle)
        return control == PANEL_NEDITEDGELEFT || control == PANEL_NEDITEDGERIGHT;
    return panel == pCalib && (control == CALIB_SLOPE || control == CALIB_OFFSET);
}

void noteChange(int panel, int control)
{
    if (isParameterControl(panel, control))
        g_edited = true;
}

} // namespace

void TrackUnsentEdits()
{
    SetValueChangeHandler(noteChange);
}

bool HasUnsentEdits()
{
    return g_edited;
}

void ForgetUnsentEdits()
{
    g_edited = false;
}

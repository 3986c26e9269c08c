// What the parameter controls do at once: help pop-ups on a right click, the
// millimetre tolerances, the dimming and visibility that follow a mode, the
// limits of the evaluation edges, and the page switching.
#include "app/parameter_controls.h"
#include "gui/calibration_scale.h"
#include "gui/panel_values.h"
#include "gui/panels.h"
#include "link/record.h"
#include "link/sensor_identity.h"
#include "platform/ui.h"
#include "popup/help_popups.h"

namespace {

// A ring whose only immediate action is its help pop-up.
int helpOnly(int control, int event)
{
    if (event == EVENT_RIGHT_CLICK)
        ToggleParameterHelp(control);
    return 0;
}

// A mode ring with a help pop-up: the chosen mode, on commit, goes to `apply`.
int modeRing(int panel, int control, int event, void (*apply)(int mode))
{
    if (event == EVENT_RIGHT_CLICK)
        return helpOnly(control, event);
    if (event == EVENT_COMMIT) {
        int mode = 0;
        GetCtrlVal(panel, control, &mode);
        apply(mode);
    }
    return 0;
}

// Tolerance in pixels shown in millimetres beside it.
int tolerance(int panel, int control, int event, int display)
{
    if (event == EVENT_RIGHT_CLICK) {
        ToggleParameterHelp(control);
    } else if (event == EVENT_VAL_CHANGED) {
        unsigned short pixels = 0;
        GetCtrlVal(panel, control, &pixels);
        SetCtrlVal(pHandle, display, PixelsToMillimetres(pixels));
    }
    return 0;
}

// Shows `page` and hides the other two.
void showPage(int page)
{
    for (int p : {pPara1, pPara2, pCalib})
        if (p != page)
            HidePanel(p);
    DisplayPanel(page);
}

// A page button: the other two go off on the press, the page shows on commit.
// The button of the page shown stays lit, also when it was pressed while lit,
// so that the lit button always names the page on show.
int pageButton(int event, int page, int own)
{
    if (event == EVENT_LEFT_CLICK) {
        for (int button : {PANEL_TOGGBTN_PARA1, PANEL_TOGGBTN_PARA2, PANEL_TOGGBTN_CALIB})
            if (button != own)
                SetCtrlVal(pHandle, button, 0);
    } else if (event == EVENT_COMMIT) {
        SetCtrlVal(pHandle, own, 1);
        showPage(page);
    }
    return 0;
}

} // namespace

// The operator's own choice ends a calibration's stand-in: the next send
// takes what the field shows.
int CC_DROPevalmode(int, int control, int event, void*, int, int)
{
    if (event == EVENT_COMMIT)
        TakeOperatorsEvalMode();
    return helpOnly(control, event);
}

int CC_DROPtrigmode(int, int control, int event, void*, int, int)
{
    return helpOnly(control, event);
}

int CC_DROPpolarity(int, int control, int event, void*, int, int)
{
    return helpOnly(control, event);
}

int CC_DROPaverage(int, int control, int event, void*, int, int)
{
    return helpOnly(control, event);
}

// Hardware modes 1 and 3 take the tolerance from the sensor's potentiometer:
// the tolerance inputs are dimmed then.
int CC_DROPhardware(int panel, int control, int event, void*, int, int)
{
    return modeRing(panel, control, event, ApplyHardwareMode);
}

// Analog modes above 1 have a value, a maximum and a minimum to show.
int CC_DROPanamode(int panel, int control, int event, void*, int, int)
{
    return modeRing(panel, control, event, ApplyAnalogMode);
}

int CC_NEDITTolUP(int panel, int control, int event, void*, int, int)
{
    return tolerance(panel, control, event, PANEL_TOLUP);
}

int CC_NEDITTolLO(int panel, int control, int event, void*, int, int)
{
    return tolerance(panel, control, event, PANEL_TOLLO);
}

// The left edge stays within pixB .. pixE - 1; a limited value also goes
// into the record.
int CC_NEDITEdgeLeft(int panel, int control, int event, void*, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    unsigned short v = 0;
    GetCtrlVal(panel, control, &v);
    if (v < pixB) {
        v = pixB;
        parameter[kRecLeftEdge] = v;
    }
    if (v > pixE) {
        v = (unsigned short)(pixE - 1);
        parameter[kRecLeftEdge] = v;
    }
    SetCtrlVal(panel, control, v);
    return 0;
}

// The right edge stays within pixB + 1 .. pixE.
int CC_NEDITEdgeRight(int panel, int control, int event, void*, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    unsigned short v = 0;
    GetCtrlVal(panel, control, &v);
    if (v > pixE) {
        v = pixE;
        parameter[kRecRightEdge] = v;
    }
    if (v < pixB) {
        v = (unsigned short)(pixB + 1);
        parameter[kRecRightEdge] = v;
    }
    SetCtrlVal(panel, control, v);
    return 0;
}

int CC_TOGGBTN_Para1(int, int control, int event, void*, int, int)
{
    return pageButton(event, pPara1, control);
}

int CC_TOGGBTN_Para2(int, int control, int event, void*, int, int)
{
    return pageButton(event, pPara2, control);
}

int CC_TOGGBTN_Calib(int, int control, int event, void*, int, int)
{
    return pageButton(event, pCalib, control);
}

// The help boxes PANEL_HELPTEXT1 (seven PARA1 controls) and PANEL_HELPTEXT2
// (averaging only) live on the main panel, so their place is the page's place
// plus the control's place on the page.
#include "popup/help_popups.h"
#include "gui/panels.h"
#include "platform/ui.h"

namespace {

constexpr int kGapRight = 20; // box starts this far right of the control
constexpr int kRaise = 10;    // box top this far above the control's top

struct HelpEntry {
    int control;
    int box;
    const char* text;
};

const HelpEntry kHelp[] = {
    {PARA1_DROPEVALMODE, PANEL_HELPTEXT1,
     "EVALUATION-MODE:\nDrop-down element to select an\nevaluation mode at the sensor."},
    {PARA1_NEDITTOLUP, PANEL_HELPTEXT1,
     "TOLERANCE-HIGH:\nNumerical input field to preset the upper\ntolerance limit in [pixel] at "
     "the sensor."},
    {PARA1_NEDITTOLLO, PANEL_HELPTEXT1,
     "TOLERANCE-LOW:\nNumerical input field to preset the lower\ntolerance limit in [pixel] at "
     "the sensor."},
    {PARA1_DROPHARDWARE, PANEL_HELPTEXT1,
     "HARDWARE OPERATION-MODE:\nDrop-down element to enable or disable\nharware components e.g. "
     "the button or\npotentiometer at the sensor-housing."},
    {PARA1_DROPTRIGMODE, PANEL_HELPTEXT1,
     "TRIGGER-MODE:\nSelect a trigg.-mode at the sensor.\nFor external trigger mode "
     "IN0=Pin3[grn]\nof 8-pole. fem. plc-connector is used !"},
    {PARA1_DROPPOLARITY, PANEL_HELPTEXT1,
     "POLARITY:\nDrop-down element to change the polarity\n(0V,+24VDC) of the digital outputs "
     "OUT0,\nOUT1 and OUT2 at the sensor."},
    {PARA1_DROPAVERAGE, PANEL_HELPTEXT2,
     "AVERAGE:\nNumber of CCD-scans which are stored\nin a ring-buffer. On every main-loop\n-cycle "
     "a mean-value is calculated\nfrom the ring-buffer.\nThe switching frequency is not "
     "reduced!\nAveraging affects the analog output\nvoltage (smoothing)."},
    {PARA1_DROPANAMODE, PANEL_HELPTEXT1,
     "ANALOG-OUT:\nDrop-down element to preset the mode\nof the analog output. The "
     "analog-output\nis connected to /pin8/red/8-pole socket."},
};

const HelpEntry* helpFor(int control)
{
    for (const HelpEntry& entry : kHelp)
        if (entry.control == control)
            return &entry;
    return nullptr;
}

} // namespace

const char* ParameterHelpText(int control)
{
    const HelpEntry* entry = helpFor(control);
    return entry ? entry->text : nullptr;
}

namespace {

// Any click on a box closes it.
int hideOnClick(int panel, int control, int event)
{
    if (event == EVENT_LEFT_CLICK || event == EVENT_RIGHT_CLICK)
        SetCtrlAttribute(panel, control, ATTR_VISIBLE, 0);
    return 0;
}

} // namespace

void ToggleParameterHelp(int control)
{
    const HelpEntry* entry = helpFor(control);
    if (!entry)
        return;
    int pageLeft = 0, pageTop = 0;
    GetPanelAttribute(pPara1, ATTR_LEFT, &pageLeft);
    GetPanelAttribute(pPara1, ATTR_TOP, &pageTop);
    int top = 0, left = 0, height = 0, width = 0;
    GetCtrlBoundingRect(pPara1, control, &top, &left, &height, &width);

    SetCtrlAttribute(pHandle, entry->box, ATTR_LEFT, pageLeft + left + width + kGapRight);
    SetCtrlAttribute(pHandle, entry->box, ATTR_TOP, pageTop + top - kRaise);
    int visible = 0;
    GetCtrlAttribute(pHandle, entry->box, ATTR_VISIBLE, &visible);
    SetCtrlAttribute(pHandle, entry->box, ATTR_VISIBLE, visible ? 0 : 1);
    SetCtrlVal(pHandle, entry->box, entry->text);
}

int CC_HelpText1(int panel, int control, int event, void*, int, int)
{
    return hideOnClick(panel, control, event);
}

int CC_HelpText2(int panel, int control, int event, void*, int, int)
{
    return hideOnClick(panel, control, event);
}

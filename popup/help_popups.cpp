// The help boxes PANEL_HELPTEXT1 (seven PARA1 controls) and PANEL_HELPTEXT2
// (averaging only) live on the main panel, so their place is the page's place
// plus the control's place on the page. Each control's box and text are in its
// parameter row.
#include "popup/help_popups.h"
#include "gui/panels.h"
#include "gui/parameter_table.h"
#include "platform/ui.h"

namespace {

constexpr int kGapRight = 20; // box starts this far right of the control
constexpr int kRaise = 10;    // box top this far above the control's top

// The row of a control with help; nullptr for any other control.
const ParameterRow* helpFor(int control)
{
    const ParameterRow* row = ParameterRowOfControl(control);
    return row && row->help ? row : nullptr;
}

} // namespace

const char* ParameterHelpText(int control)
{
    const ParameterRow* row = helpFor(control);
    return row ? row->help : nullptr;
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
    const ParameterRow* row = helpFor(control);
    if (!row)
        return;
    const int page = ParameterPanel(*row);
    int pageLeft = 0, pageTop = 0;
    GetPanelAttribute(page, ATTR_LEFT, &pageLeft);
    GetPanelAttribute(page, ATTR_TOP, &pageTop);
    int top = 0, left = 0, height = 0, width = 0;
    GetCtrlBoundingRect(page, control, &top, &left, &height, &width);

    SetCtrlAttribute(pHandle, row->helpBox, ATTR_LEFT, pageLeft + left + width + kGapRight);
    SetCtrlAttribute(pHandle, row->helpBox, ATTR_TOP, pageTop + top - kRaise);
    int visible = 0;
    GetCtrlAttribute(pHandle, row->helpBox, ATTR_VISIBLE, &visible);
    SetCtrlAttribute(pHandle, row->helpBox, ATTR_VISIBLE, visible ? 0 : 1);
    SetCtrlVal(pHandle, row->helpBox, row->help);
}

int CC_HelpText1(int panel, int control, int event, void*, int, int)
{
    return hideOnClick(panel, control, event);
}

int CC_HelpText2(int panel, int control, int event, void*, int, int)
{
    return hideOnClick(panel, control, event);
}

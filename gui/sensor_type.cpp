// What each sensor type shows on the pages, from the row of its type.
#include "gui/sensor_type.h"
#include "gui/panels.h"
#include "link/sensor_identity.h"
#include "link/sensor_types.h"
#include "platform/ui.h"

void ApplySensorType()
{
    // The x axis keeps the line length as received, even when the video
    // positions fell back to 1024.
    SetAxisScalingMode(pHandle, PANEL_GRAPHVIDEO, VAL_XAXIS, VAL_MANUAL, 1.0, ccdvirtpixelReceived);
    const SensorTypeRow& row = ConnectedSensorType();
    if (row.description[0])
        for (int i = 0; i < 4; ++i)
            ReplaceTextBoxLine(pCalib, CALIB_HWINFO, i, row.description[i]);
    if (row.switchOn) {
        SetCtrlAttribute(pPara2, PARA2_MODESWITCH, ATTR_ON_TEXT, row.switchOn);
        SetCtrlAttribute(pPara2, PARA2_MODESWITCH, ATTR_OFF_TEXT, row.switchOff);
    }
    if (row.stripChartToMaxPixel)
        SetAxisScalingMode(pHandle, PANEL_STRIPCHART, VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, ccdmaxpixel);
}

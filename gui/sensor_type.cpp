// The table of sensor types and what each shows on the pages.
#include "gui/sensor_type.h"
#include "gui/panels.h"
#include "link/sensor_identity.h"
#include "platform/ui.h"

namespace {

void describe(const char* l0, const char* l1, const char* l2, const char* l3)
{
    const char* lines[4] = {l0, l1, l2, l3};
    for (int i = 0; i < 4; ++i)
        ReplaceTextBoxLine(pCalib, CALIB_HWINFO, i, lines[i]);
}

void switchLabels(const char* on, const char* off)
{
    SetCtrlAttribute(pPara2, PARA2_MODESWITCH, ATTR_ON_TEXT, on);
    SetCtrlAttribute(pPara2, PARA2_MODESWITCH, ATTR_OFF_TEXT, off);
}

void edgeLimits(unsigned short first, unsigned short last)
{
    pixB = first;
    pixE = last;
}

void adcFullScaleFromSensor()
{
    ADCMAX = adcmax == 256 ? 256 : 1024;
}

void stripChartToMaxPixel()
{
    SetAxisScalingMode(pHandle, PANEL_STRIPCHART, VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, ccdmaxpixel);
}

// The settings that depend on the sensor type.
void applyTypeSettings()
{
    const char* gainOn = "HI-CCD-GAIN";
    const char* gainOff = "LO-CCD-GAIN";
    const char* adcOn = "ADC-CONVERSION";
    const char* digOff = "DIG-COMPARATION";
    switch (ccdtype) {
    case 1:
        if (ccdresolution == 20)
            describe("CCD-Sensor: 1024 pixel;", "4096 subpixel", "8.0mm working range;",
                     "+/- 2\xC2\xB5m resolution");
        else
            describe("CCD-Sensor: 1024 pixel;", "2048 subpixel;", "8.0mm working range;",
                     "+/- 4\xC2\xB5m resolution");
        switchLabels(gainOn, gainOff);
        edgeLimits(1, ccdvirtpixel);
        adcFullScaleFromSensor();
        break;
    case 2:
        if (ccdresolution == 350)
            describe("CCD-Sensor: 1024 pixel;", "2048 subpixel;", "opt.-lense, 35mm working range",
                     "+/- 17.5\xC2\xB5m resolution");
        else if (ccdresolution == 250)
            describe("CCD-Sensor: 1024 pixel; 25\xC2\xB5m pixel-pitch;", "2048 subpixel;",
                     "25.6mm working range", "+/- 12.5\xC2\xB5m resolution");
        else
            break;
        switchLabels(gainOn, gainOff);
        edgeLimits(1, ccdvirtpixel);
        adcFullScaleFromSensor();
        break;
    case 3:
        switchLabels(gainOn, gainOff);
        edgeLimits(1, 1024);
        stripChartToMaxPixel();
        break;
    case 4:
        edgeLimits(1, 512);
        stripChartToMaxPixel();
        break;
    case 101:
        switchLabels(adcOn, digOff);
        edgeLimits(1, 256);
        break;
    case 102:
        if (softversion == 220)
            switchLabels("ADC-CNV", digOff);
        edgeLimits(1, 768);
        break;
    case 103:
        switchLabels(adcOn, digOff);
        edgeLimits(1, ccdpixE);
        break;
    case 104:
        switchLabels(adcOn, digOff);
        edgeLimits(1, 1536);
        break;
    default:
        switchLabels(adcOn, digOff);
        edgeLimits(1, 1024);
        break;
    }
}

} // namespace

void ApplySensorType()
{
    // The x axis keeps the line length as received, even when the video
    // positions fell back to 1024.
    SetAxisScalingMode(pHandle, PANEL_GRAPHVIDEO, VAL_XAXIS, VAL_MANUAL, 1.0, ccdvirtpixelReceived);
    applyTypeSettings();
}

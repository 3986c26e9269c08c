// The record on the pages and back. SetPanelValues repairs out-of-range words
// in the record itself, then shows it with the dimming, visibility and
// drawings that depend on it; GetPanelValues takes the controls back.
#include "gui/panel_values.h"
#include "app/KARVOZuvodE302.h"
#include "gui/calibration_scale.h"
#include "gui/threshold_lines.h"
#include "gui/video_curve.h"
#include "link/com232.h"
#include "platform/ui.h"

namespace {

constexpr unsigned short kMaxDynPower = 1000;
constexpr unsigned short kDynPowerRepair = 500;
constexpr unsigned short kMaxThreshold = 950;
constexpr unsigned short kMinThreshold = 10;
constexpr unsigned short kMaxAveraging = 1024;

void repairAbove(unsigned short& word, unsigned short limit, unsigned short repair)
{
    if (word > limit)
        word = repair;
}

// Out-of-range words of the record are replaced, in this order.
void repairRecord()
{
    repairAbove(parameter[3], kMaxDynPower, kDynPowerRepair);
    repairAbove(parameter[4], kMaxThreshold, kMaxThreshold);
    if (parameter[4] < kMinThreshold)
        parameter[4] = kMinThreshold;
    repairAbove(parameter[5], 1, 1);
    repairAbove(parameter[16], 4, 0);
    repairAbove(parameter[12], 1, 1);
    repairAbove(parameter[6], 3, 0);
    repairAbove(parameter[15], 2, 0);
    if (parameter[7] > ccdvirtpixel)
        parameter[7] = 1;
    if (parameter[7] < 1)
        parameter[7] = 1;
    if (parameter[8] > ccdvirtpixel)
        parameter[8] = ccdvirtpixel;
    if (parameter[8] == 0)
        parameter[8] = ccdvirtpixel;
    repairAbove(parameter[14], 3, 3);
    repairAbove(parameter[13], kMaxAveraging, kMaxAveraging);
    if (StoredSlope() > kMaxStoredSlope)
        SetStoredSlope((unsigned)SLOPEx1024);
    if (StoredOffset() > kMaxStoredOffset)
        SetStoredOffset((unsigned)YOFFSET);
}

} // namespace

void ApplyHardwareMode(int hardwareMode)
{
    const int sensorTolerance = (hardwareMode == 1 || hardwareMode == 3) ? 1 : 0;
    SetCtrlAttribute(pPara1, PARA1_NEDITTOLUP, ATTR_DIMMED, sensorTolerance);
    SetCtrlAttribute(pPara1, PARA1_NEDITTOLLO, ATTR_DIMMED, sensorTolerance);
}

void ApplyAnalogMode(int analogMode)
{
    const int shown = analogMode > 1 ? 1 : 0;
    for (int display : {PANEL_ANAVALUE, PANEL_ANAMAX, PANEL_ANAMIN, PANEL_ANADECO})
        SetCtrlAttribute(pHandle, display, ATTR_VISIBLE, shown);
}

void DimThresholdButtons(int dimmed)
{
    SetCtrlAttribute(pPara2, PARA2_THDBUTTON2, ATTR_DIMMED, dimmed);
    SetCtrlAttribute(pPara2, PARA2_THDBUTTON1, ATTR_DIMMED, dimmed);
}

void ShowStoredCalibration()
{
    const float slope = float(double(StoredSlope()) / SlopeScale());
    const float offset = float(int(StoredOffset()) - YOFFSET);
    // The slope field reaches as far as a stored slope can, on this sensor's
    // scale, so that showing a slope never cuts it.
    SetCtrlAttribute(pCalib, CALIB_SLOPE, ATTR_MAX_VALUE, double(kMaxStoredSlope) / SlopeScale());
    SetCtrlVal(pCalib, CALIB_SLOPE, double(slope));
    SetCtrlVal(pCalib, CALIB_OFFSET, double(offset));
}

void DimThresholdButtonsByMode()
{
    DimThresholdButtons(ThresholdMode() == 0 ? 1 : 0);
}

void SetPanelValues()
{
    repairRecord();

    SetCtrlVal(pHandle, PANEL_NEDITEDGELEFT, parameter[7]);
    SetCtrlVal(pHandle, PANEL_NEDITEDGERIGHT, parameter[8]);
    SetCtrlVal(pPara1, PARA1_DROPEVALMODE, parameter[6]);
    SetCtrlVal(pPara1, PARA1_NEDITTOLUP, parameter[10]);
    SetCtrlVal(pPara1, PARA1_NEDITTOLLO, parameter[11]);
    SetCtrlVal(pPara1, PARA1_DROPTRIGMODE, parameter[15]);
    SetCtrlVal(pPara1, PARA1_DROPHARDWARE, parameter[14]);
    SetCtrlVal(pPara1, PARA1_DROPPOLARITY, parameter[12]);
    SetCtrlVal(pPara1, PARA1_DROPAVERAGE, parameter[13]);
    SetCtrlVal(pPara1, PARA1_DROPANAMODE, parameter[16]);
    SetCtrlVal(pPara2, PARA2_DYNPOW, parameter[3]);
    SetCtrlVal(pPara2, PARA2_SETPOINT, parameter[9]);
    SetCtrlVal(pPara2, PARA2_DROPVTHDMODE, parameter[5]);
    ShowStoredCalibration();
    SetCtrlVal(pPara2, PARA2_MODESWITCH, parameter[17]);

    if (parameter[5] == 0) {
        SetCtrlVal(pPara2, PARA2_SLIDEVIDEOTHRESHOLD, parameter[4]);
        DimThresholdButtons(1);
        FillStaticThreshold(parameter[kRecStaticThreshold]);
        PlotVIDEOCurve(adcbuf, thdArray, xArray);
    } else {
        SetCtrlVal(pPara2, PARA2_SLIDEVIDEOTHRESHOLD, parameter[18]);
        DimThresholdButtons(0);
        PlotVIDEOCurve(adcbuf, thdArrayEE, xArray);
    }

    ApplyHardwareMode(parameter[14]);
    ApplyAnalogMode(parameter[16]);

    SetAxisScalingMode(pHandle, PANEL_GRAPHBAR, VAL_XAXIS, VAL_MANUAL, 1.0, ccdvirtpixel);
    SetGraphCursor(pHandle, PANEL_GRAPHBAR, 2, parameter[7], 0.75);
    SetGraphCursor(pHandle, PANEL_GRAPHBAR, 3, parameter[8], 0.75);
    const int grey = 0xA0A0A0;
    PlotRectangle(pHandle, PANEL_GRAPHBAR, 0.0, 0.0, ccdvirtpixel, 1.0, grey, grey);
    const int setpoint = parameter[9];
    PlotRectangle(pHandle, PANEL_GRAPHBAR, setpoint - int(tol), 0.0, setpoint + int(tol), 0.25,
                  VAL_GREEN, VAL_GREEN);
}

void GetPanelValues()
{
    GetCtrlVal(pHandle, PANEL_NEDITEDGELEFT, &parameter[7]);
    GetCtrlVal(pHandle, PANEL_NEDITEDGERIGHT, &parameter[8]);
    GetCtrlVal(pPara1, PARA1_DROPEVALMODE, &parameter[6]);
    GetCtrlVal(pPara1, PARA1_NEDITTOLUP, &parameter[10]);
    GetCtrlVal(pPara1, PARA1_NEDITTOLLO, &parameter[11]);
    GetCtrlVal(pPara1, PARA1_DROPTRIGMODE, &parameter[15]);
    GetCtrlVal(pPara1, PARA1_DROPHARDWARE, &parameter[14]);
    GetCtrlVal(pPara1, PARA1_DROPPOLARITY, &parameter[12]);
    GetCtrlVal(pPara1, PARA1_DROPAVERAGE, &parameter[13]);
    GetCtrlVal(pPara1, PARA1_DROPANAMODE, &parameter[16]);
    GetCtrlVal(pPara2, PARA2_DYNPOW, &parameter[3]);
    GetCtrlVal(pPara2, PARA2_MODESWITCH, &parameter[17]);
    GetCtrlVal(pPara2, PARA2_SETPOINT, &parameter[9]);
    GetCtrlVal(pPara2, PARA2_DROPVTHDMODE, &parameter[5]);

    unsigned short slider = 0;
    GetCtrlVal(pPara2, PARA2_SLIDEVIDEOTHRESHOLD, &slider);
    if (parameter[5] == 0)
        parameter[4] = slider;
    else
        parameter[18] = slider;

    float slope = 0.0f;
    float offset = 0.0f;
    GetCtrlVal(pCalib, CALIB_SLOPE, &slope);
    GetCtrlVal(pCalib, CALIB_OFFSET, &offset);
    SetStoredSlope((unsigned int)(SlopeScale() * double(slope)));
    SetStoredOffset((unsigned int)(double(YOFFSET) + double(offset)));

    FillStaticThreshold(parameter[kRecStaticThreshold]);
}

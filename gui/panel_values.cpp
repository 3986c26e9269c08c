// The record on the pages and back. SetPanelValues repairs out-of-range words
// in the record itself, then shows it with the dimming, visibility and
// drawings that depend on it; GetPanelValues takes the controls back.
#include "gui/panel_values.h"
#include "gui/panels.h"
#include "gui/calibration_scale.h"
#include "gui/threshold_lines.h"
#include "gui/video_curve.h"
#include "link/live_frame.h"
#include "link/record.h"
#include "link/sensor_identity.h"
#include "link/video_arrays.h"
#include "platform/ui.h"

#include <algorithm>

namespace {

constexpr unsigned short kMaxDynPower = 1000;
constexpr unsigned short kDynPowerRepair = 500;
constexpr unsigned short kMaxThreshold = 950;
constexpr unsigned short kMinThreshold = 10;
constexpr unsigned short kMaxAveraging = 1024;

// The range each word has on the pages, and what replaces a word outside
// it. kLine stands for the sensor's line length (ccdvirtpixel).
constexpr unsigned kLine = 0x10000;
struct WordRange {
    int word;
    unsigned low, high;
    unsigned belowTo, aboveTo;
};
// Checked in this order; the stored slope and offset follow.
// clang-format off
const WordRange kRanges[] = {
    {kRecDynPower,        0,             kMaxDynPower,  0,             kDynPowerRepair},
    {kRecStaticThreshold, kMinThreshold, kMaxThreshold, kMinThreshold, kMaxThreshold},
    {kRecThresholdMode,   0,             1,             0,             1},
    {kRecAnalogMode,      0,             4,             0,             0},
    {kRecPolarity,        0,             1,             0,             1},
    {kRecEvalMode,        0,             3,             0,             0},
    {kRecTriggerMode,     0,             2,             0,             0},
    {kRecLeftEdge,        1,             kLine,         1,             1},
    {kRecRightEdge,       1,             kLine,         kLine,         kLine},
    {kRecHardwareMode,    0,             3,             0,             3},
    {kRecAveraging,       0,             kMaxAveraging, 0,             kMaxAveraging},
};
// clang-format on

unsigned resolved(unsigned limit)
{
    return limit == kLine ? ccdvirtpixel : limit;
}

// Where a record word stands in the parameter file (0-29).
int fileWordOf(int recordWord)
{
    return recordWord < kRecUnused ? recordWord - kRecDynPower : recordWord - kRecDynPower - 1;
}

// Out-of-range words of the record are replaced, in the table's order.
void repairRecord()
{
    for (const WordRange& r : kRanges) {
        unsigned short& word = parameter[r.word];
        if (word < r.low)
            word = (unsigned short)resolved(r.belowTo);
        else if (word > resolved(r.high))
            word = (unsigned short)resolved(r.aboveTo);
    }
    RepairStoredCalibration();
}

} // namespace

std::vector<OutOfRangeWord> OutOfRangeWords()
{
    std::vector<OutOfRangeWord> found;
    for (const WordRange& r : kRanges) {
        const unsigned word = parameter[r.word];
        const unsigned high = resolved(r.high);
        if (word < r.low || word > high)
            found.push_back({fileWordOf(r.word), word, r.low, high,
                             resolved(word < r.low ? r.belowTo : r.aboveTo)});
    }
    if (StoredSlope() > kMaxStoredSlope)
        found.push_back(
            {fileWordOf(kRecSlopeLow), StoredSlope(), 0, kMaxStoredSlope, (unsigned)SLOPEx1024});
    if (StoredOffset() > kMaxStoredOffset)
        found.push_back(
            {fileWordOf(kRecOffsetLow), StoredOffset(), 0, kMaxStoredOffset, (unsigned)YOFFSET});
    std::sort(found.begin(), found.end(), [](const OutOfRangeWord& a, const OutOfRangeWord& b) {
        return a.fileWord < b.fileWord;
    });
    return found;
}

void RepairStoredCalibration()
{
    if (StoredSlope() > kMaxStoredSlope)
        SetStoredSlope((unsigned)SLOPEx1024);
    if (StoredOffset() > kMaxStoredOffset)
        SetStoredOffset((unsigned)YOFFSET);
}

namespace {
struct PagesShown {
    int evalModeStandIn = 0;
} g_pagesShown;
} // namespace

int& evalModeStandIn = g_pagesShown.evalModeStandIn;

void ResetPanelValues()
{
    g_pagesShown = PagesShown{};
}

void ShowEvalModeStandIn(unsigned short mode)
{
    evalModeStandIn = 1;
    SetCtrlVal(pPara1, PARA1_DROPEVALMODE, mode);
}

void EndEvalModeStandIn()
{
    if (!evalModeStandIn)
        return;
    evalModeStandIn = 0;
    SetCtrlVal(pPara1, PARA1_DROPEVALMODE, parameter[kRecEvalMode]);
}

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

    SetCtrlVal(pHandle, PANEL_NEDITEDGELEFT, parameter[kRecLeftEdge]);
    SetCtrlVal(pHandle, PANEL_NEDITEDGERIGHT, parameter[kRecRightEdge]);
    SetCtrlVal(pPara1, PARA1_DROPEVALMODE, parameter[kRecEvalMode]);
    evalModeStandIn = 0;
    SetCtrlVal(pPara1, PARA1_NEDITTOLUP, parameter[kRecTolUp]);
    SetCtrlVal(pPara1, PARA1_NEDITTOLLO, parameter[kRecTolLo]);
    SetCtrlVal(pPara1, PARA1_DROPTRIGMODE, parameter[kRecTriggerMode]);
    SetCtrlVal(pPara1, PARA1_DROPHARDWARE, parameter[kRecHardwareMode]);
    SetCtrlVal(pPara1, PARA1_DROPPOLARITY, parameter[kRecPolarity]);
    SetCtrlVal(pPara1, PARA1_DROPAVERAGE, parameter[kRecAveraging]);
    SetCtrlVal(pPara1, PARA1_DROPANAMODE, parameter[kRecAnalogMode]);
    SetCtrlVal(pPara2, PARA2_DYNPOW, parameter[kRecDynPower]);
    SetCtrlVal(pPara2, PARA2_SETPOINT, parameter[kRecSetpoint]);
    SetCtrlVal(pPara2, PARA2_DROPVTHDMODE, parameter[kRecThresholdMode]);
    ShowStoredCalibration();
    SetCtrlVal(pPara2, PARA2_MODESWITCH, parameter[kRecModeSwitch]);

    if (parameter[kRecThresholdMode] == 0) {
        SetCtrlVal(pPara2, PARA2_SLIDEVIDEOTHRESHOLD, parameter[kRecStaticThreshold]);
        DimThresholdButtons(1);
        FillStaticThreshold(parameter[kRecStaticThreshold]);
        PlotVIDEOCurve(adcbuf, thdArray, xArray);
    } else {
        SetCtrlVal(pPara2, PARA2_SLIDEVIDEOTHRESHOLD, parameter[kRecDynThreshold]);
        DimThresholdButtons(0);
        PlotVIDEOCurve(adcbuf, thdArrayEE, xArray);
    }

    ApplyHardwareMode(parameter[kRecHardwareMode]);
    ApplyAnalogMode(parameter[kRecAnalogMode]);

    SetAxisScalingMode(pHandle, PANEL_GRAPHBAR, VAL_XAXIS, VAL_MANUAL, 1.0, ccdvirtpixel);
    SetGraphCursor(pHandle, PANEL_GRAPHBAR, 2, parameter[kRecLeftEdge], 0.75);
    SetGraphCursor(pHandle, PANEL_GRAPHBAR, 3, parameter[kRecRightEdge], 0.75);
    const int grey = 0xA0A0A0;
    PlotRectangle(pHandle, PANEL_GRAPHBAR, 0.0, 0.0, ccdvirtpixel, 1.0, grey, grey);
    const int setpoint = parameter[kRecSetpoint];
    PlotRectangle(pHandle, PANEL_GRAPHBAR, setpoint - int(tol), 0.0, setpoint + int(tol), 0.25,
                  VAL_GREEN, VAL_GREEN);
}

void GetPanelValues()
{
    GetCtrlVal(pHandle, PANEL_NEDITEDGELEFT, &parameter[kRecLeftEdge]);
    GetCtrlVal(pHandle, PANEL_NEDITEDGERIGHT, &parameter[kRecRightEdge]);
    if (!evalModeStandIn)
        GetCtrlVal(pPara1, PARA1_DROPEVALMODE, &parameter[kRecEvalMode]);
    GetCtrlVal(pPara1, PARA1_NEDITTOLUP, &parameter[kRecTolUp]);
    GetCtrlVal(pPara1, PARA1_NEDITTOLLO, &parameter[kRecTolLo]);
    GetCtrlVal(pPara1, PARA1_DROPTRIGMODE, &parameter[kRecTriggerMode]);
    GetCtrlVal(pPara1, PARA1_DROPHARDWARE, &parameter[kRecHardwareMode]);
    GetCtrlVal(pPara1, PARA1_DROPPOLARITY, &parameter[kRecPolarity]);
    GetCtrlVal(pPara1, PARA1_DROPAVERAGE, &parameter[kRecAveraging]);
    GetCtrlVal(pPara1, PARA1_DROPANAMODE, &parameter[kRecAnalogMode]);
    GetCtrlVal(pPara2, PARA2_DYNPOW, &parameter[kRecDynPower]);
    GetCtrlVal(pPara2, PARA2_MODESWITCH, &parameter[kRecModeSwitch]);
    GetCtrlVal(pPara2, PARA2_SETPOINT, &parameter[kRecSetpoint]);
    GetCtrlVal(pPara2, PARA2_DROPVTHDMODE, &parameter[kRecThresholdMode]);

    unsigned short slider = 0;
    GetCtrlVal(pPara2, PARA2_SLIDEVIDEOTHRESHOLD, &slider);
    if (parameter[kRecThresholdMode] == 0)
        parameter[kRecStaticThreshold] = slider;
    else
        parameter[kRecDynThreshold] = slider;

    float slope = 0.0f;
    float offset = 0.0f;
    GetCtrlVal(pCalib, CALIB_SLOPE, &slope);
    GetCtrlVal(pCalib, CALIB_OFFSET, &offset);
    SetStoredSlope((unsigned int)(SlopeScale() * double(slope)));
    SetStoredOffset((unsigned int)(double(YOFFSET) + double(offset)));

    FillStaticThreshold(parameter[kRecStaticThreshold]);
}

// The record on the pages and back. SetPanelValues repairs out-of-range words
// in the record itself, then shows it with the dimming, visibility and
// drawings that depend on it; GetPanelValues takes the controls back.
#include "gui/panel_values.h"
#include "gui/panels.h"
#include "gui/parameter_table.h"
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

// kLineEnd is a marker, not a pixel number: it is replaced by ccdvirtpixel as it stands at the
// call, so the same row table fits sensors of different length.
unsigned resolved(unsigned limit)
{
    return limit == kLineEnd ? ccdvirtpixel : limit;
}

// Out-of-range words of the record are replaced, each by its row's range;
// the stored slope and offset follow.
void repairRecord()
{
    for (const ParameterRow& row : ParameterRows()) {
        const WordRange& r = row.range;
        unsigned short& word = parameter[row.word];
        // Both bounds are themselves valid. The replacement depends on the side that was missed:
        // belowTo under the range, aboveTo over it, and neither has to be the nearest bound.
        if (word < r.low)
            word = (unsigned short)resolved(r.belowTo);
        else if (word > resolved(r.high))
            word = (unsigned short)resolved(r.aboveTo);
    }
    RepairStoredCalibration();
}

} // namespace

// Makes the same tests as repairRecord and RepairStoredCalibration but only collects the findings.
// A change to a range test or a replacement there has to be made here too, or the report no longer
// matches what the pages show.
std::vector<OutOfRangeWord> OutOfRangeWords()
{
    std::vector<OutOfRangeWord> found;
    for (const ParameterRow& row : ParameterRows()) {
        const WordRange& r = row.range;
        const unsigned word = parameter[row.word];
        const unsigned high = resolved(r.high);
        if (word < r.low || word > high)
            found.push_back({FileWordOf(row.word), word, r.low, high,
                             resolved(word < r.low ? r.belowTo : r.aboveTo)});
    }
    if (StoredSlope() > kMaxStoredSlope)
        found.push_back(
            {FileWordOf(kRecSlopeLow), StoredSlope(), 0, kMaxStoredSlope, (unsigned)SLOPEx1024});
    if (StoredOffset() > kMaxStoredOffset)
        found.push_back(
            {FileWordOf(kRecOffsetLow), StoredOffset(), 0, kMaxStoredOffset, (unsigned)YOFFSET});
    // Rows are found in table order and the calibration pair is appended last, so sorting by file
    // word is what gives file order.
    std::sort(found.begin(), found.end(), [](const OutOfRangeWord& a, const OutOfRangeWord& b) {
        return a.fileWord < b.fileWord;
    });
    return found;
}

// Slope and offset each span two words, so they are checked as whole numbers here and not word by
// word in the row loop. The limits themselves are kept: 65534 stays, 65535 becomes SLOPEx1024.
void RepairStoredCalibration()
{
    if (StoredSlope() > kMaxStoredSlope)
        SetStoredSlope((unsigned)SLOPEx1024);
    if (StoredOffset() > kMaxStoredOffset)
        SetStoredOffset((unsigned)YOFFSET);
}

namespace {
// The flag links showing and taking: while it is 1, takeRow leaves the record's evaluation mode
// alone, so a mode shown only for a calibration cannot get into the record through GetPanelValues.
struct PagesShown {
    int evalModeStandIn = 0; // 1 while the evaluation-mode field shows a stand-in
} g_pagesShown;
} // namespace

void ResetPanelValues()
{
    g_pagesShown = PagesShown{};
}

int EvalModeStandInShown()
{
    return g_pagesShown.evalModeStandIn;
}

void TakeOperatorsEvalMode()
{
    // Only the flag changes. The field already holds the operator's choice, and the next
    // GetPanelValues copies it into the record.
    g_pagesShown.evalModeStandIn = 0;
}

void ShowEvalModeStandIn(unsigned short mode)
{
    g_pagesShown.evalModeStandIn = 1;
    SetCtrlVal(pPara1, PARA1_DROPEVALMODE, mode);
}

void EndEvalModeStandIn()
{
    // Without this test, a call after TakeOperatorsEvalMode would put the record's old mode back
    // over the operator's choice before it was taken.
    if (!g_pagesShown.evalModeStandIn)
        return;
    g_pagesShown.evalModeStandIn = 0;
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
    // These four indicators on the main panel show or hide together; modes 0 and 1 hide them.
    for (int display : {PANEL_ANAVALUE, PANEL_ANAMAX, PANEL_ANAMIN, PANEL_ANADECO})
        SetCtrlAttribute(pHandle, display, ATTR_VISIBLE, shown);
}

void DimThresholdButtons(int dimmed)
{
    SetCtrlAttribute(pPara2, PARA2_THDBUTTON2, ATTR_DIMMED, dimmed);
    SetCtrlAttribute(pPara2, PARA2_THDBUTTON1, ATTR_DIMMED, dimmed);
}

namespace {

void showSlope(int panel, int control)
{
    const float slope = float(double(StoredSlope()) / SlopeScale());
    // The slope field reaches as far as a stored slope can, on this sensor's
    // scale, so that showing a slope never cuts it.
    SetCtrlAttribute(panel, control, ATTR_MAX_VALUE, double(kMaxStoredSlope) / SlopeScale());
    // Set after the maximum above, which is about 63.998 at scale 1024 and 127.996 at scale 512; a
    // value sent first would meet the limit left from the earlier scale.
    SetCtrlVal(panel, control, double(slope));
}

void showOffset(int panel, int control)
{
    // The int cast keeps the subtraction signed, so a stored 29500 shows as -500 and does not wrap
    // to a huge number.
    const float offset = float(int(StoredOffset()) - YOFFSET);
    SetCtrlVal(panel, control, double(offset));
}

} // namespace

void ShowStoredCalibration()
{
    showSlope(pCalib, CALIB_SLOPE);
    showOffset(pCalib, CALIB_OFFSET);
}

void DimThresholdButtonsByMode()
{
    DimThresholdButtons(ThresholdMode() == 0 ? 1 : 0);
}

namespace {

// The threshold slider shows the static level in threshold mode 0 (with its
// flat curve), else the dynamic level over the stored curve.
void showThreshold(const ParameterRow& row, int panel)
{
    // One slider stands for two words of the record, the row's word in mode 0 and secondWord in
    // the other modes. takeRow picks by the same rule, so the two have to change together.
    if (parameter[kRecThresholdMode] == 0) {
        SetCtrlVal(panel, row.control, parameter[row.word]);
        DimThresholdButtons(1);
        // Filled before the plot, which draws thdArray; in the other modes thdArrayEE is drawn as
        // it stands and the slider's level does not alter it.
        FillStaticThreshold(parameter[row.word]);
        PlotVIDEOCurve(adcbuf, thdArray, xArray);
    } else {
        SetCtrlVal(panel, row.control, parameter[row.secondWord]);
        DimThresholdButtons(0);
        PlotVIDEOCurve(adcbuf, thdArrayEE, xArray);
    }
}

void showRow(const ParameterRow& row)
{
    const int panel = ParameterPanel(row);
    switch (row.carriage) {
    case Carriage::EvalMode:
        // The field is about to show the record's own mode, so takeRow may read it again.
        g_pagesShown.evalModeStandIn = 0;
        SetCtrlVal(panel, row.control, parameter[row.word]);
        break;
    case Carriage::Word: SetCtrlVal(panel, row.control, parameter[row.word]); break;
    case Carriage::Threshold: showThreshold(row, panel); break;
    case Carriage::Slope: showSlope(panel, row.control); break;
    case Carriage::Offset: showOffset(panel, row.control); break;
    }
}

// The counterpart of showRow: each carriage undoes the conversion made there, so a new carriage
// needs a case in both.
void takeRow(const ParameterRow& row)
{
    const int panel = ParameterPanel(row);
    switch (row.carriage) {
    case Carriage::EvalMode:
        if (!g_pagesShown.evalModeStandIn)
            GetCtrlVal(panel, row.control, &parameter[row.word]);
        break;
    case Carriage::Word: GetCtrlVal(panel, row.control, &parameter[row.word]); break;
    case Carriage::Threshold: {
        unsigned short slider = 0;
        GetCtrlVal(panel, row.control, &slider);
        // The mode is read from the record at this moment, so the slider goes to the word that
        // belongs to the mode the record holds when this row's turn comes.
        parameter[parameter[kRecThresholdMode] == 0 ? row.word : row.secondWord] = slider;
        break;
    }
    case Carriage::Slope: {
        float slope = 0.0f;
        GetCtrlVal(panel, row.control, &slope);
        // The cast drops any fraction, yet an unchanged slope survives: the scale is a power of
        // two and a stored value up to 65534 fits a float exactly, so 1025 shows as 1.0009765625
        // and times 1024 gives 1025 again.
        SetStoredSlope((unsigned int)(SlopeScale() * double(slope)));
        break;
    }
    case Carriage::Offset: {
        float offset = 0.0f;
        GetCtrlVal(panel, row.control, &offset);
        // Adds back what showOffset took off: -500 becomes 29500. The sum is formed in double, so
        // the negative offset is applied before the conversion to unsigned.
        SetStoredOffset((unsigned int)(double(YOFFSET) + double(offset)));
        break;
    }
    }
}

} // namespace

void SetPanelValues()
{
    // Comes first because the rows, the modes and the drawings below all read the record. It
    // writes to the record, so merely showing a record can change it.
    repairRecord();

    for (const ParameterRow& row : ParameterRows())
        showRow(row);

    ApplyHardwareMode(parameter[kRecHardwareMode]);
    ApplyAnalogMode(parameter[kRecAnalogMode]);

    // The axis runs from pixel 1 to ccdvirtpixel, so it has to be set again whenever a sensor of
    // another length is shown; the edge cursors and rectangles below use the same pixel units.
    SetAxisScalingMode(pHandle, PANEL_GRAPHBAR, VAL_XAXIS, VAL_MANUAL, 1.0, ccdvirtpixel);
    SetGraphCursor(pHandle, PANEL_GRAPHBAR, 2, parameter[kRecLeftEdge], 0.75);
    SetGraphCursor(pHandle, PANEL_GRAPHBAR, 3, parameter[kRecRightEdge], 0.75);
    const int grey = 0xA0A0A0;
    PlotRectangle(pHandle, PANEL_GRAPHBAR, 0.0, 0.0, ccdvirtpixel, 1.0, grey, grey);
    const int setpoint = parameter[kRecSetpoint];
    // The band reaches tol pixels to either side: setpoint 500 and tol 20 cover 480 to 520. It is
    // plotted after the grey background, which spans the full height and would otherwise lie over
    // it.
    PlotRectangle(pHandle, PANEL_GRAPHBAR, setpoint - int(tol), 0.0, setpoint + int(tol), 0.25,
                  VAL_GREEN, VAL_GREEN);
}

void GetPanelValues()
{
    for (const ParameterRow& row : ParameterRows())
        takeRow(row);

    // Rebuilds the flat line from the static level just taken, whatever the threshold mode, so
    // thdArray agrees with the record; nothing is redrawn here.
    FillStaticThreshold(parameter[kRecStaticThreshold]);
}

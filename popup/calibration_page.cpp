// The procedure on the calibration page: activation with its run loop, the
// step boxes, accepting the two objects, saving the fitted values and
// discarding the calibration. The fit itself is in calibration_fit.cpp.
//
// The evaluation-mode field shows 2 during the calibration while the record
// keeps the sensor's mode, so a send or file save meanwhile keeps that mode;
// the way out of the calibration puts the saved mode back once.
#include "gui/panels.h"
#include "gui/calibration_scale.h"
#include "gui/loop_controls.h"
#include "gui/panel_values.h"
#include "gui/run_loop.h"
#include "link/line.h"
#include "link/live_frame.h"
#include "link/record.h"
#include "link/status_line.h"
#include "platform/ui.h"
#include "popup/calibration.h"
#include "popup/calibration_exchange.h"
#include "popup/calibration_state.h"
#include "popup/calibration_values.h"

#include <string>

namespace {

constexpr double kStepBoxGrace = 0.2;
constexpr int kCalibrationEvalMode = 2; // what the mode field shows meanwhile

void dim(int control, int dimmed)
{
    SetCtrlAttribute(pCalib, control, ATTR_DIMMED, dimmed);
}

// The evaluation mode saved when this calibration's start was answered goes
// back into the record and the field, once. Nothing is due when the field
// shows no stand-in: the start was not answered, the mode was restored
// already, or the field shows what the operator chose or a read brought.
void restoreEvalMode()
{
    if (!EvalModeStandInShown())
        return;
    parameter[kRecEvalMode] = oldMode;
    EndEvalModeStandIn();
}

// The page as discard leaves it, without the switch to PARA1.
void resetPage()
{
    for (int control : {CALIB_BTNACCEPT1, CALIB_BTNACCEPT2, CALIB_BTNDOFIT, CALIB_BTNSAVECAL})
        dim(control, 1);
    for (int box : {CALIB_CHECKSTEP1, CALIB_CHECKSTEP2}) {
        dim(box, 0);
        SetCtrlVal(pCalib, box, 0);
    }
    flagstep1 = 0;
    flagstep2 = 0;
    calib_flag = 0;
}

// A step box changed: the boxes stay exclusive and the accept button of the
// ticked one is offered. The first change of a calibration starts it.
void stepBoxChanged(int own, int other, int ownAccept, int otherAccept)
{
    int ticked = 0;
    GetCtrlVal(pCalib, own, &ticked);
    if (ticked) {
        SetCtrlVal(pCalib, other, 0);
        dim(ownAccept, 0);
        dim(otherAccept, 1);
    } else {
        dim(ownAccept, 1);
        dim(otherAccept, 1);
    }
    if (calib_flag == 0) {
        calib_flag = 1;
        ActivateCalibration();
    }
}

int stepBox(int event, int own, int other, int ownAccept, int otherAccept)
{
    if (event == EVENT_LEFT_CLICK) {
        // A running loop ends when this returns; the change runs after it.
        StopLoopOnPress(kStepBoxGrace);
    } else if (event == EVENT_VAL_CHANGED) {
        stepBoxChanged(own, other, ownAccept, otherAccept);
    }
    return 0;
}

// The last measured value and the nominal size become point `index`.
int acceptObject(int event, int index, unsigned short& accepted, int sizeField, int box,
                 int acceptButton)
{
    if (event != EVENT_COMMIT)
        return 0;
    accepted = 1;
    unsigned short size = 0;
    GetCtrlVal(pCalib, sizeField, &size);
    pixel[index] = double(Mvalue);
    umeter[index] = double(size);
    if (flagstep1 == 1 && flagstep2 == 1)
        dim(CALIB_BTNDOFIT, 0);
    dim(box, 1);
    dim(acceptButton, 1);
    SetCtrlVal(pCalib, box, 0);
    return 0;
}

} // namespace

int ActivateCalibration()
{
    if (!CalibrationExchange(kCalibStart, pp, "Starting calibration..."))
        return 0; // calib_flag stays 1: only discard starts afresh
    if (calib_flag == 0)
        return 0; // discarded, or another sensor connected, while the start waited
    SetStatusText("Calibration activated!");
    ShowStatusText();
    oldMode = parameter[kRecEvalMode];
    ShowEvalModeStandIn(kCalibrationEvalMode);
    ProcessSystemEvents();
    if (calib_flag == 0)
        return 0; // discarded, or another sensor connected, meanwhile: no loop
    dim(CALIB_CHECKSTEP1, 0);
    dim(CALIB_CHECKSTEP2, 0);
    if (stop_flag == 1)
        PushRUN(); // returns when the loop has ended
    return 0;
}

void EndCalibrationForNewConnection()
{
    if (calib_flag == 0)
        return; // the page is idle already
    EndEvalModeStandIn();
    resetPage();
}

void StopCalibrationOfReturnedSensor()
{
    EndCalibrationForNewConnection();
    const std::string connected = szStatus;
    if (CalibrationExchange(kCalibStop, pp, "Reset Max/Min values...")) {
        SetStatusText(connected.c_str());
        ShowStatusText();
    }
}

void EndCalibrationOnClose()
{
    if (calib_flag == 0)
        return;
    CalibrationExchange(kCalibStop, pp, "Reset Max/Min values...");
}

int CC_CheckStep1(int, int, int event, void*, int, int)
{
    return stepBox(event, CALIB_CHECKSTEP1, CALIB_CHECKSTEP2, CALIB_BTNACCEPT1, CALIB_BTNACCEPT2);
}

int CC_CheckStep2(int, int, int event, void*, int, int)
{
    return stepBox(event, CALIB_CHECKSTEP2, CALIB_CHECKSTEP1, CALIB_BTNACCEPT2, CALIB_BTNACCEPT1);
}

int CC_ButtonAcceptObject1(int, int, int event, void*, int, int)
{
    return acceptObject(event, 0, flagstep1, CALIB_NUMOBJECT1, CALIB_CHECKSTEP1, CALIB_BTNACCEPT1);
}

int CC_ButtonAcceptObject2(int, int, int event, void*, int, int)
{
    return acceptObject(event, 1, flagstep2, CALIB_NUMOBJECT2, CALIB_CHECKSTEP2, CALIB_BTNACCEPT2);
}

int CC_ButtonSaveCalValues(int, int, int event, void*, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    unsigned int storedSlope = 0;
    unsigned int storedOffset = 0;
    if (StoredFormOfFit(pixel[0], pixel[1], slopeval, interval, SlopeScale(), &storedSlope,
                        &storedOffset) != kFitCarried) {
        dim(CALIB_BTNSAVECAL, 1); // the fit refused it already; nothing is sent
        return 0;
    }
    const unsigned int previousSlope = StoredSlope();
    const unsigned int previousOffset = StoredOffset();
    SetStoredSlope(storedSlope);
    SetStoredOffset(storedOffset);
    for (unsigned short& word : pp)
        word = 0;
    pp[0] = (unsigned short)storedSlope;
    pp[1] = (unsigned short)storedOffset;

    if (CalibrationExchange(kCalibTakeValues, pp, "Save calibration values...")) {
        SetStatusText("New Calibration values in activated in RAM!");
        ShowStatusText();
        restoreEvalMode();
        for (int control : {CALIB_BTNACCEPT1, CALIB_BTNACCEPT2, CALIB_CHECKSTEP1, CALIB_CHECKSTEP2,
                            CALIB_BTNDOFIT, CALIB_BTNSAVECAL})
            dim(control, 1);
        SetCtrlVal(pCalib, CALIB_CHECKSTEP1, 0);
        SetCtrlVal(pCalib, CALIB_CHECKSTEP2, 0);
        flagstep1 = 0;
        flagstep2 = 0;
    } else if (StoredSlope() == storedSlope && StoredOffset() == storedOffset) {
        // The sensor kept what it had; so does the record, as the page shows.
        // A read meanwhile (another sensor connected) brought values of its
        // own, which stay.
        SetStoredSlope(previousSlope);
        SetStoredOffset(previousOffset);
    }
    dim(CALIB_BTNSAVECAL, 1);
    ProcessSystemEvents();
    return 0;
}

int CC_DiscardCalibration(int, int, int event, void*, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    // A running loop ends when this returns, also the calibration's own loop
    // while it still waits for its first reply.
    EndRunLoop();
    if (CalibrationExchange(kCalibStop, pp, "Reset Max/Min values...")) {
        SetStatusText("Calibration stopped successfully!");
        ShowStatusText();
        restoreEvalMode();
        ProcessSystemEvents();
    } else {
        // The record's mode was never changed: show it again.
        EndEvalModeStandIn();
    }
    resetPage();

    SetCtrlVal(pHandle, PANEL_TOGGBTN_PARA1, 1);
    SetCtrlVal(pHandle, PANEL_TOGGBTN_PARA2, 0);
    SetCtrlVal(pHandle, PANEL_TOGGBTN_CALIB, 0);
    HidePanel(pCalib);
    HidePanel(pPara2);
    DisplayPanel(pPara1);
    return 0;
}

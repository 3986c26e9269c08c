// The calibration page: two objects of known size are measured in the
// sensor's calibration mode, a straight line is fitted through the two points
// and its slope and offset go to the sensor's RAM.
//
// States of the page (which controls are dimmed tells them apart):
//   Idle          step boxes enabled and cleared; accept, fit, save dimmed
//   Measuring     calib_flag 1; the accept button of the ticked box enabled
//   Ready to fit  both objects accepted; only fit (and discard) enabled
//   Fitted        the fit is shown; only save (and discard) enabled
//   Finished      saved, or the save got no answer, or the fit was refused;
//                 only discard is left, and it leads back to Idle
// A new connection leads back to Idle from every state.
#pragma once

// Starts the sensor's calibration mode (command 12, sub-code 1). On an answer
// the evaluation-mode field shows 2 (the record keeps its mode) and, unless a
// loop runs already or the calibration ended meanwhile, the run loop runs
// until it is stopped. Returns 0.
int ActivateCalibration();

// Step boxes: the mouse-down stops a running loop; a change keeps the boxes
// exclusive, sets the accept buttons and starts a calibration if none is in
// progress.
int CC_CheckStep1(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int CC_CheckStep2(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
// Accept: the last measured value and the object's nominal size become a point.
int CC_ButtonAcceptObject1(int panel, int control, int event, void* callbackData, int eventData1,
                           int eventData2);
int CC_ButtonAcceptObject2(int panel, int control, int event, void* callbackData, int eventData1,
                           int eventData2);
// Fit: the line through both points; refused when the sensor cannot carry it.
int CC_ButtonDoFit(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
// Save: the fitted slope and offset go to the sensor's RAM (sub-code 2).
int CC_ButtonSaveCalValues(int panel, int control, int event, void* callbackData, int eventData1,
                           int eventData2);
// Discard: ends calibration mode (sub-code 0), resets the page and shows PARA1.
int CC_DiscardCalibration(int panel, int control, int event, void* callbackData, int eventData1,
                          int eventData2);

// A connection starts (another port, or the same port again): a calibration
// in progress belonged to the sensor before. The page goes back to Idle as
// discard leaves it, without a request and without switching pages, and the
// evaluation-mode field shows the record's mode.
void EndCalibrationForNewConnection();
// The same sensor is back after its port was lost during a calibration: it
// is still in calibration mode, so it is told to stop (sub-code 0). The
// connection's last status text stays, unless the stop got no answer.
void StopCalibrationOfReturnedSensor();
// The program closes (its window, a signal) during a calibration: the
// sensor is told to leave calibration mode, as Discard does, before the
// port closes. Nothing is sent when no calibration is in progress.
void EndCalibrationOnClose();

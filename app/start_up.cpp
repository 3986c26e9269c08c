// Start-up, the controls that depend on the connected sensor, and shutdown.
#include "app/start_up.h"
#include "app/program_panels.h"
#include "app/connection.h"
#include "app/reconnect.h"
#include "gui/port_list.h"
#include "gui/status_display.h"
#include "app/program_state.h"
#include "gui/calibration_scale.h"
#include "gui/panel_values.h"
#include "gui/panels.h"
#include "gui/recording.h"
#include "gui/strip_chart.h"
#include "gui/unsent_edits.h"
#include "link/exchange.h"
#include "link/line.h"
#include "link/live_frame.h"
#include "link/record.h"
#include "link/sensor_identity.h"
#include "link/status_line.h"
#include "link/video_arrays.h"
#include "logo/logo.h"
#include "platform/serial.h"
#include "popup/calibration.h"
#include "popup/calibration_state.h"

namespace {

constexpr int kPageLeft = 8;
constexpr int kPageTop = 105;
constexpr int kHelpLeft = 10;
constexpr int kHelpTop = 110;
constexpr int kVendorLabel = 2;
constexpr double kCloseGrace = 0.2;
constexpr double kVideoFloorMargin = 50.0; // part of the full scale shown below 0

} // namespace

// Start values of the program-wide state, the vendor label, the record from
// the panel's defaults and the first drawing of the bar graph.
void InitVars()
{
    SetProgramStartValues();
    SetStatusDisplay(ShowOnStatusLine);
    ShowLogo(kVendorLabel);
    GetPanelValues();

    DeleteGraphPlot(pHandle, PANEL_GRAPHBAR, -1, VAL_IMMEDIATE_DRAW);
    SetGraphCursor(pHandle, PANEL_GRAPHBAR, 1, parameter[kRecSetpoint], 1.0);
    SetGraphCursor(pHandle, PANEL_GRAPHBAR, 2, parameter[kRecLeftEdge], 1.0);
    SetGraphCursor(pHandle, PANEL_GRAPHBAR, 3, parameter[kRecRightEdge], 1.0);
    const int setpoint = parameter[kRecSetpoint];
    PlotRectangle(pHandle, PANEL_GRAPHBAR, setpoint - int(tol), 0.0, setpoint + int(tol), 0.25,
                  VAL_GREEN, VAL_GREEN);

    for (int i = 0; i < kVideoPoints; ++i) {
        xArray[i] = 4.0 * i;
        thdArray[i] = (unsigned short)(ADCMAX * parameter[kRecStaticThreshold] / 100);
        thdArray0[i] = 0;
        thdArrayEE[i] = thdArray[i];
    }
}

// Dimming and visibility that depend on the connected sensor (or on the panel
// defaults when none answered), and the places of the pages and help boxes.
void InitGUI()
{
    int mode = 0;
    GetCtrlVal(pPara1, PARA1_DROPHARDWARE, &mode);
    ApplyHardwareMode(mode);
    GetCtrlVal(pPara1, PARA1_DROPANAMODE, &mode);
    ApplyAnalogMode(mode);
    GetCtrlVal(pPara2, PARA2_DROPVTHDMODE, &mode);
    DimThresholdButtons(mode == 0 ? 1 : 0);

    SetCtrlVal(pHandle, PANEL_TOLUP, PixelsToMillimetres(parameter[kRecTolUp]));
    SetCtrlVal(pHandle, PANEL_TOLLO, PixelsToMillimetres(parameter[kRecTolLo]));

    for (int page : {pPara1, pPara2, pCalib}) {
        SetPanelAttribute(page, ATTR_LEFT, kPageLeft);
        SetPanelAttribute(page, ATTR_TOP, kPageTop);
    }
    for (int box : {PANEL_HELPTEXT1, PANEL_HELPTEXT2}) {
        SetCtrlAttribute(pHandle, box, ATTR_LEFT, kHelpLeft);
        SetCtrlAttribute(pHandle, box, ATTR_TOP, kHelpTop);
        SetCtrlAttribute(pHandle, box, ATTR_VISIBLE, 0);
    }
    SetCtrlVal(pHandle, PANEL_HELPTEXT1, "HELPTEXT1");
    SetCtrlVal(pHandle, PANEL_HELPTEXT2, "HELPTEXT2");

    // The video graph shows raw video words: up to the sensor's full scale,
    // and a little below 0, so that the line along 0 of the tracking states
    // shows above the axis.
    SetAxisScalingMode(pHandle, PANEL_GRAPHVIDEO, VAL_LEFT_YAXIS, VAL_MANUAL,
                       -double(ADCMAX) / kVideoFloorMargin, ADCMAX);
    SetAxisScalingMode(pHandle, PANEL_GRAPHBAR, VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, 1.0);
    // Until the first frame the strip chart shows its width.
    SetCtrlAttribute(pHandle, PANEL_STRIPCHART, ATTR_POINTS_PER_SCREEN, kStripChartPointsPerScreen);
}

// Closing the main panel (its window, or a signal) stops a running loop,
// takes the sensor out of calibration mode, closes the port and ends the
// event loop.
int CC_PANEL(int, int event, void*, int, int)
{
    if (event == EVENT_CLOSE) {
        stop_flag = 1;
        DropHeldCtrlEvents(); // presses held behind a block read do not run
        Delay(kCloseGrace);
        EndCalibrationOnClose();
        StopComWatch();
        CloseCom(com);
        AbandonLine(); // waits under this call end at once
        QuitUserInterface(0);
    }
    return 0;
}

int LoadAllPanels()
{
    std::size_t count = 0;
    const ControlInfo* controls = ControlList(&count);
    RegisterControls(controls, count);
    RegisterProgramCallbacks();

    if ((pHandle = LoadPanel(0, kPanelFile, PANEL)) < 0)
        return -1;
    if ((pPara1 = LoadPanel(pHandle, kPanelFile, PARA1)) < 0)
        return -1;
    if ((pPara2 = LoadPanel(pHandle, kPanelFile, PARA2)) < 0)
        return -1;
    if ((pCalib = LoadPanel(pHandle, kPanelFile, CALIB)) < 0)
        return -1;
    return 0;
}

int StartUp(int argc, char** argv, int port)
{
    if (InitRunTime(argc, argv) < 0 || LoadAllPanels() < 0)
        return -1;
    // From here on Ctrl+C and SIGTERM close the program cleanly, also while
    // it still connects.
    RouteTerminationSignalsToClose(pHandle);
    GetProjectDir(proj_dir, sizeof proj_dir);

    InitVars();
    com = port;
    FillPortRing();
    WatchForLostPort();
    LetPortChangesEndBlockReads();
    TrackUnsentEdits();
    InitRS232(com);
    InitGUI();

    DisplayPanel(pHandle);
    DisplayPanel(pPara1);
    SetActivePanel(pHandle);
    SetActiveCtrl(pHandle, PANEL_STARTFOCUS);
    return 0;
}

void ShutDown()
{
    EndRecording();
    StopComWatch();
    SetComLostHandler(nullptr);
    CloseCom(com); // a second close; its result does not matter
    DiscardPanel(pPara1);
    DiscardPanel(pPara2);
    DiscardPanel(pCalib);
    DiscardPanel(pHandle);
    ForgetPanels(); // a later start loads new panels
}

int WinMain(int argc, char** argv, int port)
{
    if (StartUp(argc, argv, port) < 0)
        return -1;
    RunUserInterface();
    ShutDown();
    return 0;
}

// Start values of the program-wide variables. Every variable the logic shares
// is listed here; one that is missing would carry one run's value into the
// next start (and one test's into the next).
#include "app/program_state.h"
#include "app/start_up.h"
#include "gui/panel_values.h"
#include "gui/parameter_file.h"
#include "gui/strip_chart.h"
#include "gui/unsent_edits.h"
#include "link/com232.h"
#include "popup/calibration_state.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr double kReplyTimeout = 1.5;
constexpr unsigned short kFullScale = 1024;
constexpr unsigned short kLinePixels = 1024;
constexpr unsigned short kStartTolerance = 100;

template <typename T, std::size_t N>
void clear(T (&array)[N])
{
    std::fill(array, array + N, T{});
}

void copyText(char* to, std::size_t size, const char* text)
{
    std::strncpy(to, text, size - 1);
    to[size - 1] = '\0';
}

// Values fixed for the whole run.
void fixedValues()
{
    TIMEOUT = kReplyTimeout;
    ADCMAX = kFullScale;
    // The calibration's steps, points and fit.
    InitCalibrationState();
}

// Everything that starts at 0 or an empty text.
void zeroValues()
{
    // link
    clear(szWriteBuf);
    clear(szReadBuf);
    clear(szStatus);
    clear(szVersion);
    ccdvirtpixelReceived = 0;
    graph_flag = 0;
    nBytesW = 0;
    softversion = 0;
    ccdtype = 0;
    ccdresolution = 0;
    ccdpixE = 0;
    adcmax = 0;
    Ledge = Redge = Mvalue = 0;
    umValue = 0;
    edcnt = mvstart = mvend = anaMax = anaMin = in0 = videoMax = 0;
    src_flag = 0;
    clear(xArray);
    clear(adcbuf);
    clear(thdArray);
    clear(thdArrayEE);
    clear(thdArrayDYN);
    clear(thdArray0);
    clear(adbuf100);
    clear(parameter);
    clear(pp);
    // gui
    clear(file_name);
    clear(arrayNORM);
    stripChartFrames = 0;
    evalModeStandIn = 0;
}

// The start values of start-up.
void startValues()
{
    com = 1;
    target = RAM;
    rx_flag = 0;
    stop_flag = 1;
    calib_flag = 0;
    trk_flag = 0;
    dynpow = 0;
    tol = kStartTolerance;
    pixB = 1;
    pixE = kLinePixels;
    ccdmaxpixel = ccdsubpixel = ccdvirtpixel = kLinePixels;
    pcbtype = 0;
    parameter[kRecSync] = 0x55;
    parameter[kRecCommand] = 1;
    parameter[kRecSubCode] = 0;
    parameter[kRecDynPower] = 500;
    parameter[kRecStaticThreshold] = 512;
    parameter[kRecEvalMode] = 1;
    parameter[kRecLeftEdge] = 1;
    parameter[kRecRightEdge] = kLinePixels;
    parameter[kRecSetpoint] = 512;
    parameter[kRecPolarity] = 1;
    parameter[kRecHardwareMode] = 1;
    parameter[kRecAnalogMode] = 0;
    SetStoredSlope((unsigned)SLOPEx1024);
    SetStoredOffset((unsigned)YOFFSET);
    copyText(szSoftVersion, sizeof szSoftVersion, "Version 3.02");
    copyText(szSoftName, sizeof szSoftName, "KARVO-Divar");
    ForgetUnsentEdits();
}

} // namespace

void SetProgramStartValues()
{
    fixedValues();
    zeroValues();
    startValues();
}

// The link's program-wide state, and its start values.
#include "link/link_state.h"
#include "link/exchange.h"
#include "link/line.h"
#include "link/live_frame.h"
#include "link/record.h"
#include "link/sensor_identity.h"
#include "link/status_line.h"
#include "link/video_arrays.h"

Line g_line;
SensorIdentity g_sensor;
LiveFrame g_live;
VideoArrays g_video;
double g_stepPause = kSensorStepPause;

void ResetLink()
{
    // Each object is assigned in place, so the reference names bound to its members, such as Ledge
    // or ccdtype, stay valid and read the start values afterwards.
    g_line = Line{};
    g_sensor = SensorIdentity{};
    g_live = LiveFrame{};
    g_video = VideoArrays{};
    ResetRecord();
    ResetStatusLine();
    ResetExchanges();
}

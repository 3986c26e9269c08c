// The link's program-wide state, and its start values.
#include "link/com232.h"
#include "link/exchange.h"

Line g_line;
SensorIdentity g_sensor;
LiveFrame g_live;
VideoArrays g_video;

void ResetLink()
{
    g_line = Line{};
    g_sensor = SensorIdentity{};
    g_live = LiveFrame{};
    g_video = VideoArrays{};
    ResetRecord();
    ResetStatusLine();
    ResetExchanges();
}

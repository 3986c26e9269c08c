// The live frame: the measurement values set from every raw frame.
#pragma once

// The members' initialisers are the start values.
struct LiveFrame {
    unsigned short leftEdge = 0;
    unsigned short rightEdge = 0;
    unsigned short value = 0;
    unsigned int micrometres = 0;
    unsigned short tolerance = 100;
    unsigned short edgeCount = 0;
    unsigned short valueStart = 0;
    unsigned short valueEnd = 0;
    unsigned short dynamicPower = 0;
    unsigned short analogMax = 0;
    unsigned short analogMin = 0;
    unsigned short inputs = 0;
    unsigned short videoMax = 0;
    int tracking = 0;
};
extern LiveFrame g_live;

// The names of the sensor's documentation for the live frame's members.
inline constexpr unsigned short& Ledge = g_live.leftEdge;
inline constexpr unsigned short& Redge = g_live.rightEdge;
inline constexpr unsigned short& Mvalue = g_live.value;
inline constexpr unsigned int& umValue = g_live.micrometres;
inline constexpr unsigned short& tol = g_live.tolerance;
inline constexpr unsigned short& edcnt = g_live.edgeCount;
inline constexpr unsigned short& mvstart = g_live.valueStart;
inline constexpr unsigned short& mvend = g_live.valueEnd;
inline constexpr unsigned short& dynpow = g_live.dynamicPower;
inline constexpr unsigned short& anaMax = g_live.analogMax;
inline constexpr unsigned short& anaMin = g_live.analogMin;
inline constexpr unsigned short& in0 = g_live.inputs;
inline constexpr unsigned short& videoMax = g_live.videoMax;
inline constexpr int& trk_flag = g_live.tracking;

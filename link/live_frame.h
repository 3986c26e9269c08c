// The live frame: the measurement values set from every raw frame.
#pragma once

// The members' initialisers are the start values; each member's comment names
// the raw frame's reply word it comes from (word 5 is the setpoint, kept in
// the record).
struct LiveFrame {
    unsigned short leftEdge = 0;    // reply word 0: left edge, pixels
    unsigned short rightEdge = 0;   // 1: right edge, pixels
    unsigned short value = 0;       // 2: measured value, pixels
    unsigned int micrometres = 0;   // 3 (low half) and 4: measured value, micrometres
    unsigned short tolerance = 100; // 6: tolerance half-width the sensor applies, pixels
    unsigned short edgeCount = 0;   // 7: number of edges found
    unsigned short valueStart = 0;  // 8 and 9: which side of a single edge the bar lies
    unsigned short valueEnd = 0;
    unsigned short dynamicPower = 0; // 10: dynamic power word
    unsigned short analogMax = 0;    // 11: analog-output maximum, pixels
    unsigned short analogMin = 0;    // 12: analog-output minimum, pixels
    unsigned short inputs = 0;       // 13: state word of input IN0
    unsigned short videoMax = 0;     // 14: video maximum word
    int tracking = 0;                // 15: tracking state; 1 and 2 select special video plots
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

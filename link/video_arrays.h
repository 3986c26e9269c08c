// The video arrays: the video signal, the threshold lines and the x position
// of each sample.
#pragma once

constexpr int kVideoPoints = 256;

// The members' initialisers are the start values.
struct VideoArrays {
    double x[kVideoPoints] = {}; // x position of each video sample
    int source =
        0; // of a block read: 0 video signal into `signal`, else stored curve into `storedCurve`
    unsigned short signal[kVideoPoints] = {};         // the video signal
    unsigned short staticLine[kVideoPoints] = {};     // static threshold line
    unsigned short storedCurve[kVideoPoints] = {};    // curve stored in the sensor
    unsigned short dynamicPreview[kVideoPoints] = {}; // dynamic threshold preview
    unsigned short zeros[kVideoPoints] = {};
    unsigned short moreZeros[kVideoPoints] = {};
};
extern VideoArrays g_video;

// The names of the sensor's documentation for the arrays.
inline constexpr double (&xArray)[kVideoPoints] = g_video.x;
inline constexpr int& src_flag = g_video.source;
inline constexpr unsigned short (&adcbuf)[kVideoPoints] = g_video.signal;
inline constexpr unsigned short (&thdArray)[kVideoPoints] = g_video.staticLine;
inline constexpr unsigned short (&thdArrayEE)[kVideoPoints] = g_video.storedCurve;
inline constexpr unsigned short (&thdArrayDYN)[kVideoPoints] = g_video.dynamicPreview;
inline constexpr unsigned short (&thdArray0)[kVideoPoints] = g_video.zeros;
inline constexpr unsigned short (&adbuf100)[kVideoPoints] = g_video.moreZeros;

// The sensor's identity, set by the hardware information.
#pragma once

#include "link/line.h"

constexpr unsigned short kStartLinePixels = 1024; // until a sensor tells its own

// The members' initialisers are the start values.
struct SensorIdentity {
    unsigned short firmware = 0;                // firmware version; < 300: 16-word replies
    unsigned short type = 0;                    // sensor type: 1..4, 101..104, other
    unsigned short maxPixel = kStartLinePixels; // maximum pixel value
    unsigned short resolution = 0;
    unsigned short board = 0;                     // board type; 0: firmware text as 36 words
    unsigned short linePixels = kStartLinePixels; // line length in the unit of all positions
    unsigned short reportedLinePixels = 0;        // the length as the sensor reported it
    unsigned short subPixels = kStartLinePixels;
    unsigned short lastUsablePixel = 0;   // type 103
    unsigned short reportedFullScale = 0; // video full scale the sensor reports
    unsigned short firstEdge = 1;         // limits of the evaluation edges
    unsigned short lastEdge = kStartLinePixels;
    unsigned short fullScale = 1024; // full scale of a video value: 256 or 1024
    char versionText[kStatusBytes] = {};
};
extern SensorIdentity g_sensor;

// The names of the sensor's documentation for the identity's members.
inline constexpr unsigned short& softversion = g_sensor.firmware;
inline constexpr unsigned short& ccdtype = g_sensor.type;
inline constexpr unsigned short& ccdmaxpixel = g_sensor.maxPixel;
inline constexpr unsigned short& ccdresolution = g_sensor.resolution;
inline constexpr unsigned short& pcbtype = g_sensor.board;
inline constexpr unsigned short& ccdvirtpixel = g_sensor.linePixels;
inline constexpr unsigned short& ccdvirtpixelReceived = g_sensor.reportedLinePixels;
inline constexpr unsigned short& ccdsubpixel = g_sensor.subPixels;
inline constexpr unsigned short& ccdpixE = g_sensor.lastUsablePixel;
inline constexpr unsigned short& adcmax = g_sensor.reportedFullScale;
inline constexpr unsigned short& pixB = g_sensor.firstEdge;
inline constexpr unsigned short& pixE = g_sensor.lastEdge;
inline constexpr unsigned short& ADCMAX = g_sensor.fullScale;
inline constexpr char (&szVersion)[kStatusBytes] = g_sensor.versionText;

// The sensor types of the series, one row each: what the program shows for a
// type (the description lines, the mode switch's labels, the strip chart's
// range) and the limits the link derives from it (the last evaluation edge,
// the video full scale). A new type is one row.
#pragma once

// Where a type's last evaluation edge comes from.
enum class LastEdgeFrom {
    Kept,           // the edge limits stay as they were
    Fixed,          // the row's number
    LinePixels,     // the line length (ccdvirtpixel)
    LastUsablePixel // what the sensor reports as its last usable pixel (ccdpixE)
};

struct SensorTypeRow {
    unsigned short type;
    unsigned short resolution;  // 0: any
    unsigned short firmware;    // 0: any
    const char* description[4]; // the hardware lines of the calibration page; none: kept
    const char* switchOn;       // the mode switch's labels; none: kept
    const char* switchOff;
    LastEdgeFrom lastEdgeFrom;
    unsigned short lastEdge;   // with LastEdgeFrom::Fixed
    bool fullScaleFromSensor;  // the video full scale as the sensor reports it (256, else 1024)
    bool stripChartToMaxPixel; // the strip chart's y axis from 0 to ccdmaxpixel
};

// The row of the connected sensor (ccdtype, ccdresolution, softversion):
// the first that matches, else the one for types the table does not name.
const SensorTypeRow& ConnectedSensorType();

// Sets the evaluation edges' limits (pixB, pixE) and the video full scale
// (ADCMAX) for the connected sensor. Part of reading the hardware
// information.
void ApplySensorLimits();

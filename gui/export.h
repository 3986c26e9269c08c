// Export from the main window: the strip chart's history and the last video
// signal with its threshold curves as CSV, and each graph as a PNG picture.
// Every file is named by the operator and written whole before it replaces
// an old one.
#pragma once

#include <string>

// The strip chart's 100 sets, oldest first, one row each: the frame's number
// (counted since the program started), upper limit, lower limit, setpoint,
// measured value, analog traces A and B, after a header row. A set that
// holds no frame yet (fewer than 100 so far) is a row of empty fields.
std::string StripChartCsv();
// The 256 points of the video graph: x position, video signal, static
// threshold line, stored threshold curve and dynamic threshold preview.
std::string VideoCsv();

int CC_BTNChartCsv(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int CC_BTNVideoCsv(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int CC_BTNChartPng(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int CC_BTNVideoPng(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int CC_BTNLinePng(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);

// The live display of one raw frame on the main panel: the numeric
// indicators, the tolerance colour of the measured value and the bar graph of
// the sensor line with its edge bars, tolerance band and three cursors.
#pragma once

// Refreshes every measurement indicator and rebuilds the bar graph from the
// live-state variables, the parameter record and the line geometry. Called
// after every raw frame of the run loop and the video loop, and after the
// stored threshold was read.
void PlotVIDEOBarGraph();

// The tolerance in force and the limits around the setpoint, shared by the
// bar graph and the strip chart.
struct ToleranceBand {
    int upperTol; // pixels above the setpoint
    int lowerTol; // pixels below the setpoint
    int upper;    // setpoint + upperTol, at most the last pixel of the line
    int lower;    // setpoint - lowerTol, at least 1
};
// In hardware modes 1 and 3 the sensor's live tolerance, else the record's.
ToleranceBand CurrentToleranceBand();
// Whether the measured value lies within the limits (a limit itself is inside).
bool InsideTolerance(const ToleranceBand& band);
// Writes PANEL_TOLUP and PANEL_TOLLO in millimetres and colours the measured
// value: dark green inside the limits (a limit itself is inside), else red.
void ShowToleranceState(const ToleranceBand& band);

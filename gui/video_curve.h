// The video graph: the video signal and a threshold curve.
#pragma once

// Clears the video graph and draws `first` in red and `second` in dark green,
// 256 points each against x, as thin step lines. The one routine that clears
// the video graph.
void PlotVIDEOCurve(const unsigned short* first, const unsigned short* second, const double* x);

// The two curves a video scan is drawn with. Tracking state 1 draws the video
// signal over a line along 0, tracking state 2 a line along 0 (red) under the
// video signal (green); any other state the video signal over the threshold
// of the mode: the static line in mode 0, the stored curve otherwise.
struct VideoCurves {
    const unsigned short* first;  // red
    const unsigned short* second; // dark green
};
VideoCurves ScanCurves(int trackState, int thresholdMode);

// Draws the last scan by the tracking state of the last raw frame and the
// threshold mode the page shows now; in tracking state 1 the dynamic power
// field follows the sensor's. Called once per pass of the video loop.
void PlotVideoScan();

// The video signal with the threshold of `thresholdMode`, whatever the
// tracking state (the threshold controls and the stored-curve read).
void PlotVideoWithThreshold(int thresholdMode);

// Adds the dynamic threshold preview to what the graph shows, as a thin solid
// line, without clearing it.
void PlotThresholdPreview();

// Shows the video graph in the place it shares with the strip chart.
void ShowVideoGraph();

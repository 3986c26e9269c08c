// The video graph: the video signal and a threshold curve.
#pragma once

// Clears the video graph and draws `first` in red and `second` in dark green,
// 256 points each against x, as thin step lines.
void PlotVIDEOCurve(const unsigned short* first, const unsigned short* second, const double* x);

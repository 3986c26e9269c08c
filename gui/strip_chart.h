// The raw-value strip chart: the last 100 raw frames as six traces (upper and
// lower tolerance limit, setpoint, measured value, two analog traces), over
// the whole line or zoomed around the tolerance band.
#pragma once

constexpr int kHistorySets = 100;
constexpr int kTracesPerSet = 6;
constexpr int kHistoryValues = kHistorySets * kTracesPerSet;
// The chart shows the whole history across its width, one point per set:
// the history is handed over whole on every frame, so a wider chart would
// keep a point from the frame before and join it to the oldest set.
constexpr int kStripChartPointsPerScreen = kHistorySets;

struct StripChartHistory {
    // Sample sets, oldest first: set k at 6k..6k+5, the newest at 594..599.
    // Cleared only at start-up, so a new run continues the picture of the last.
    double values[kHistoryValues] = {};
    // Frames added so far; until there are 100, the oldest sets hold no
    // frame yet (their zeros are no readings).
    long long frames = 0;
};
extern StripChartHistory g_stripChart;

inline constexpr double (&arrayNORM)[kHistoryValues] = g_stripChart.values;
inline constexpr long long& stripChartFrames = g_stripChart.frames;

void ResetStripChart();

// Adds the current raw frame to the history and shows it; also writes the
// tolerance indicators and colour. Called by the run loop after the bar graph.
void PlotRAWGraphX8();

// The zoom range of the y axis: around the tolerance band, widened to keep
// the measured value in view, limited to the line. Always low < high.
struct ChartRange {
    int low;
    int high;
};
ChartRange ZoomRange(int upperTol, int lowerTol);

// The value display and the bar graph of one raw frame: what is drawn where
// (elements and coordinates as the graph holds them), the indicators, the
// tolerance colour at its limits and the analog value by mode.
#include "tests/support/program_fixture.h"

#include "gui/bar_graph.h"
#include "link/live_frame.h"
#include "link/sensor_identity.h"
#include "platform/ui.h"

#include <vector>

using namespace karvo::test;

namespace {

// The comparison is exact, with no tolerance for rounding, so an expected height such as 0.35 has
// to be the very double that the graph reports back.
struct Rect {
    double x1, x2, y1, y2;
    int colour;
    bool operator==(const Rect& o) const
    {
        return x1 == o.x1 && x2 == o.x2 && y1 == o.y1 && y2 == o.y2 && colour == o.colour;
    }
};

// GoogleTest prints the rectangles of a failed comparison through this operator. The colour is
// written in hex, and std::dec then puts the stream back, because the base would otherwise stick
// for integers printed later.
std::ostream& operator<<(std::ostream& os, const Rect& r)
{
    return os << std::hex << "0x" << r.colour << std::dec << " x " << r.x1 << ".." << r.x2 << " y "
              << r.y1 << ".." << r.y2;
}

// Builds an expected red bar. Its height is fixed at 0.25..1.0, so it overlaps a tolerance band,
// which ends at 0.35, between 0.25 and 0.35.
Rect red(double x1, double x2)
{
    return {x1, x2, 0.25, 1.0, VAL_RED};
}
Rect band(double x1, double x2)
{
    return {x1, x2, 0.0, 0.35, VAL_GREEN};
}

// Reads the plots back by index, so the expected lists must hold them in the graph's order: red
// bars from left to right, then the bands. The checks on kind and fill do not stop the loop, so an
// odd plot still lands in the list and shows up in the comparison too.
std::vector<Rect> barGraphRectangles()
{
    std::vector<Rect> out;
    const int n = GetGraphPlotCount(pHandle, PANEL_GRAPHBAR);
    for (int i = 0; i < n; ++i) {
        GraphPlotInfo info{};
        GetGraphPlot(pHandle, PANEL_GRAPHBAR, i, &info);
        EXPECT_EQ(info.kind, 1) << "plot " << i << " is no rectangle";
        EXPECT_EQ(info.fillColor, info.color) << "plot " << i << " is not filled alike";
        out.push_back({info.x1, info.x2, info.y1, info.y2, info.color});
    }
    return out;
}

// The presets of -1 match no expected position, so a read that sets nothing fails. The height of
// 0.75 is checked for whichever cursor is asked for.
double cursorX(int cursor)
{
    double x = -1, y = -1;
    GetGraphCursor(pHandle, PANEL_GRAPHBAR, cursor, &x, &y);
    EXPECT_EQ(y, 0.75) << "cursor " << cursor;
    return x;
}

int textColour(int control)
{
    int colour = -1;
    GetCtrlAttribute(pHandle, control, ATTR_TEXT_COLOR, &colour);
    return colour;
}

// Needs no simulated sensor: the panels are loaded and the variables that PlotVIDEOBarGraph draws
// from are written by hand. They are globals that outlive a test, so SetUp writes them again
// before each one.
class BarGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadProgramPanels();
        // A plain frame on a line of 1024 pixels; the cases change what they test.
        ccdvirtpixel = 1024;
        // Lies far above the band ends in use, so it limits a band only in the case that lowers it
        // to 250.
        ccdsubpixel = 4096;
        pixB = 1;
        pixE = 1024;
        parameter[kRecEvalMode] = 3;
        parameter[kRecLeftEdge] = 5;
        parameter[kRecRightEdge] = 1000;
        parameter[kRecSetpoint] = 512;
        parameter[kRecTolUp] = 20;
        parameter[kRecTolLo] = 20;
        parameter[kRecHardwareMode] = 0;
        parameter[kRecAnalogMode] = 0;
        SetStoredSlope(1024);
        Ledge = 300;
        Redge = 700;
        Mvalue = 400;
        umValue = 400000;
        edcnt = 2;
        mvstart = mvend = 0;
        // The sensor's own tolerance. Hardware modes 1 and 3 use it in place of the record's two,
        // while modes 0 and 2 keep the record's.
        tol = 25;
    }
};

} // namespace

// With one edge, a start word below the end word puts the single bar right of the edge (100 and
// 900 give 300..1024); otherwise, equal words included, it lies left of it, 1..300. The other
// counts tried, 0, 2 and 5, draw 1..Ledge and Redge..pixE. The left bar starts at 1 even where
// pixB is 7 or 100, and the right bar's end is not cut to the line: 1500..2000 is expected on a
// line of 1024.
TEST_F(BarGraphTest, ElementsByEdgeCountModeAndLimits)
{
    struct Case {
        const char* name;
        int evalMode, edges, ledge, redge, start, end;
        // The plain band runs from setpoint - tolLo to setpoint + tolUp, 492..532 for 512 and 20.
        // Pair mode draws two, half a setpoint either side of the middle, with halved tolerances:
        // middle 500 gives centres 244 and 756, and tolerances 20 and 30 give 234..259 and
        // 741..766. The upper tolerance therefore lies on the outer sides. A start below 0 becomes
        // 1 while its end stays as computed, which is how 1..-221 arises.
        int setpoint, tolUp, tolLo, hwMode;
        int first, last, virtPixel, subPixel; // pixB, pixE, line geometry
        // Cursor 1 follows the left edge in mode 0, the right edge in mode 1 and the middle in
        // modes 2 and 3, (300 + 700) / 2 = 500. Without edges it sits at pixB: the row with Redge
        // 700 expects 7, not 350. The result is then kept within pixB, pixE and the line's length.
        double cursor1;
        std::vector<Rect> rects;
    };
    // clang-format off
    const Case cases[] = {
        {"two edges, right edge followed", 1, 2, 300, 700, 0, 0, 512, 20, 20, 0, 1, 1024, 1024,
         4096, 700, {red(1, 300), red(700, 1024), band(492, 532)}},
        {"one edge, object to its right", 0, 1, 300, 0, 100, 900, 512, 20, 20, 0, 1, 1024, 1024,
         4096, 300, {red(300, 1024), band(492, 532)}},
        {"one edge, object to its left", 0, 1, 300, 0, 900, 100, 512, 20, 20, 0, 1, 1024, 1024,
         4096, 300, {red(1, 300), band(492, 532)}},
        {"one edge, equal words count as left", 0, 1, 300, 0, 5, 5, 512, 20, 20, 0, 1, 1024,
         1024, 4096, 300, {red(1, 300), band(492, 532)}},
        {"no edges, middle mode: bars from both ends", 3, 0, 0, 0, 0, 0, 512, 20, 20, 0, 1, 1024,
         1024, 4096, 1, {red(1, 0), red(0, 1024), band(492, 532)}},
        {"more edges than two draw like two", 3, 5, 300, 700, 0, 0, 512, 20, 20, 0, 1, 1000,
         1024, 4096, 500, {red(1, 300), red(700, 1000), band(492, 532)}},
        {"pair mode: two bands around the middle", 2, 2, 300, 700, 0, 0, 512, 20, 30, 0, 1, 1024,
         1024, 4096, 500, {red(1, 300), red(700, 1024), band(234, 259), band(741, 766)}},
        {"pair mode, odd tolerances truncate each half", 2, 2, 300, 700, 0, 0, 512, 21, 31, 0, 1,
         1024, 1024, 4096, 500, {red(1, 300), red(700, 1024), band(234, 259), band(741, 766)}},
        {"pair mode without edges: no band, cursor at pixB", 2, 0, 0, 700, 0, 0, 512, 20, 20, 0,
         7, 1024, 1024, 4096, 7, {red(1, 0), red(700, 1024)}},
        {"pair mode, left band starts below 0 and becomes 1", 2, 2, 10, 30, 0, 0, 512, 20, 30, 0,
         1, 1024, 1024, 4096, 20, {red(1, 10), red(30, 1024), band(1, -221), band(261, 286)}},
        {"pair mode, left band end above the subpixels", 2, 2, 300, 700, 0, 0, 512, 20, 30, 0, 1,
         1024, 1024, 250, 500, {red(1, 300), red(700, 1024), band(234, 250), band(741, 766)}},
        {"band start below 0 becomes 1", 3, 2, 300, 700, 0, 0, 10, 20, 50, 0, 1, 1024, 1024, 4096,
         500, {red(1, 300), red(700, 1024), band(1, 30)}},
        {"band start at 0 stays 0", 3, 2, 300, 700, 0, 0, 50, 20, 50, 0, 1, 1024, 1024, 4096, 500,
         {red(1, 300), red(700, 1024), band(0, 70)}},
        {"band end past the line ends at the line", 3, 2, 300, 700, 0, 0, 1020, 20, 20, 0, 1,
         1024, 1024, 4096, 500, {red(1, 300), red(700, 1024), band(1000, 1024)}},
        {"hardware mode 3: the sensor's tolerance", 3, 2, 300, 700, 0, 0, 512, 20, 20, 3, 1, 1024,
         1024, 4096, 500, {red(1, 300), red(700, 1024), band(487, 537)}},
        {"cursor raised to pixB", 0, 2, 50, 700, 0, 0, 512, 20, 20, 0, 100, 1024, 1024, 4096,
         100, {red(1, 50), red(700, 1024), band(492, 532)}},
        {"cursor lowered to pixE", 1, 2, 50, 1010, 0, 0, 512, 20, 20, 0, 1, 1000, 1024, 4096,
         1000, {red(1, 50), red(1010, 1000), band(492, 532)}},
        {"cursor lowered to the end of the line", 1, 2, 50, 1500, 0, 0, 512, 20, 20, 0, 1, 2000,
         1024, 4096, 1024, {red(1, 50), red(1500, 2000), band(492, 532)}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row writes all the variables it depends on, because the previous row's values are
        // still in the globals.
        parameter[kRecEvalMode] = (unsigned short)c.evalMode;
        edcnt = (unsigned short)c.edges;
        Ledge = (unsigned short)c.ledge;
        Redge = (unsigned short)c.redge;
        mvstart = (unsigned short)c.start;
        mvend = (unsigned short)c.end;
        parameter[kRecSetpoint] = (unsigned short)c.setpoint;
        parameter[kRecTolUp] = (unsigned short)c.tolUp;
        parameter[kRecTolLo] = (unsigned short)c.tolLo;
        parameter[kRecHardwareMode] = (unsigned short)c.hwMode;
        pixB = (unsigned short)c.first;
        pixE = (unsigned short)c.last;
        ccdvirtpixel = (unsigned short)c.virtPixel;
        ccdsubpixel = (unsigned short)c.subPixel;

        PlotVIDEOBarGraph();

        EXPECT_EQ(barGraphRectangles(), c.rects);
        EXPECT_EQ(cursorX(1), c.cursor1);
        // Cursors 2 and 3 stay on the record's left and right edge from SetUp, whatever the frame
        // holds.
        EXPECT_EQ(cursorX(2), 5);
        EXPECT_EQ(cursorX(3), 1000);
        double lo = 0, hi = 0;
        // The axis spans 1 to the line's length, not to pixE, so it still ends at 1024 in the row
        // where pixE is 2000.
        GetAxisScalingMode(pHandle, PANEL_GRAPHBAR, VAL_XAXIS, nullptr, &lo, &hi);
        EXPECT_EQ(lo, 1.0);
        EXPECT_EQ(hi, double(c.virtPixel));
    }
}

TEST_F(BarGraphTest, EachCallReplacesWhatTheGraphHeld)
{
    // Start-up drew its own band; a frame removes it, and so does the next.
    ASSERT_GT(GetGraphPlotCount(pHandle, PANEL_GRAPHBAR), 0);
    // Two calls in a row must leave three rectangles, not six: every call has to clear the graph
    // before it draws.
    PlotVIDEOBarGraph();
    PlotVIDEOBarGraph();
    EXPECT_EQ(barGraphRectangles(),
              (std::vector<Rect>{red(1, 300), red(700, 1024), band(492, 532)}));
}

// Both limits count as inside: 512 with 20 up and 30 down is green from 482 to 532. A lower limit
// below 1 is held at 1, so 10 - 50 leaves 5 inside and 0 outside. The upper limit is held at 1023,
// one less than the 1024 where the drawn band ends.
TEST_F(BarGraphTest, ToleranceColourAtTheLimits)
{
    struct Case {
        const char* name;
        int setpoint, tolUp, tolLo, hwMode, value, colour;
    };
    const Case cases[] = {
        {"on the upper limit", 512, 20, 30, 0, 532, VAL_DK_GREEN},
        {"one above the upper limit", 512, 20, 30, 0, 533, VAL_RED},
        {"on the lower limit", 512, 20, 30, 0, 482, VAL_DK_GREEN},
        {"one below the lower limit", 512, 20, 30, 0, 481, VAL_RED},
        {"on the setpoint", 512, 20, 30, 0, 512, VAL_DK_GREEN},
        {"lower limit held at 1: 5 is inside", 10, 20, 50, 0, 5, VAL_DK_GREEN},
        {"lower limit held at 1: 0 is outside", 10, 20, 50, 0, 0, VAL_RED},
        {"upper limit held at the last pixel", 1020, 20, 20, 0, 1023, VAL_DK_GREEN},
        {"past the last pixel", 1020, 20, 20, 0, 1024, VAL_RED},
        {"hardware mode 1 uses the sensor's 25", 512, 5, 5, 1, 537, VAL_DK_GREEN},
        {"hardware mode 1, one more", 512, 5, 5, 1, 538, VAL_RED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parameter[kRecSetpoint] = (unsigned short)c.setpoint;
        parameter[kRecTolUp] = (unsigned short)c.tolUp;
        parameter[kRecTolLo] = (unsigned short)c.tolLo;
        parameter[kRecHardwareMode] = (unsigned short)c.hwMode;
        Mvalue = (unsigned short)c.value;
        PlotVIDEOBarGraph();
        EXPECT_EQ(textColour(PANEL_MEASURE), c.colour);
        EXPECT_EQ(textColour(PANEL_MEASUREPIX), c.colour);
    }
}

// Mode 2 shows the maximum, mode 3 the minimum and mode 4 maximum minus minimum; the other modes
// tried show the measured value. With the minimum above the maximum, mode 4 gives 400 - 500 =
// -100, so the difference has to be signed.
TEST_F(BarGraphTest, AnalogValueByMode)
{
    anaMin = 500;
    anaMax = 400;
    Mvalue = 321;
    const int expected[] = {321, 321, 400, 500, -100, 321, 321};
    for (int mode = 0; mode <= 6; ++mode) {
        SCOPED_TRACE(mode);
        parameter[kRecAnalogMode] = (unsigned short)mode;
        PlotVIDEOBarGraph();
        EXPECT_EQ(IntValue(pHandle, PANEL_ANAVALUE), expected[mode]);
        EXPECT_EQ(IntValue(pHandle, PANEL_ANAMAX), 400);
        EXPECT_EQ(IntValue(pHandle, PANEL_ANAMIN), 500);
    }
}

// A tolerance is shown as pixels times slope over the slope scale, divided by 1000: 100 at slope
// 2048 / 1024 gives 0.2. Type 104 has the scale 512, so its stored slope of 512 counts as 1 and
// gives 0.1 again.
TEST_F(BarGraphTest, IndicatorsShowTheFrame)
{
    struct Case {
        const char* name;
        unsigned type, slope;
        int tolUp, tolLo, hwMode;
        double up, lo;
    };
    const Case cases[] = {
        {"record tolerances at slope 1", 1, 1024, 100, 50, 0, 0.1, 0.05},
        {"hardware mode 3: both from the sensor", 1, 1024, 100, 50, 3, 0.025, 0.025},
        {"slope 2", 1, 2048, 100, 50, 2, 0.2, 0.1},
        {"type 104 keeps its slope against 512", 104, 512, 100, 50, 0, 0.1, 0.05},
    };
    Ledge = 301;
    Redge = 702;
    Mvalue = 401;
    // This is 135732, shown as 135.732. It needs more than 16 bits; the low word alone would be
    // 4660 and show as 4.66.
    umValue = 0x00021234;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ccdtype = (unsigned short)c.type;
        SetStoredSlope(c.slope);
        parameter[kRecTolUp] = (unsigned short)c.tolUp;
        parameter[kRecTolLo] = (unsigned short)c.tolLo;
        parameter[kRecHardwareMode] = (unsigned short)c.hwMode;
        PlotVIDEOBarGraph();
        EXPECT_DOUBLE_EQ(DoubleValue(pHandle, PANEL_TOLUP), c.up);
        EXPECT_DOUBLE_EQ(DoubleValue(pHandle, PANEL_TOLLO), c.lo);
        EXPECT_EQ(IntValue(pHandle, PANEL_LEDGE), 301);
        EXPECT_EQ(IntValue(pHandle, PANEL_REDGE), 702);
        EXPECT_EQ(IntValue(pHandle, PANEL_MEASUREPIX), 401);
        EXPECT_DOUBLE_EQ(DoubleValue(pHandle, PANEL_MEASURE), 135.732);
    }
}

// A measure field is written only while its own step box is ticked, so the first object's 444 has
// to survive the frame that brings 555 for the second.
TEST_F(BarGraphTest, CalibrationFieldsFollowOnlyTheirCheckedStep)
{
    SetCtrlVal(pCalib, CALIB_MEASURE1, 0);
    SetCtrlVal(pCalib, CALIB_MEASURE2, 0);
    SetCtrlVal(pCalib, CALIB_CHECKSTEP1, 1);
    SetCtrlVal(pCalib, CALIB_CHECKSTEP2, 0);
    Mvalue = 444;
    PlotVIDEOBarGraph();
    EXPECT_EQ(IntValue(pCalib, CALIB_MEASURE1), 444);
    EXPECT_EQ(IntValue(pCalib, CALIB_MEASURE2), 0);

    SetCtrlVal(pCalib, CALIB_CHECKSTEP1, 0);
    SetCtrlVal(pCalib, CALIB_CHECKSTEP2, 1);
    Mvalue = 555;
    PlotVIDEOBarGraph();
    EXPECT_EQ(IntValue(pCalib, CALIB_MEASURE1), 444);
    EXPECT_EQ(IntValue(pCalib, CALIB_MEASURE2), 555);
}

// The strip chart: history of 100 sets, trace order and colours, the analog
// traces by mode and the y range, full or zoomed.
#include "tests/support/program_fixture.h"

#include "gui/strip_chart.h"
#include "link/live_frame.h"
#include "link/sensor_identity.h"
#include "platform/ui.h"

#include <QImage>
#include <QWidget>
#include <qcustomplot.h>

#include <algorithm>

using namespace karvo::test;

namespace {

class StripChartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadProgramPanels();
        // The history outlives a run; a run earlier in the same process
        // would otherwise show here.
        std::fill(arrayNORM, arrayNORM + kHistoryValues, 0.0);
        ccdvirtpixel = 1024;
        parameter[kRecSetpoint] = 512;
        parameter[kRecTolUp] = 20;
        parameter[kRecTolLo] = 20;
        parameter[kRecHardwareMode] = 0;
        parameter[kRecAnalogMode] = 0;
        SetStoredSlope(1024);
        Mvalue = 515;
        tol = 25;
        anaMax = 600;
        anaMin = 450;
    }

    void frame(int value)
    {
        Mvalue = (unsigned short)value;
        PlotRAWGraphX8();
    }

    static void yRange(double* lo, double* hi)
    {
        GetAxisScalingMode(pHandle, PANEL_STRIPCHART, VAL_LEFT_YAXIS, nullptr, lo, hi);
    }

    static std::vector<double> set(int k)
    {
        return std::vector<double>(arrayNORM + 6 * k, arrayNORM + 6 * k + 6);
    }
};

} // namespace

TEST_F(StripChartTest, HistoryShiftsOneSetPerFrame)
{
    frame(515);
    for (int k = 0; k < 99; ++k)
        ASSERT_EQ(set(k), std::vector<double>(6, 0.0)) << "set " << k;
    EXPECT_EQ(set(99), (std::vector<double>{532, 492, 512, 515, 515, 515}));

    frame(516);
    EXPECT_EQ(set(97), std::vector<double>(6, 0.0));
    EXPECT_EQ(set(98), (std::vector<double>{532, 492, 512, 515, 515, 515}));
    EXPECT_EQ(set(99), (std::vector<double>{532, 492, 512, 516, 516, 516}));

    for (int i = 0; i < 98; ++i)
        frame(600 + i);
    EXPECT_EQ(set(0)[3], 515); // the first frame is now the oldest
    frame(700);
    EXPECT_EQ(set(0)[3], 516); // and then it drops out
    EXPECT_EQ(set(99)[3], 700);
}

TEST_F(StripChartTest, SixTracesInOrderAndColour)
{
    parameter[kRecAnalogMode] = 4; // analog traces anaMin and anaMax
    frame(515);
    int traces = 0, points = 0;
    GetCtrlAttribute(pHandle, PANEL_STRIPCHART, ATTR_NUM_TRACES, &traces);
    GetCtrlAttribute(pHandle, PANEL_STRIPCHART, ATTR_POINTS_PER_SCREEN, &points);
    EXPECT_EQ(traces, 6);
    EXPECT_EQ(points, 100);

    const int colours[6] = {VAL_DK_GREEN, VAL_DK_GREEN, VAL_BLACK, VAL_RED, VAL_RED, VAL_RED};
    const double newest[6] = {532, 492, 512, 515, 450, 600};
    for (int t = 1; t <= 6; ++t) {
        SCOPED_TRACE(t);
        int colour = -1, count = 0;
        double value = -1;
        GetTraceAttribute(pHandle, PANEL_STRIPCHART, t, ATTR_TRACE_COLOR, &colour);
        GetStripChartTrace(pHandle, PANEL_STRIPCHART, t, &count, &value);
        EXPECT_EQ(colour, colours[t - 1]);
        EXPECT_EQ(count, 100); // the whole history, one point per set
        EXPECT_EQ(value, newest[t - 1]);
    }
    // The chart moves on by one set and shows the history again: still
    // exactly the last 100 sets, no point left over from the frame before.
    for (int i = 0; i < 3; ++i) {
        frame(520 + i);
        double value = -1;
        int count = 0;
        GetStripChartTrace(pHandle, PANEL_STRIPCHART, 4, &count, &value);
        EXPECT_EQ(count, 100);
        EXPECT_EQ(value, 520 + i);
    }
}

TEST_F(StripChartTest, AnalogTracesByMode)
{
    struct Case {
        int mode;
        int anaMin;
        double a, b;
    };
    const Case cases[] = {
        {0, 450, 515, 515}, {1, 450, 515, 515}, {2, 450, 515, 600},
        {3, 450, 450, 515}, {3, 1023, 1, 515},  {3, 1022, 1022, 515},
        {4, 450, 450, 600}, {5, 450, 1023, 1},  {9, 450, 1023, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " anaMin " << c.anaMin);
        parameter[kRecAnalogMode] = (unsigned short)c.mode;
        anaMin = (unsigned short)c.anaMin;
        frame(515);
        EXPECT_EQ(set(99)[4], c.a);
        EXPECT_EQ(set(99)[5], c.b);
    }
}

TEST_F(StripChartTest, LimitsInTheSetAreHeldToTheLine)
{
    struct Case {
        int setpoint, tolUp, tolLo, hwMode;
        double upper, lower;
    };
    const Case cases[] = {
        {30, 20, 20, 0, 50, 10},  {30, 20, 50, 0, 50, 1},   {1010, 20, 20, 0, 1023, 990},
        {512, 5, 7, 3, 537, 487}, {512, 5, 7, 1, 537, 487}, {512, 5, 7, 2, 517, 505},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "setpoint " << c.setpoint << " tol " << c.tolUp << "/"
                                        << c.tolLo << " hw " << c.hwMode);
        parameter[kRecSetpoint] = (unsigned short)c.setpoint;
        parameter[kRecTolUp] = (unsigned short)c.tolUp;
        parameter[kRecTolLo] = (unsigned short)c.tolLo;
        parameter[kRecHardwareMode] = (unsigned short)c.hwMode;
        frame(515);
        EXPECT_EQ(set(99)[0], c.upper);
        EXPECT_EQ(set(99)[1], c.lower);
        EXPECT_EQ(set(99)[2], c.setpoint);
    }
}

TEST_F(StripChartTest, ToleranceDisplayAndColourAsTheBarGraph)
{
    parameter[kRecSetpoint] = 512;
    frame(533);
    int colour = 0;
    GetCtrlAttribute(pHandle, PANEL_MEASUREPIX, ATTR_TEXT_COLOR, &colour);
    EXPECT_EQ(colour, VAL_RED);
    frame(532);
    GetCtrlAttribute(pHandle, PANEL_MEASURE, ATTR_TEXT_COLOR, &colour);
    EXPECT_EQ(colour, VAL_DK_GREEN);
    double up = 0;
    GetCtrlVal(pHandle, PANEL_TOLUP, &up);
    EXPECT_DOUBLE_EQ(up, 0.02);
}

TEST_F(StripChartTest, YRangeFullOrZoomed)
{
    struct Case {
        const char* name;
        int select, setpoint, tolUp, tolLo, hwMode, value;
        double low, high;
    };
    const Case cases[] = {
        {"full range", 0, 512, 20, 20, 0, 515, 0, 1024},
        {"tolerance 20, value 515", 1, 512, 20, 20, 0, 515, 472, 552},
        {"tolerance 50", 1, 512, 50, 50, 0, 515, 412, 612},
        {"tolerance 50, value 700", 1, 512, 50, 50, 0, 700, 412, 800},
        {"lower tolerance 39: fixed 40 below", 1, 512, 20, 39, 0, 515, 472, 552},
        {"lower tolerance 40: twice the tolerance", 1, 512, 20, 40, 0, 515, 432, 552},
        {"upper tolerance 39", 1, 512, 39, 20, 0, 515, 472, 552},
        {"upper tolerance 40", 1, 512, 40, 20, 0, 515, 472, 592},
        {"narrow, value below the view: 60 to spare", 1, 512, 20, 20, 0, 400, 340, 552},
        {"narrow, value on the view's edge", 1, 512, 20, 20, 0, 472, 472, 552},
        {"wide, value below the view: 100 to spare", 1, 512, 50, 50, 0, 300, 200, 612},
        {"hardware mode 3 zooms on the sensor's tolerance", 1, 512, 20, 20, 3, 515, 472, 552},
        {"hardware mode 1, sensor tolerance 45", 1, 512, 20, 20, 1, 515, 422, 602},
        {"low end held at 1", 1, 30, 20, 50, 0, 30, 1, 70},
        {"high end held at the last pixel", 1, 1000, 50, 20, 0, 1000, 960, 1023},
        {"value beyond the line", 1, 512, 20, 20, 0, 2000, 472, 1023},
        {"setpoint beyond the line: the whole line", 1, 5000, 20, 20, 0, 5000, 0, 1024},
        {"setpoint beyond the line, full range", 0, 5000, 20, 20, 0, 5000, 0, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCtrlVal(pHandle, PANEL_CHARTSELECT, c.select);
        parameter[kRecSetpoint] = (unsigned short)c.setpoint;
        parameter[kRecTolUp] = (unsigned short)c.tolUp;
        parameter[kRecTolLo] = (unsigned short)c.tolLo;
        parameter[kRecHardwareMode] = (unsigned short)c.hwMode;
        tol = c.hwMode == 1 ? 45 : 20;
        // From a range no case has, so that a refused range shows.
        SetAxisScalingMode(pHandle, PANEL_STRIPCHART, VAL_LEFT_YAXIS, VAL_MANUAL, -7, -3);
        frame(c.value);
        double lo = 0, hi = 0;
        yRange(&lo, &hi);
        EXPECT_EQ(lo, c.low);
        EXPECT_EQ(hi, c.high);
    }
}

TEST_F(StripChartTest, SwitchingTheRangeLeavesTheHistory)
{
    for (int i = 0; i < 5; ++i)
        frame(510 + i);
    double before[kHistoryValues];
    std::copy(arrayNORM, arrayNORM + kHistoryValues, before);
    SetCtrlVal(pHandle, PANEL_CHARTSELECT, 1);
    frame(520);
    double lo = 0, hi = 0;
    yRange(&lo, &hi);
    EXPECT_EQ(lo, 472);
    for (int i = 0; i + 6 < kHistoryValues; ++i)
        ASSERT_EQ(arrayNORM[i], before[i + 6]) << i;
}

TEST_F(StripChartTest, CoincidingTracesShowAndEachShowsAgainWhenTheyPart)
{
    // The chart as drawn now: whether a red pixel lies within a pixel of a
    // value at a point of the history (0 the newest).
    auto redAt = [](double framesAgo, double value) {
        auto* panel = static_cast<QWidget*>(PanelWidget(pHandle)); // draws what waits
        auto* plot = panel->findChild<QCustomPlot*>(QStringLiteral("PANEL_STRIPCHART"));
        const QImage image = plot->grab().toImage();
        const int x = int(plot->xAxis->coordToPixel(-framesAgo));
        const int y = int(plot->yAxis->coordToPixel(value));
        for (int dy = -1; dy <= 1; ++dy)
            if ((image.pixel(x, y + dy) & 0xFFFFFFu) == QRgb(VAL_RED))
                return true;
        return false;
    };
    DisplayPanel(pHandle);
    SetCtrlVal(pHandle, PANEL_CHARTSELECT, 0); // the whole line, still
    parameter[kRecAnalogMode] = 0;                         // both analog traces follow the measured value
    for (int i = 0; i < 3; ++i)
        frame(300);
    EXPECT_TRUE(redAt(1, 300));

    parameter[kRecAnalogMode] = 4; // now they show anaMin and anaMax
    for (int i = 0; i < 3; ++i)
        frame(300);
    EXPECT_TRUE(redAt(1, 300)) << "measured value";
    EXPECT_TRUE(redAt(1, 450)) << "anaMin";
    EXPECT_TRUE(redAt(1, 600)) << "anaMax";
    EXPECT_FALSE(redAt(1, 375)); // between them, nothing
}

// A trace that holds one value over the whole history is drawn by the
// program from its two ends only; the chart must look exactly as it does
// with the trace's every point, wherever the value lies against the pixels
// and the view.
TEST_F(StripChartTest, AFlatTraceLooksAsItsEveryPointWouldDrawIt)
{
    DisplayPanel(pHandle);
    SetCtrlVal(pHandle, PANEL_CHARTSELECT, 0); // the whole line, still
    parameter[kRecAnalogMode] = 4;             // the analog traces apart from it
    for (const int value : {300, 333, 1000, 0}) {
        SCOPED_TRACE(value);
        for (int i = 0; i < kHistorySets; ++i)
            frame(value);
        auto* panel = static_cast<QWidget*>(PanelWidget(pHandle)); // draws what waits
        auto* plot = panel->findChild<QCustomPlot*>(QStringLiteral("PANEL_STRIPCHART"));
        ASSERT_NE(plot, nullptr);
        ASSERT_GT(plot->graphCount(), 3);
        const QImage drawn = plot->grab().toImage();
        // The measured value's trace (the fourth) holds one value: two points.
        QCPGraph* measured = plot->graph(3);
        ASSERT_EQ(measured->dataCount(), 2) << "the program drew it from its ends";
        QVector<double> keys, values;
        for (int i = 0; i < kHistorySets; ++i) {
            keys << measured->data()->at(0)->key + i;
            values << measured->data()->at(0)->value;
        }
        measured->setData(keys, values, true);
        plot->replot(QCustomPlot::rpImmediateRefresh);
        EXPECT_EQ(plot->grab().toImage(), drawn);
    }
}

// The video graph's curves by tracking state and threshold mode, the static
// threshold line, the dynamic preview and the threshold-mode ring, on the
// real panels without a sensor.
#include "tests/support/video_points.h"
#include "tests/support/program_fixture.h"

#include "gui/threshold_lines.h"
#include "gui/video_curve.h"
#include "link/live_frame.h"
#include "link/sensor_identity.h"
#include "link/video_arrays.h"
#include "platform/ui.h"

#include <string>
#include <vector>

using namespace karvo::test;

namespace {

class VideoThresholdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The arrays are filled after the panels load, so whatever loading leaves in them is
        // overwritten before a test starts.
        LoadProgramPanels();
        // Every array its own values, so that a curve shows which it is.
        for (int i = 0; i < kVideoPoints; ++i) {
            // adcbuf rises from 100, thdArrayEE falls from 600 and thdArray is flat at 333.
            // thdArray0 and adbuf100 hold the same zeros, so drawn values cannot tell those two
            // apart; the pointer comparison on ScanCurves' result does.
            adcbuf[i] = (unsigned short)(100 + i);
            thdArray[i] = 333;
            thdArrayEE[i] = (unsigned short)(600 - i);
            thdArray0[i] = 0;
            adbuf100[i] = 0;
            xArray[i] = 2.0 + 4.0 * i; // positions on the line, not point numbers
        }
    }
    void TearDown() override { ShutDown(); }

    // A failed ASSERT here returns from this helper only; the calling test carries on and fails at
    // its own checks.
    static void chooseMode(int mode)
    {
        ASSERT_EQ(SimulateUserValue(pPara2, PARA2_DROPVTHDMODE, mode), 0);
    }
};

// A copy of one plot, so it can still be compared after the graph is redrawn.
struct Drawn {
    int style;
    int color;
    std::vector<unsigned short> y;
};

// The curves on the video graph, in drawing order.
std::vector<Drawn> videoCurves()
{
    std::vector<Drawn> out;
    const int n = GetGraphPlotCount(pHandle, PANEL_GRAPHVIDEO);
    for (int i = 0; i < n; ++i) {
        // Zeroed first: if the call leaves it untouched, count is 0 and the curve comes out empty.
        GraphPlotInfo info{};
        GetGraphPlot(pHandle, PANEL_GRAPHVIDEO, i, &info);
        Drawn d{info.style, info.color, {}};
        for (int p = 0; p < info.count; ++p) {
            double x = 0, y = 0;
            GetGraphPlotPoint(pHandle, PANEL_GRAPHVIDEO, i, p, &x, &y);
            // Only y is kept, cut to a word so that it compares directly with the arrays. The
            // preview test checks x through CurveXs.
            d.y.push_back((unsigned short)y);
        }
        out.push_back(d);
    }
    return out;
}

std::vector<unsigned short> flat(unsigned short v)
{
    return std::vector<unsigned short>(kVideoPoints, v);
}

} // namespace

TEST_F(VideoThresholdTest, ScanCurvesByTrackingStateAndThresholdMode)
{
    struct Case {
        const char* name;
        int tracking;
        int mode;
        const unsigned short* first;
        const unsigned short* second;
        bool dynpowFollows;
    };
    // Tracking 1 and 2 pick their pair whatever the mode. 0, 3 and 65535 all draw adcbuf and let
    // the mode choose the threshold, so values outside 1 and 2 act like 0.
    const Case cases[] = {
        {"tracking 0, static line", 0, 0, adcbuf, thdArray, false},
        {"tracking 0, stored curve", 0, 1, adcbuf, thdArrayEE, false},
        {"tracking 1, static mode", 1, 0, adcbuf, thdArray0, true},
        {"tracking 1, stored mode", 1, 1, adcbuf, thdArray0, true},
        {"tracking 2, static mode", 2, 0, adbuf100, adcbuf, false},
        {"tracking 2, stored mode", 2, 1, adbuf100, adcbuf, false},
        {"tracking 3", 3, 1, adcbuf, thdArrayEE, false},
        {"tracking 65535", 65535, 0, adcbuf, thdArray, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ScanCurves gets the state as arguments; PlotVideoScan below takes it from trk_flag and
        // the ring, so both are set before it runs.
        const VideoCurves curves = ScanCurves(c.tracking, c.mode);
        EXPECT_EQ(curves.first, c.first);
        EXPECT_EQ(curves.second, c.second);

        // The pass draws them: red and dark green step lines, nothing else.
        SetCtrlVal(pPara2, PARA2_DROPVTHDMODE, c.mode);
        // Reset for each case: 777 left by a tracking 1 row would otherwise look like an update in
        // the tracking 2 row after it.
        SetCtrlVal(pPara2, PARA2_DYNPOW, 500);
        trk_flag = c.tracking;
        dynpow = 777;
        PlotVideoScan();
        const std::vector<Drawn> drawn = videoCurves();
        // Also shows that each pass replaces the last one's curves; if they piled up, the second
        // case would find four.
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0].style, VAL_THIN_STEP);
        EXPECT_EQ(drawn[0].color, VAL_RED);
        EXPECT_EQ(drawn[0].y, asVector(c.first));
        EXPECT_EQ(drawn[1].style, VAL_THIN_STEP);
        EXPECT_EQ(drawn[1].color, VAL_DK_GREEN);
        EXPECT_EQ(drawn[1].y, asVector(c.second));
        EXPECT_EQ(IntValue(pPara2, PARA2_DYNPOW), c.dynpowFollows ? 777 : 500);
    }
}

TEST_F(VideoThresholdTest, StaticLineIsThePercentOfFullScale)
{
    struct Case {
        int percent;
        unsigned short fullScale;
        unsigned short level;
    };
    // The level is cut, not rounded: 33 x 1024 / 100 = 337.92 gives 337. 1000 % gives 10240, so
    // the line may lie above full scale.
    const Case cases[] = {
        {50, 1024, 512}, {50, 256, 128}, {33, 1024, 337}, {33, 256, 84}, {1000, 1024, 10240}};
    chooseMode(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << " % of " << c.fullScale);
        ADCMAX = c.fullScale;
        // Put back to the opposite state for each case, so the visibility checks prove that this
        // slider move swapped the two.
        SetCtrlAttribute(pHandle, PANEL_STRIPCHART, ATTR_VISIBLE, 1);
        SetCtrlAttribute(pHandle, PANEL_GRAPHVIDEO, ATTR_VISIBLE, 0);
        SetCtrlVal(pPara2, PARA2_SLIDEVIDEOTHRESHOLD, 0); // so that the move is a change

        ASSERT_EQ(SimulateUserValue(pPara2, PARA2_SLIDEVIDEOTHRESHOLD, c.percent), 0);

        EXPECT_EQ(asVector(thdArray), flat(c.level));
        const std::vector<Drawn> drawn = videoCurves();
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0].y, asVector(adcbuf));
        EXPECT_EQ(drawn[1].y, flat(c.level));
        EXPECT_EQ(Attribute(pHandle, PANEL_GRAPHVIDEO, ATTR_VISIBLE), 1);
        EXPECT_EQ(Attribute(pHandle, PANEL_STRIPCHART, ATTR_VISIBLE), 0);
    }
    // Moving the slider does not write the record.
    EXPECT_NE(parameter[kRecStaticThreshold], 1000);
}

TEST_F(VideoThresholdTest, PreviewIsThePercentOfTheVideoSignalOverTheStoredCurve)
{
    // The mode comes first because it decides what a slider move does: a flat line in mode 0, a
    // preview in mode 1. The samples must also be in adcbuf before the move that scales them.
    chooseMode(1);
    adcbuf[10] = 1000;
    adcbuf[11] = 3;
    adcbuf[12] = 65535; // 80 % of it would not fit a word computed in 16 bits
    ASSERT_EQ(SimulateUserValue(pPara2, PARA2_SLIDEVIDEOTHRESHOLD, 80), 0);

    EXPECT_EQ(thdArrayDYN[10], 800);
    // 3 x 80 / 100 = 2.4, cut to 2.
    EXPECT_EQ(thdArrayDYN[11], 2);
    EXPECT_EQ(thdArrayDYN[12], 52428);
    EXPECT_EQ(thdArrayDYN[0], 80); // 100 x 80 / 100

    // Video signal and stored curve as steps, the preview as a thin solid line.
    const std::vector<Drawn> drawn = videoCurves();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].color, VAL_RED);
    EXPECT_EQ(drawn[0].y, asVector(adcbuf));
    EXPECT_EQ(drawn[1].style, VAL_THIN_STEP);
    EXPECT_EQ(drawn[1].color, VAL_DK_GREEN);
    EXPECT_EQ(drawn[1].y, asVector(thdArrayEE));
    EXPECT_EQ(drawn[2].style, VAL_THIN_LINE);
    EXPECT_EQ(drawn[2].color, VAL_DK_GREEN);
    EXPECT_EQ(drawn[2].y, asVector(thdArrayDYN));
    // SetUp's 2, 6, 10 and so on; a curve plotted by point number would start 0, 1, 2 and fail.
    const std::vector<double> positions(xArray, xArray + kVideoPoints);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CurveXs(pHandle, PANEL_GRAPHVIDEO, i), positions) << "curve " << i;

    // Above 100 % a high word is capped instead of wrapping.
    ASSERT_EQ(SimulateUserValue(pPara2, PARA2_SLIDEVIDEOTHRESHOLD, 1000), 0);
    // 65535 x 1000 / 100 = 655350 is capped, while 1000 x 1000 / 100 = 10000 fits and stays exact.
    EXPECT_EQ(thdArrayDYN[12], 65535);
    EXPECT_EQ(thdArrayDYN[10], 10000);
    // The product, 4294836225, is beyond a signed 32-bit integer, so this also guards the
    // intermediate step.
    EXPECT_EQ(ScaledWord(65535, 65535), 65535);
}

TEST_F(VideoThresholdTest, ModeRingDimsStoreAndFetchAndShowsTheModesLevel)
{
    // Set before any mode is chosen, since choosing one loads the slider from these entries.
    parameter[kRecStaticThreshold] = 40;
    parameter[kRecDynThreshold] = 70;
    ADCMAX = 1024;
    struct Case {
        int mode;
        int dimmed;
        int slider;
        std::vector<unsigned short> threshold;
    };
    // The expected curves are copied here, before the ring moves. The return to mode 1 shows that
    // the static line left thdArrayEE intact and that the buttons come back.
    const Case cases[] = {
        {1, 0, 70, asVector(thdArrayEE)},
        {0, 1, 40, flat(409)}, // 1024 x 40 / 100
        {1, 0, 70, asVector(thdArrayEE)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        chooseMode(c.mode);
        EXPECT_EQ(Dimmed(pPara2, PARA2_THDBUTTON1), c.dimmed);
        EXPECT_EQ(Dimmed(pPara2, PARA2_THDBUTTON2), c.dimmed);
        EXPECT_EQ(IntValue(pPara2, PARA2_SLIDEVIDEOTHRESHOLD), c.slider);
        const std::vector<Drawn> drawn = videoCurves();
        // Two curves in mode 1 as well: choosing the mode sets the slider to 70 but draws no
        // preview, which takes a slider move.
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0].y, asVector(adcbuf));
        EXPECT_EQ(drawn[1].y, c.threshold);
    }
    // Neither control writes the record.
    EXPECT_EQ(parameter[kRecStaticThreshold], 40);
    EXPECT_EQ(parameter[kRecDynThreshold], 70);
}

// The record on the pages and back: the repairs SetPanelValues makes, the
// dimming and drawings it sets, and the slope and offset conversions both
// ways, for the normal slope scale and the one of sensor type 104.
#include "tests/support/program_fixture.h"

#include "gui/calibration_scale.h"
#include "gui/panel_values.h"
#include "link/live_frame.h"
#include "link/sensor_identity.h"
#include "link/video_arrays.h"
#include "platform/ui.h"

#include <cstring>

using namespace karvo::test;

namespace {

// Loads the panels fresh for each test. The tests work on the program's globals: they write the
// record or a control, call SetPanelValues to bring the record to the pages or GetPanelValues to
// take the pages back, then read the other side.
class PanelValuesTest : public ::testing::Test {
protected:
    void SetUp() override { LoadProgramPanels(); }
    void TearDown() override { ShutDown(); }
};

} // namespace

TEST_F(PanelValuesTest, StartUpTakesTheControlDefaultsIntoTheRecord)
{
    // The panel file's defaults replace InitVars' start values.
    EXPECT_EQ(parameter[kRecTolUp], IntValue(pPara1, PARA1_NEDITTOLUP));
    EXPECT_EQ(parameter[kRecTolLo], IntValue(pPara1, PARA1_NEDITTOLLO));
    EXPECT_EQ(parameter[kRecAveraging], IntValue(pPara1, PARA1_DROPAVERAGE));
    EXPECT_EQ(parameter[kRecStaticThreshold], IntValue(pPara2, PARA2_SLIDEVIDEOTHRESHOLD));
    // 1024 is a slope of 1.0 on the normal scale and 30000 an offset of zero.
    EXPECT_EQ(StoredSlope(), 1024u);
    EXPECT_EQ(StoredOffset(), 30000u);
}

TEST_F(PanelValuesTest, RepairsOutOfRangeWordsInRecordAndDisplay)
{
    // One word put into the record and the value expected in its place. word is the index in
    // parameter; panel and control name the display that must show the same repaired value.
    struct Case {
        const char* what;
        int word;
        unsigned short in;
        unsigned short out;
        int* panel;
        int control;
    };
    // Some words go to the nearest limit, such as threshold 960 to 950, others to a fixed value,
    // such as left edge 2000 to 1 and not 1024. Dynamic power 1000 stays while 1001 becomes 500.
    // The tolerance passes through unchanged, even 60000.
    const Case cases[] = {
        {"left edge beyond the line", 7, 2000, 1, &pHandle, PANEL_NEDITEDGELEFT},
        {"left edge 0", 7, 0, 1, &pHandle, PANEL_NEDITEDGELEFT},
        {"left edge at the line end", 7, 1024, 1024, &pHandle, PANEL_NEDITEDGELEFT},
        {"right edge beyond the line", 8, 2000, 1024, &pHandle, PANEL_NEDITEDGERIGHT},
        {"right edge 0", 8, 0, 1024, &pHandle, PANEL_NEDITEDGERIGHT},
        {"right edge inside", 8, 700, 700, &pHandle, PANEL_NEDITEDGERIGHT},
        {"evaluation mode 4", 6, 4, 0, &pPara1, PARA1_DROPEVALMODE},
        {"evaluation mode 3", 6, 3, 3, &pPara1, PARA1_DROPEVALMODE},
        {"trigger mode 3", 15, 3, 0, &pPara1, PARA1_DROPTRIGMODE},
        {"analog mode 5", 16, 5, 0, &pPara1, PARA1_DROPANAMODE},
        {"polarity 2", 12, 2, 1, &pPara1, PARA1_DROPPOLARITY},
        {"hardware mode 7", 14, 7, 3, &pPara1, PARA1_DROPHARDWARE},
        {"averaging 2000", 13, 2000, 1024, &pPara1, PARA1_DROPAVERAGE},
        {"dynamic power 1001", 3, 1001, 500, &pPara2, PARA2_DYNPOW},
        {"dynamic power 1000", 3, 1000, 1000, &pPara2, PARA2_DYNPOW},
        {"threshold 5", 4, 5, 10, &pPara2, PARA2_SLIDEVIDEOTHRESHOLD},
        {"threshold 960", 4, 960, 950, &pPara2, PARA2_SLIDEVIDEOTHRESHOLD},
        {"threshold mode 2", 5, 2, 1, &pPara2, PARA2_DROPVTHDMODE},
        {"tolerance not repaired", 10, 60000, 60000, &pPara1, PARA1_NEDITTOLUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetPanelValues(); // a valid record from the panel defaults
        // In mode 0 the threshold slider shows the static level, word 4, which the threshold rows
        // compare. It is set before the word under test so that the row for word 5 can still put
        // its own mode in.
        parameter[kRecThresholdMode] = 0;
        parameter[c.word] = c.in;
        SetPanelValues();
        EXPECT_EQ(parameter[c.word], c.out);
        EXPECT_EQ(IntValue(*c.panel, c.control), c.out);
    }
}

TEST_F(PanelValuesTest, StaticThresholdFillsTheFlatCurveFromTheRepairedLevel)
{
    // The level 5 is below the lower limit 10. A curve filled before the repair would hold 1024 x
    // 5 / 100 = 51 in place of 102.
    parameter[kRecThresholdMode] = 0;
    parameter[kRecStaticThreshold] = 5;
    SetPanelValues();
    for (unsigned short v : thdArray)
        ASSERT_EQ(v, 102); // 1024 x 10 / 100, truncated
    EXPECT_EQ(Attribute(pPara2, PARA2_THDBUTTON1, ATTR_DIMMED), 1);
    EXPECT_EQ(Attribute(pPara2, PARA2_THDBUTTON2, ATTR_DIMMED), 1);
    double x = 0, y = 0;
    ASSERT_EQ(GetGraphPlotCount(pHandle, PANEL_GRAPHVIDEO), 2);
    GetGraphPlotPoint(pHandle, PANEL_GRAPHVIDEO, 1, 0, &x, &y);
    EXPECT_DOUBLE_EQ(y, 102.0);
}

TEST_F(PanelValuesTest, StoredThresholdModeShowsTheDynamicLevelAndTheStoredCurve)
{
    // Three different levels keep the sources apart: the slider must show the dynamic 40 and not
    // the static 300, and the graph the stored 777 and not the flat 1024 x 300 / 100 = 3072.
    parameter[kRecThresholdMode] = 1;
    parameter[kRecStaticThreshold] = 300;
    parameter[kRecDynThreshold] = 40;
    thdArrayEE[0] = 777;
    SetPanelValues();
    EXPECT_EQ(IntValue(pPara2, PARA2_SLIDEVIDEOTHRESHOLD), 40);
    EXPECT_EQ(Attribute(pPara2, PARA2_THDBUTTON1, ATTR_DIMMED), 0);
    EXPECT_EQ(Attribute(pPara2, PARA2_THDBUTTON2, ATTR_DIMMED), 0);
    double x = 0, y = 0;
    GetGraphPlotPoint(pHandle, PANEL_GRAPHVIDEO, 1, 0, &x, &y);
    EXPECT_DOUBLE_EQ(y, 777.0);

    // Taken back: the slider goes to the dynamic level, the static level stays
    // and still gives the flat curve.
    SetCtrlVal(pPara2, PARA2_SLIDEVIDEOTHRESHOLD, 60);
    GetPanelValues();
    EXPECT_EQ(parameter[kRecDynThreshold], 60);
    EXPECT_EQ(parameter[kRecStaticThreshold], 300);
    // Still 3072 from the static 300; a curve made from the slider's 60 would hold 614.
    EXPECT_EQ(thdArray[255], 1024 * 300 / 100);
}

TEST_F(PanelValuesTest, ModesSetDimmingAndVisibility)
{
    // Hardware modes 1 and 3 dim the tolerance fields, analog modes 2 and 4 show the analog
    // displays. The rows give all four pairs of results, so the two effects are seen to be
    // independent.
    const struct {
        unsigned short hardware, analog;
        int tolDimmed, analogShown;
    } cases[] = {{0, 0, 0, 0}, {1, 1, 1, 0}, {2, 2, 0, 1}, {3, 4, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hardware " << c.hardware << " analog " << c.analog);
        parameter[kRecHardwareMode] = c.hardware;
        parameter[kRecAnalogMode] = c.analog;
        SetPanelValues();
        EXPECT_EQ(Attribute(pPara1, PARA1_NEDITTOLUP, ATTR_DIMMED), c.tolDimmed);
        EXPECT_EQ(Attribute(pPara1, PARA1_NEDITTOLLO, ATTR_DIMMED), c.tolDimmed);
        for (int display : {PANEL_ANAVALUE, PANEL_ANAMAX, PANEL_ANAMIN, PANEL_ANADECO})
            EXPECT_EQ(Attribute(pHandle, display, ATTR_VISIBLE), c.analogShown);
    }
}

TEST_F(PanelValuesTest, BarGraphShowsTheEdgesAndTheToleranceBand)
{
    parameter[kRecLeftEdge] = 100;
    parameter[kRecRightEdge] = 900;
    parameter[kRecSetpoint] = 500;
    // The band's half width comes from the global tol and not from the record, so the band runs
    // from 500 - 30 = 470 to 500 + 30 = 530.
    tol = 30;
    SetPanelValues();
    double x = 0, y = 0;
    GetGraphCursor(pHandle, PANEL_GRAPHBAR, 2, &x, &y);
    EXPECT_DOUBLE_EQ(x, 100.0);
    EXPECT_DOUBLE_EQ(y, 0.75);
    GetGraphCursor(pHandle, PANEL_GRAPHBAR, 3, &x, &y);
    EXPECT_DOUBLE_EQ(x, 900.0);
    // Counted from the end, since the graph may already hold other plots: the grey area comes
    // second to last and the green band last. The assertion keeps n - 2 from going negative.
    const int n = GetGraphPlotCount(pHandle, PANEL_GRAPHBAR);
    ASSERT_GE(n, 2);
    GraphPlotInfo grey{}, band{};
    GetGraphPlot(pHandle, PANEL_GRAPHBAR, n - 2, &grey);
    GetGraphPlot(pHandle, PANEL_GRAPHBAR, n - 1, &band);
    EXPECT_EQ(grey.fillColor, 0xA0A0A0);
    EXPECT_DOUBLE_EQ(grey.x2, 1024.0);
    EXPECT_DOUBLE_EQ(grey.y2, 1.0);
    EXPECT_EQ(band.fillColor, VAL_GREEN);
    EXPECT_DOUBLE_EQ(band.x1, 470.0);
    EXPECT_DOUBLE_EQ(band.x2, 530.0);
    EXPECT_DOUBLE_EQ(band.y2, 0.25);
}

TEST_F(PanelValuesTest, SlopeAndOffsetConvertBothWays)
{
    // Stored form to the calibration page, and what the record holds after.
    const struct {
        // The page shows slope / 1024 and offset - 30000. The rows bracket the repairs: slope
        // 65534 is kept, 65535 goes back to 1024; offset 60000 is kept, 60001 goes back to 30000.
        // A slope of 0 is accepted.
        unsigned int storedSlope, storedOffset;
        double shownSlope, shownOffset;
        unsigned int keptSlope, keptOffset;
    } shown[] = {
        {1536, 30000, 1.5, 0.0, 1536, 30000},      {1024, 29990, 1.0, -10.0, 1024, 29990},
        {70000, 60001, 1.0, 0.0, 1024, 30000},     {65534, 0, 65534.0 / 1024, -30000.0, 65534, 0},
        {65535, 60000, 1.0, 30000.0, 1024, 60000}, {0, 60000, 0.0, 30000.0, 0, 60000},
    };
    for (const auto& c : shown) {
        SCOPED_TRACE(testing::Message() << "stored " << c.storedSlope << " / " << c.storedOffset);
        SetStoredSlope(c.storedSlope);
        SetStoredOffset(c.storedOffset);
        SetPanelValues();
        EXPECT_DOUBLE_EQ(DoubleValue(pCalib, CALIB_SLOPE), c.shownSlope);
        EXPECT_DOUBLE_EQ(DoubleValue(pCalib, CALIB_OFFSET), c.shownOffset);
        EXPECT_EQ(StoredSlope(), c.keptSlope);
        EXPECT_EQ(StoredOffset(), c.keptOffset);
    }

    // Entered on the page, taken into the record.
    const struct {
        // The reverse: slope x 1024 and offset + 30000, so 1.5 gives 1536 and -10.0 gives 29990.
        double slope, offset;
        unsigned int storedSlope, storedOffset;
    } entered[] = {{1.5, -10.0, 1536, 29990}, {1.0, 0.0, 1024, 30000}, {0.5, 250.0, 512, 30250}};
    for (const auto& c : entered) {
        SCOPED_TRACE(testing::Message() << "entered " << c.slope << " / " << c.offset);
        SetCtrlVal(pCalib, CALIB_SLOPE, c.slope);
        SetCtrlVal(pCalib, CALIB_OFFSET, c.offset);
        GetPanelValues();
        EXPECT_EQ(StoredSlope(), c.storedSlope);
        EXPECT_EQ(StoredOffset(), c.storedOffset);
    }
}

TEST_F(PanelValuesTest, ShowingAndTakingBackKeepsTheStoredSlopeOfEverySensorType)
{
    // Type 104 shows its slope against 512; whatever the scale, a read
    // followed by a send must not change what the sensor holds.
    const struct {
        unsigned short type;
        double scale;
        unsigned int stored[5];
    } cases[] = {{1, 1024, {1, 1000, 1024, 1536, 65534}},
                 {104, 512, {1, 1024, 32767, 32768, 65534}}};
    for (const auto& c : cases) {
        // SlopeScale follows this global, so the type has to be set before the slope is shown or
        // taken back.
        ccdtype = c.type;
        EXPECT_DOUBLE_EQ(SlopeScale(), c.scale);
        for (unsigned int stored : c.stored) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " stored " << stored);
            SetStoredSlope(stored);
            SetPanelValues();
            // Both scales are powers of two, so the quotient is exact in a double, as 1000 / 1024
            // = 0.9765625, and multiplying it back gives the stored integer.
            EXPECT_DOUBLE_EQ(DoubleValue(pCalib, CALIB_SLOPE), stored / c.scale);
            GetPanelValues();
            EXPECT_EQ(StoredSlope(), stored);
        }
    }
}

// A text read into a buffer too small for it is cut before a whole
// character, never inside one.
TEST_F(PanelValuesTest, TextsAreCutAtACharacter)
{
    // The bytes C3 BC are one character in UTF-8, so the text is five bytes and a terminator. The
    // literal is split because the f would otherwise be read as another digit of the hex escape.
    SetCtrlVal(pHandle, PANEL_STATUS,
               "Pr\xC3\xBC"
               "f");
    // Size 3 holds two letters and the terminator. Size 4 has room for just the first byte of the
    // two-byte character, so it gives the same text; size 5 takes both bytes and size 6 the whole
    // text.
    const struct {
        std::size_t size;
        const char* expected;
    } cases[] = {{3, "Pr"},
                 {4, "Pr"},
                 {5, "Pr\xC3\xBC"},
                 {6, "Pr\xC3\xBC"
                     "f"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        char text[8];
        // Filled with x so that the terminator has to come from the call and not from a zero
        // already there.
        std::memset(text, 'x', sizeof text);
        ASSERT_EQ(GetCtrlVal(pHandle, PANEL_STATUS, text, c.size), 0);
        EXPECT_STREQ(text, c.expected);
    }
}

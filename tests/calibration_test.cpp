// Two-point calibration: the line fit, the stored form of a fit and its
// limits, the page's states step by step against the simulated sensor (with
// and without answers, firmware 250 and 302, sensor types 2 and 104), the
// bytes of the three calibration requests, refused fits, calibration
// requests nested in the run loop at 19200 baud, what a calibration leaves
// for Send, the file and Compare, a discard during the loop's first wait,
// and another sensor, or the same one again, connected in the middle of a
// calibration.
#include "tests/support/calibration_steps.h"
#include "tests/support/temp_folder.h"
#include "tests/support/program_fixture.h"
#include "tests/support/status_log.h"

#include "gui/calibration_scale.h"
#include "gui/parameter_file.h"
#include "link/line.h"
#include "platform/serial.h"
#include "platform/ui.h"
#include "popup/calibration.h"
#include "popup/calibration_state.h"
#include "popup/calibration_values.h"
#include "popup/linear_fit.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>

using namespace karvo::test;
namespace sim = karvo::sim;

namespace {

// Fed to StoredFormOfFit as slopes and offsets that are not finite, the kind of result LinFit
// gives when both measured values are equal.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// ---- the line fit ---------------------------------------------------------------

TEST(LinFit, TwoPointsGiveTheLineThroughBoth)
{
    // In the first row the slope is (21960 - 7960) / (662 - 241) = 14000 / 421, about 33.254, and
    // the intercept is 7960 - 241 * 33.254, about -54.25. The page tests below use the same two
    // objects, so these numbers return there.
    const struct {
        const char* name;
        double x[2], y[2];
        double slope, intercept;
    } cases[] = {
        {"calibration example", {241.0, 662.0}, {7960.0, 21960.0}, 33.2541567696, -54.2517814727},
        {"round numbers", {100.0, 500.0}, {5000.0, 15000.0}, 25.0, 2500.0},
        {"falling line", {500.0, 100.0}, {5000.0, 15000.0}, -25.0, 17500.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double fitted[2] = {};
        // A preset of -1 is no possible mean of squares, so the check for 0 also proves that the
        // fit wrote the value.
        double slope = 0, intercept = 0, mse = -1;
        EXPECT_EQ(LinFit(c.x, c.y, 2, fitted, &slope, &intercept, &mse), 0);
        EXPECT_NEAR(slope, c.slope, 1e-9);
        EXPECT_NEAR(intercept, c.intercept, 1e-9);
        EXPECT_NEAR(fitted[0], c.y[0], 1e-8);
        EXPECT_NEAR(fitted[1], c.y[1], 1e-8);
        EXPECT_NEAR(mse, 0.0, 1e-12);
    }
}

// The means are 1 and 1, which gives slope 1 / 2 and intercept 0.5. The line passes 0.5, 1 and
// 1.5, so the squared errors are 0.25, 1 and 0.25. Their sum is divided by the number of points,
// 3, and not by the degrees of freedom.
TEST(LinFit, ThreePointsGiveTheLeastSquaresLine)
{
    const double x[3] = {0.0, 1.0, 2.0};
    const double y[3] = {0.0, 2.0, 1.0};
    double fitted[3] = {};
    double slope = 0, intercept = 0, mse = 0;
    EXPECT_EQ(LinFit(x, y, 3, fitted, &slope, &intercept, &mse), 0);
    EXPECT_DOUBLE_EQ(slope, 0.5);
    EXPECT_DOUBLE_EQ(intercept, 0.5);
    EXPECT_DOUBLE_EQ(fitted[2], 1.5);
    EXPECT_NEAR(mse, (0.25 + 1.0 + 0.25) / 3.0, 1e-12);
}

// Every output is preset to -1 and must still hold it afterwards. A negative count has to be
// refused like 0 and 1, before any array is touched.
TEST(LinFit, FewerThanTwoPointsWriteNothing)
{
    const double x[1] = {241.0};
    const double y[1] = {7960.0};
    double fitted[1] = {-1};
    double slope = -1, intercept = -1, mse = -1;
    for (int n : {1, 0, -3}) {
        EXPECT_EQ(LinFit(x, y, n, fitted, &slope, &intercept, &mse), kLinFitTooFewPoints) << n;
        EXPECT_EQ(fitted[0], -1);
        EXPECT_EQ(slope, -1);
        EXPECT_EQ(intercept, -1);
        EXPECT_EQ(mse, -1);
    }
}

TEST(LinFit, EqualMeasuredValuesHaveNoFiniteLine)
{
    const double x[2] = {241.0, 241.0};
    const double y[2] = {7960.0, 21960.0};
    double fitted[2] = {};
    double slope = 0, intercept = 0, mse = 0;
    // Two points are enough to fit, so the fit runs and reports no error;
    // the line it gives is not finite, which the caller must judge.
    EXPECT_EQ(LinFit(x, y, 2, fitted, &slope, &intercept, &mse), 0);
    // One value that is not finite is enough; which of the two it is does not matter to the
    // caller.
    EXPECT_FALSE(std::isfinite(slope) && std::isfinite(intercept));
}

// ---- what the sensor can carry -----------------------------------------------------

TEST(StoredFormOfFit, TruncatesTowardZeroAndRefusesWhatCannotBeCarried)
{
    // clang-format off
    const struct {
        // The stored slope is slope * scale, cut to a whole number: 33.2541567696 * 1024 =
        // 34052.26 becomes 34052, and 17026 against 512. The stored offset has 30000 added before
        // the cut, so -54.25 becomes 29945.75 and then 29945. In the same way -0.5 ends as 29999,
        // one below the 30000 of a zero offset.
        const char* name;
        double pixel0, pixel1, slope, offset, scale;
        // The order of the checks shows in the row with equal measured values: its slope and
        // offset are not finite either, yet the verdict names the equal values. Stored slopes from
        // 1 to 65534 are carried, so 65535 and a slope of 0.9 / 1024, which is cut to 0, are
        // refused. Stored offsets run from 0 to 60000, both included.
        FitVerdict verdict;
        unsigned int storedSlope, storedOffset;
    } cases[] = {
        {"example, scale 1024",               241, 662, 33.2541567696,  -54.2517814727, 1024, kFitCarried,          34052, 29945},
        {"example, scale 512",                241, 662, 33.2541567696,  -54.2517814727, 512,  kFitCarried,          17026, 29945},
        {"round numbers",                     100, 500, 25.0,           2500.0,         1024, kFitCarried,          25600, 32500},
        {"offset -0.5 truncates toward zero", 1,   2,   1.0,            -0.5,           1024, kFitCarried,          1024,  29999},
        {"smallest slope",                    1,   2,   1.0 / 1024,     0,              1024, kFitCarried,          1,     30000},
        {"largest slope",                     1,   2,   65534.9 / 1024, 0,              1024, kFitCarried,          65534, 30000},
        {"stored slope 65535",                1,   2,   65535.0 / 1024, 0,              1024, kFitSlopeOutOfRange,  0,     0},
        {"lowest offset",                     1,   2,   1,              -30000.0,       1024, kFitCarried,          1024,  0},
        {"highest offset",                    1,   2,   1,              30000.9,        1024, kFitCarried,          1024,  60000},
        {"equal measured values",             241, 241, kInf,           kNaN,           1024, kFitEqualPixels,      0,     0},
        {"slope not a number",                1,   2,   kNaN,           0,              1024, kFitNotFinite,        0,     0},
        {"offset infinite",                   1,   2,   1,              -kInf,          1024, kFitNotFinite,        0,     0},
        {"slope below 1/scale",               1,   2,   0.9 / 1024,     0,              1024, kFitSlopeOutOfRange,  0,     0},
        {"falling line",                      1,   2,   -25.0,          0,              1024, kFitSlopeOutOfRange,  0,     0},
        {"slope 64",                          1,   2,   64.0,           0,              1024, kFitSlopeOutOfRange,  0,     0},
        {"slope 128 against 512",             1,   2,   128.0,          0,              512,  kFitSlopeOutOfRange,  0,     0},
        {"huge slope",                        1,   2,   1e300,          0,              1024, kFitSlopeOutOfRange,  0,     0},
        {"offset below -30000",               1,   2,   1,              -30001.0,       1024, kFitOffsetOutOfRange, 0,     0},
        {"offset above 30000",                1,   2,   1,              30001.0,        1024, kFitOffsetOutOfRange, 0,     0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The refused rows expect 0 and the presets are 0, so they pass whether the function
        // leaves its outputs alone or writes zeros.
        unsigned int slope = 0, offset = 0;
        EXPECT_EQ(StoredFormOfFit(c.pixel0, c.pixel1, c.slope, c.offset, c.scale, &slope, &offset),
                  c.verdict);
        EXPECT_EQ(slope, c.storedSlope);
        EXPECT_EQ(offset, c.storedOffset);
        // Only a carried fit has an empty text; each refusal must have something to show on the
        // status line.
        EXPECT_EQ(std::string(FitVerdictText(c.verdict)).empty(), c.verdict == kFitCarried);
    }
}

// ---- the page against the simulated sensor -------------------------------------------

// The sensor's calibration before the test: slope and offset words that no
// raw frame carries in its first two words, so an answer taken from the
// wrong frame shows.
constexpr unsigned short kSensorSlope = 1030;
constexpr unsigned short kSensorOffset = 30010;
// Must differ from 2, the mode the page shows during a calibration, or the checks could not tell
// the page's mode from the record's.
constexpr unsigned short kSensorEvalMode = 1;

// Describes the simulated sensor of one parameterised run. The example's slope of 33.254 is stored
// as 34052 on the scale of 1024 for type 2, and as 17026 on the scale of 512 for type 104.
struct SensorCase {
    const char* name;
    unsigned short firmware;
    unsigned short ccdType;
    unsigned short exampleSlope; // the example's stored slope on this type's scale
};

// GoogleTest finds this function through the argument's namespace and prints the name instead of
// the structure's raw bytes.
void PrintTo(const SensorCase& c, std::ostream* os)
{
    *os << c.name;
}

// The name becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores and wants no duplicates. The instantiations below therefore write fw302_type2 with
// an underscore.
std::string caseName(const ::testing::TestParamInfo<SensorCase>& info)
{
    return info.param.name;
}

// Base of the page tests: it gives the sensor known calibration words and opens the calibration
// page. It also holds the checks for each state of the page, which the derived fixtures combine
// into whole procedures.
class CalibrationPage : public ProgramTest {
protected:
    CalibrationPage() { baudAfterStart = 19200; }

    // Fixtures with a parameter override this. It has to be called after construction, as Arrange
    // does, because a call from this class's constructor would not reach the override.
    virtual SensorCase sensorCase() const { return {"fw302 type2", 302, 2, 34052}; }

    void Arrange(sim::SimSensor& s) override
    {
        // The identity comes first, since the factory banks are built from it. Only then are the
        // evaluation mode in bank 0 and the calibration pair in bank 1 replaced, so the other
        // words still fit the firmware and type.
        sim::Identity id = s.identity();
        id.softVersion = sensorCase().firmware;
        id.ccdType = sensorCase().ccdType;
        s.setIdentity(id);
        std::array<sim::Bank, 2> banks = sim::factoryBanks(id);
        banks[0][sim::kEvalMode] = kSensorEvalMode;
        banks[1][sim::kSlopeLow] = kSensorSlope;
        banks[1][sim::kOffsetLow] = kSensorOffset;
        s.setRamBank(0, banks[0]);
        s.setRamBank(1, banks[1]);
        PlaceObject(s, 241);
    }

    void SetUp() override
    {
        ProgramTest::SetUp();
        SimulateCtrlEvent(pHandle, PANEL_TOGGBTN_CALIB, EVENT_LEFT_CLICK);
    }

    // Presses Send. A send to the sensor returns once its two bank writes,
    // which get no answer, have reached `s`.
    static void pressSend(const sim::SimSensor& s)
    {
        // Counted before the press, so that the two bank writes can be recognised as new. Without
        // the wait a test could read the sensor's banks before the writes got there.
        const std::size_t before = s.requests().size();
        // A send to the file puts nothing on the wire, so waiting for two more requests would fail
        // after 5 seconds.
        const bool toSensor = target != DATFILE;
        SimulateCtrlEvent(pHandle, PANEL_BTNSEND, EVENT_COMMIT);
        if (toSensor) {
            EXPECT_TRUE(s.waitForRequests(before + 2, 5.0)) << "the banks did not reach the sensor";
        }
    }

    // The result is dropped, so pressing a dimmed button goes unnoticed by the test. Where the
    // refusal matters, SimulateCtrlEvent is called directly and its -1 is checked.
    static void press(int control) { SimulateCtrlEvent(pCalib, control, EVENT_COMMIT); }

    // Calibration requests in wire order since the last clearWire. Sub code 1 starts calibration
    // mode, 2 hands over the fitted values and 0 stops it.
    std::vector<WireRequest> calibrationRequests() const
    {
        std::vector<WireRequest> out;
        for (const WireRequest& r : WireRequests(*sensor))
            if (r.command == 12)
                out.push_back(r);
        return out;
    }

    // Counts what has reached the sensor, adding one for each match. With command 8, the raw-frame
    // request, it tells the tests that the measuring loop is under way.
    std::size_t requestsOf(int command) const
    {
        std::size_t n = 0;
        for (int c : RequestCommands(*sensor))
            n += c == command;
        return n;
    }

    // The last calibration request on the wire.
    WireRequest lastCalibrationRequest() const
    {
        // Stays default-constructed when there was no calibration request, so the caller's checks
        // on its fields then have to fail.
        WireRequest last;
        for (const WireRequest& r : WireRequests(*sensor))
            if (r.command == CMD_CALIBRATION)
                last = r;
        return last;
    }

    // Copies the 15 payload words now in pp. The start and stop requests carry whatever pp held
    // before, so a test needs the copy from before the step to know what to expect.
    static std::vector<unsigned short> payloadNow() { return {pp, pp + 15}; }

    // The calibration in effect as the page shows it, for a stored pair.
    static void expectShownCalibration(unsigned int slope, unsigned int offset)
    {
        EXPECT_EQ(StoredSlope(), slope);
        EXPECT_EQ(StoredOffset(), offset);
        // The expected slope goes through float because the comparison is with a value of float
        // precision; without the cast, 1030 / 512 or similar is fine but other slopes would miss
        // by the rounding.
        EXPECT_DOUBLE_EQ(DoubleValue(pCalib, CALIB_SLOPE), double(float(slope / SlopeScale())));
        // The cast to int comes before the subtraction, as unsigned arithmetic would wrap: 29945 -
        // 30000 has to give -55.
        EXPECT_DOUBLE_EQ(DoubleValue(pCalib, CALIB_OFFSET), double(int(offset) - 30000));
    }

    // ---- the rows of the state table ----
    static void expectBoxes(int dimmed1, int checked1, int dimmed2, int checked2)
    {
        EXPECT_EQ(Dimmed(pCalib, CALIB_CHECKSTEP1), dimmed1);
        EXPECT_EQ(IntValue(pCalib, CALIB_CHECKSTEP1), checked1);
        EXPECT_EQ(Dimmed(pCalib, CALIB_CHECKSTEP2), dimmed2);
        EXPECT_EQ(IntValue(pCalib, CALIB_CHECKSTEP2), checked2);
    }
    static void expectButtons(int accept1, int accept2, int fit, int save) // 1: dimmed
    {
        EXPECT_EQ(Dimmed(pCalib, CALIB_BTNACCEPT1), accept1);
        EXPECT_EQ(Dimmed(pCalib, CALIB_BTNACCEPT2), accept2);
        EXPECT_EQ(Dimmed(pCalib, CALIB_BTNDOFIT), fit);
        EXPECT_EQ(Dimmed(pCalib, CALIB_BTNSAVECAL), save);
    }
    // No calibration under way: both boxes can be ticked, nothing is accepted and all four buttons
    // are dimmed.
    static void expectIdle()
    {
        EXPECT_EQ(calib_flag, 0);
        EXPECT_EQ(flagstep1, 0);
        EXPECT_EQ(flagstep2, 0);
        expectBoxes(0, 0, 0, 0);
        expectButtons(1, 1, 1, 1);
    }
    // `ticked`: the box ticked now (0: none). An accepted object's box is dimmed.
    static void expectMeasuring(int ticked)
    {
        EXPECT_EQ(calib_flag, 1);
        // The expected dimming is taken from flagstep1 and flagstep2, so the check proves that
        // boxes and flags agree; which objects are accepted has to be checked by the caller.
        expectBoxes(flagstep1, ticked == 1, flagstep2, ticked == 2);
        // Only the ticked box's accept button can be pressed. With 0 both are dimmed, and the
        // arguments are therefore true where the box is not ticked.
        expectButtons(ticked != 1, ticked != 2, 1, 1);
    }
    // Both objects are accepted, so both boxes are locked and the fit button is the only one of
    // the four left to press.
    static void expectReadyToFit()
    {
        EXPECT_EQ(calib_flag, 1);
        EXPECT_EQ(flagstep1, 1);
        EXPECT_EQ(flagstep2, 1);
        expectBoxes(1, 0, 1, 0);
        expectButtons(1, 1, 0, 1);
    }
    // After a fit that can be carried, only the save button can be pressed, and a second fit is no
    // longer possible.
    static void expectFitted()
    {
        EXPECT_EQ(calib_flag, 1);
        expectBoxes(1, 0, 1, 0);
        expectButtons(1, 1, 1, 0);
    }
    // All four buttons are dimmed while calib_flag is still 1, which leaves Discard as the way
    // out. The step flags are not checked because they differ: an answered save clears them, an
    // unanswered one leaves them at 1.
    static void expectFinished()
    {
        EXPECT_EQ(calib_flag, 1);
        expectBoxes(1, 0, 1, 0);
        expectButtons(1, 1, 1, 1);
    }
    // Checks the panels and their three toggle buttons separately, since a page could be swapped
    // without its button following.
    static void expectParameterPageShown()
    {
        int visible = -1;
        GetPanelAttribute(pPara1, ATTR_VISIBLE, &visible);
        EXPECT_EQ(visible, 1);
        GetPanelAttribute(pPara2, ATTR_VISIBLE, &visible);
        EXPECT_EQ(visible, 0);
        GetPanelAttribute(pCalib, ATTR_VISIBLE, &visible);
        EXPECT_EQ(visible, 0);
        EXPECT_EQ(IntValue(pHandle, PANEL_TOGGBTN_PARA1), 1);
        EXPECT_EQ(IntValue(pHandle, PANEL_TOGGBTN_PARA2), 0);
        EXPECT_EQ(IntValue(pHandle, PANEL_TOGGBTN_CALIB), 0);
    }
    // Page and record are given separately because they part during a calibration: the page shows
    // mode 2 while the record keeps the mode that Send, the file and Compare use.
    static void expectEvalModeShown(int shown, unsigned short inRecord)
    {
        EXPECT_EQ(IntValue(pPara1, PARA1_DROPEVALMODE), shown);
        EXPECT_EQ(parameter[kRecEvalMode], inRecord);
    }
    // Leaves the next calibration request unanswered; its wait, and the
    // line check after it, are shortened.
    void silenceNextCalibrationAnswer()
    {
        TIMEOUT = kShortReplyTimeout;
        sim::Fault f;
        f.kind = sim::Fault::Kind::Silent;
        // Only one request of command 12 is left unanswered; the line check after it and any later
        // calibration request get their replies again.
        f.count = 1;
        f.command = 12;
        sensor->setFault(f);
    }
};

// One step of the procedure: what the operator does, the texts the status
// line shows meanwhile (unset: not looked at) and what must hold afterwards.
struct Step {
    const char* name;
    std::function<void()> act;
    // Unset and empty mean different things: std::nullopt skips the check, while an empty list
    // demands that the step shows no text at all.
    std::optional<std::vector<std::string>> texts;
    std::function<void()> check;
};

// The steps of one run share the program and the sensor, and each builds on the state the one
// before it left. Only the wire tap, the payload copy and the status log start afresh per step.
class CalibrationSteps : public CalibrationPage, public ::testing::WithParamInterface<SensorCase> {
protected:
    SensorCase sensorCase() const override { return GetParam(); }

    // Runs the steps in order; the wire tap holds only the step's requests
    // and `payloadBefore` what pp held when the step began.
    void run(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            sensor->clearWire();
            payloadBefore = payloadNow();
            // Created after the clean-up and just before the action, so it collects the texts of
            // this step alone.
            const StatusLog log;
            step.act();
            if (step.texts) {
                EXPECT_EQ(log.texts(), *step.texts);
            }
            step.check();
            EXPECT_EQ(OverlappingRequests(*sensor), "");
        }
    }
    std::vector<unsigned short> payloadBefore;
};

} // namespace

// Follows one calibration from end to end: tick, accept, tick, accept, fit, save, send, discard.
// The steps cannot be reordered or run singly, because each check relies on the flags, fields and
// sensor words left by its predecessors.
TEST_P(CalibrationSteps, FromIdleThroughSaveAndSendToDiscard)
{
    const SensorCase c = GetParam();
    const unsigned short slope = c.exampleSlope;
    run({
        {"idle", [] {}, std::nullopt,
         [&] {
             expectIdle();
             EXPECT_FALSE(sensor->calibrationMode());
             expectShownCalibration(kSensorSlope, kSensorOffset);
             expectEvalModeShown(kSensorEvalMode, kSensorEvalMode);
         }},
        {"tick object 1: calibration mode, the loop measures",
         [this] { TickObject(1, 0.6, [this] { return requestsOf(8) > 3; }); },
         std::vector<std::string>{"Starting calibration...", "Calibration activated!", "Line Ok!"},
         [&] {
             expectMeasuring(1);
             EXPECT_TRUE(sensor->calibrationMode());
             const std::vector<WireRequest> calib = calibrationRequests();
             ASSERT_EQ(calib.size(), 1u);
             EXPECT_EQ(calib[0].subCode, 1);
             EXPECT_EQ(calib[0].payload, payloadBefore) << "start carries what pp held";
             // More than three raw frames show that the tick itself started the measuring loop
             // after the start was answered.
             EXPECT_GT(requestsOf(8), 3u);
             EXPECT_EQ(IntValue(pCalib, CALIB_MEASURE1), 241);
             EXPECT_EQ(IntValue(pCalib, CALIB_MEASURE2), 0);
             // The page changes to mode 2, the record does not, and oldMode remembers the mode
             // that was in effect before.
             expectEvalModeShown(2, kSensorEvalMode);
             EXPECT_EQ(oldMode, kSensorEvalMode);
             expectShownCalibration(kSensorSlope, kSensorOffset);
         }},
        {"accept object 1", [] { AcceptObject(1, 7960); }, std::vector<std::string>{},
         [&] {
             // Accepting unticks the box and locks it, so no object is being measured until the
             // other box is ticked.
             expectMeasuring(0);
             EXPECT_EQ(flagstep1, 1);
             EXPECT_EQ(pixel[0], 241.0);
             EXPECT_EQ(umeter[0], 7960.0);
         }},
        {"tick object 2: no second start, no loop",
         [&] {
             // The object is changed before the tick, so a loop started by mistake would bring 662
             // into the second field. It has to stay at 0 until the next step runs the loop.
             PlaceObject(*sensor, 662);
             TickObject(2);
         },
         std::vector<std::string>{},
         [&] {
             expectMeasuring(2);
             EXPECT_TRUE(RequestCommands(*sensor).empty());
             EXPECT_EQ(IntValue(pCalib, CALIB_MEASURE2), 0);
         }},
        {"run refreshes object 2", [] { RunFor(); }, std::vector<std::string>{"Line Ok!"},
         [&] {
             expectMeasuring(2);
             EXPECT_EQ(IntValue(pCalib, CALIB_MEASURE2), 662);
             EXPECT_EQ(IntValue(pCalib, CALIB_MEASURE1), 241);
         }},
        {"accept object 2", [] { AcceptObject(2, 21960); }, std::vector<std::string>{},
         [&] {
             expectReadyToFit();
             EXPECT_EQ(pixel[1], 662.0);
             EXPECT_EQ(umeter[1], 21960.0);
         }},
        {"fit", [] { press(CALIB_BTNDOFIT); }, std::vector<std::string>{},
         [&] {
             expectFitted();
             // The globals keep the full precision that the save needs; the page's fields are
             // checked only to 1e-4.
             EXPECT_NEAR(slopeval, 33.2541567696, 1e-9);
             EXPECT_NEAR(interval, -54.2517814727, 1e-9);
             EXPECT_NEAR(DoubleValue(pCalib, CALIB_FITRESULT2), 33.2541567696, 1e-4);
             EXPECT_NEAR(DoubleValue(pCalib, CALIB_FITRESULT1), -54.2517814727, 1e-4);
             EXPECT_TRUE(RequestCommands(*sensor).empty());
         }},
        {"save: the sensor takes the values", [] { press(CALIB_BTNSAVECAL); },
         std::vector<std::string>{"Save calibration values...",
                                  "New Calibration values in activated in RAM!"},
         [&] {
             // The answered save clears both step flags but keeps calib_flag, so the page still
             // waits for a discard.
             expectFinished();
             EXPECT_EQ(flagstep1, 0);
             EXPECT_EQ(flagstep2, 0);
             const WireRequest take = lastCalibrationRequest();
             EXPECT_EQ(take.sync, 0x55);
             EXPECT_EQ(take.command, CMD_CALIBRATION);
             EXPECT_EQ(take.subCode, 2);
             // The values travel in the first two of the 15 words, slope and then offset, and the
             // other 13 must be zero rather than what pp held.
             std::vector<unsigned short> expected(15, 0);
             expected[0] = (unsigned short)slope;
             expected[1] = 29945; // the offset, +30000
             EXPECT_EQ(take.payload, expected);
             EXPECT_EQ(sensor->ramBank(1)[sim::kSlopeLow], slope);
             EXPECT_EQ(sensor->ramBank(1)[sim::kOffsetLow], 29945);
             expectShownCalibration(slope, 29945);
             // 34052 / 1024 and 17026 / 512 are the same 33.25390625, so one number serves both
             // sensor types. The offset shows as -55 and not -54.25, because the stored word was
             // cut to 29945.
             EXPECT_DOUBLE_EQ(DoubleValue(pCalib, CALIB_SLOPE), 33.25390625);
             EXPECT_DOUBLE_EQ(DoubleValue(pCalib, CALIB_OFFSET), -55.0);
             expectEvalModeShown(kSensorEvalMode, kSensorEvalMode);
         }},
        {"send to RAM leaves the slope as it was", [this] { pressSend(*sensor); }, std::nullopt,
         [&] {
             // Send writes both banks, and the pair that was just saved has to come through that
             // write unchanged.
             expectFinished();
             EXPECT_EQ(sensor->ramBank(1)[sim::kSlopeLow], slope);
             EXPECT_EQ(sensor->ramBank(1)[sim::kOffsetLow], 29945);
             EXPECT_EQ(sensor->ramBank(0)[sim::kEvalMode], kSensorEvalMode);
             EXPECT_EQ(StoredSlope(), slope);
         }},
        {"discard: back to idle and page PARA1", [] { press(CALIB_BTNDISCARD); },
         std::vector<std::string>{"Reset Max/Min values...", "Calibration stopped successfully!"},
         [&] {
             expectIdle();
             expectParameterPageShown();
             EXPECT_FALSE(sensor->calibrationMode());
             const std::vector<WireRequest> calib = calibrationRequests();
             ASSERT_EQ(calib.size(), 1u);
             EXPECT_EQ(calib[0].subCode, 0);
             EXPECT_EQ(calib[0].payload, payloadBefore) << "stop carries what pp held";
             // A discard after the save ends calibration mode but does not take the saved values
             // back.
             expectShownCalibration(slope, 29945);
             expectEvalModeShown(kSensorEvalMode, kSensorEvalMode);
         }},
    });
}

// A start without an answer still marks the calibration as begun: the box stays ticked and
// calib_flag is 1. The loop does not run and the page keeps the record's mode, so the operator has
// to discard before a new start is possible.
TEST_P(CalibrationSteps, UnansweredStartLeavesOnlyDiscard)
{
    oldMode = 3; // left by an earlier calibration; not this sensor's mode
    run({
        {"tick object 1, no answer: no loop",
         [&] {
             silenceNextCalibrationAnswer();
             TickObject(1, 0.2);
         },
         std::vector<std::string>{"Starting calibration...", "Timeout-RS-232..."},
         [&] {
             expectMeasuring(1);
             // One start request and nothing else: it is not repeated and no raw frame is asked
             // for.
             EXPECT_EQ(RequestCommands(*sensor), std::vector<int>{12});
             expectEvalModeShown(kSensorEvalMode, kSensorEvalMode);
             expectShownCalibration(kSensorSlope, kSensorOffset);
             EXPECT_EQ(StatusText(), "Timeout-RS-232...");
         }},
        {"tick object 2: no new start", [] { TickObject(2, 0.2); }, std::vector<std::string>{},
         [&] {
             expectMeasuring(2);
             // The second box sends no start because the calibration already counts as begun,
             // answered or not.
             EXPECT_TRUE(RequestCommands(*sensor).empty());
         }},
        {"discard keeps the record's mode", [] { press(CALIB_BTNDISCARD); },
         std::vector<std::string>{"Reset Max/Min values...", "Calibration stopped successfully!"},
         [&] {
             expectIdle();
             expectParameterPageShown();
             // Had the discard taken the mode from oldMode, 3 would show up here instead of the
             // record's 1.
             expectEvalModeShown(kSensorEvalMode, kSensorEvalMode);
         }},
        {"a new start", [this] { TickObject(1, 0.6, [this] { return requestsOf(8) > 3; }); },
         std::nullopt,
         [&] {
             expectMeasuring(1);
             EXPECT_TRUE(sensor->calibrationMode());
             EXPECT_GT(requestsOf(8), 3u);
             expectEvalModeShown(2, kSensorEvalMode);
         }},
    });
}

// Without an answer the program cannot know that the sensor took the values, so page and record
// keep the previous pair. The discard then brings in what the sensor really holds.
TEST_P(CalibrationSteps, UnansweredSaveKeepsThePreviousCalibrationInTheRecord)
{
    CalibrateToFit(*sensor, 241, 7960, 662, 21960);
    expectFitted();
    run({
        {"save, no answer",
         [&] {
             silenceNextCalibrationAnswer();
             press(CALIB_BTNSAVECAL);
         },
         std::vector<std::string>{"Save calibration values...", "Timeout-RS-232..."},
         [&] {
             expectFinished();
             // The step flags stay at 1, unlike after an answered save, yet the save button is
             // dimmed and the save cannot be repeated.
             EXPECT_EQ(flagstep1, 1);
             EXPECT_EQ(flagstep2, 1);
             ASSERT_EQ(calibrationRequests().size(), 1u);
             EXPECT_EQ(calibrationRequests()[0].subCode, 2);
             expectShownCalibration(kSensorSlope, kSensorOffset);
             // The page's mode 2 also stays until the discard, since only an answered save puts
             // the record's mode back.
             expectEvalModeShown(2, kSensorEvalMode);
         }},
        {"discard: the sensor's calibration and the mode come back",
         [] { press(CALIB_BTNDISCARD); },
         std::vector<std::string>{"Reset Max/Min values...", "Calibration stopped successfully!"},
         [&] {
             expectIdle();
             // The sensor took the values; only its answer was lost. The
             // stop's answer reports them.
             expectShownCalibration(sensor->ramBank(1)[sim::kSlopeLow],
                                    sensor->ramBank(1)[sim::kOffsetLow]);
             expectEvalModeShown(kSensorEvalMode, kSensorEvalMode);
         }},
    });
}

// The page has to return to idle even if the sensor never confirms the stop; otherwise the
// operator could not leave a calibration on a dead line.
TEST_P(CalibrationSteps, UnansweredDiscardStillResetsThePage)
{
    TickObject(1);
    expectMeasuring(1);
    run({
        {"discard, no answer",
         [&] {
             silenceNextCalibrationAnswer();
             press(CALIB_BTNDISCARD);
         },
         std::vector<std::string>{"Reset Max/Min values...", "Timeout-RS-232..."},
         [&] {
             expectIdle();
             expectParameterPageShown();
             expectEvalModeShown(kSensorEvalMode, kSensorEvalMode);
             expectShownCalibration(kSensorSlope, kSensorOffset);
         }},
    });
}

// Both firmware versions are paired with both types, since the type decides the slope's scale and
// so the expected stored word.
INSTANTIATE_TEST_SUITE_P(Sensors, CalibrationSteps,
                         ::testing::Values(SensorCase{"fw302_type2", 302, 2, 34052},
                                           SensorCase{"fw250_type2", 250, 2, 34052},
                                           SensorCase{"fw302_type104", 302, 104, 17026},
                                           SensorCase{"fw250_type104", 250, 104, 17026}),
                         caseName);

// ---- refused fits ---------------------------------------------------------------------

namespace {

// Two objects whose fit cannot be stored, each with its measured pixels and its entered size, and
// the text the status line must show.
struct RefusedFit {
    const char* name;
    unsigned short width1, size1, width2, size2;
    const char* text;
};

void PrintTo(const RefusedFit& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedFitTest : public CalibrationPage, public ::testing::WithParamInterface<RefusedFit> {
protected:
    // The base constructor has already set 19200 when this body runs, so the assignment here
    // replaces it.
    RefusedFitTest() { baudAfterStart = 0; }
};

} // namespace

// A refused fit ends like a finished one, with nothing to save and the fit button dimmed, and only
// a discard leads on. The second calibration proves that no trace of the refusal is left.
TEST_P(RefusedFitTest, NothingToSaveAndDiscardStartsAfresh)
{
    const RefusedFit c = GetParam();
    CalibrateToFit(*sensor, c.width1, c.size1, c.width2, c.size2);

    EXPECT_EQ(StatusText(), c.text);
    EXPECT_EQ(Dimmed(pCalib, CALIB_BTNSAVECAL), 1);
    EXPECT_EQ(Dimmed(pCalib, CALIB_BTNDOFIT), 1);
    // With equal measured values the fit itself is not finite, so this fails if the raw result is
    // written to the page.
    EXPECT_TRUE(std::isfinite(DoubleValue(pCalib, CALIB_FITRESULT1)));
    EXPECT_TRUE(std::isfinite(DoubleValue(pCalib, CALIB_FITRESULT2)));
    expectFinished();

    // Neither the dimmed button nor a stray commit sends anything.
    sensor->clearWire();
    // The simulated press returns -1 since the button is dimmed. The direct call on the next line
    // goes past the dimming, so the callback itself has to refuse as well.
    EXPECT_EQ(SimulateCtrlEvent(pCalib, CALIB_BTNSAVECAL, EVENT_COMMIT), -1);
    CC_ButtonSaveCalValues(pCalib, CALIB_BTNSAVECAL, EVENT_COMMIT, nullptr, 0, 0);
    // Gives a request sent by mistake time to reach the wire before the tap is read.
    Pump(0.1);
    EXPECT_TRUE(RequestCommands(*sensor).empty());
    expectShownCalibration(kSensorSlope, kSensorOffset);

    press(CALIB_BTNDISCARD);
    expectIdle();
    CalibrateToFit(*sensor, 241, 7960, 662, 21960);
    expectFitted();
}

// The falling line has slope -33.25, and 65535 per pixel is far too steep. Offset too high: slope
// 1 gives 60000 - 100 = 59900, stored as 89900 and so above 60000. Offset too low: slope 40 is
// carried as 40960, but 1000 - 800 * 40 = -31000 falls below -30000.
INSTANTIATE_TEST_SUITE_P(
    Fits, RefusedFitTest,
    ::testing::Values(RefusedFit{"EqualMeasuredValues", 241, 7960, 241, 21960,
                                 "Fit refused: both objects have the same measured value!"},
                      RefusedFit{"FallingLine", 241, 21960, 662, 7960,
                                 "Fit refused: slope out of the sensor's range!"},
                      RefusedFit{"SlopeTooSteep", 100, 0, 101, 65535,
                                 "Fit refused: slope out of the sensor's range!"},
                      RefusedFit{"OffsetTooHigh", 100, 60000, 200, 60100,
                                 "Fit refused: offset out of the sensor's range!"},
                      RefusedFit{"OffsetTooLow", 800, 1000, 900, 5000,
                                 "Fit refused: offset out of the sensor's range!"}),
    [](const ::testing::TestParamInfo<RefusedFit>& paramInfo) {
        return std::string(paramInfo.param.name);
    });

// ---- calibration requests nested in the run loop, 19200 baud ------------------------------

namespace {

// Runs calibration requests while the loop is exchanging raw frames, so that an answer taken by
// the wrong waiter shows up as wrong calibration words or a timeout text.
class CalibrationInRunLoop : public CalibrationPage,
                             public ::testing::WithParamInterface<SensorCase> {
protected:
    SensorCase sensorCase() const override { return GetParam(); }

    // Requests after the first command-12 request with `subCode`.
    std::size_t rawRequestsAfter(int subCode) const
    {
        const std::vector<WireRequest> wire = WireRequests(*sensor);
        std::size_t n = 0;
        bool after = false;
        for (const WireRequest& r : wire) {
            // Once the request has been seen, the flag stays set, so every later raw-frame request
            // counts and the earlier ones do not.
            after = after || (r.command == 12 && r.subCode == subCode);
            n += after && r.command == 8;
        }
        return n;
    }
};

} // namespace

// The discard runs inside the click that started the loop, so its stop request is sent while the
// loop is still on the call stack. The loop has to end and must not take the stop's answer for a
// frame.
TEST_P(CalibrationInRunLoop, DiscardInsideTheCalibrationsOwnLoopGetsTheSensorsAnswer)
{
    sensor->clearWire();
    const StatusLog log;
    // Inside the loop: once it has asked for a few raw frames.
    When([this] { return requestsOf(8) > 3; }, [] { press(CALIB_BTNDISCARD); });
    SimulateCtrlEvent(pCalib, CALIB_CHECKSTEP1, EVENT_LEFT_CLICK); // returns when the loop ends

    EXPECT_EQ(OverlappingRequests(*sensor), "");
    const std::vector<WireRequest> calib = calibrationRequests();
    ASSERT_EQ(calib.size(), 2u);
    EXPECT_EQ(calib[1].subCode, 0);
    EXPECT_GT(requestsOf(8), 3u);
    // The stop's answer, not a live frame's first two words (the edges).
    expectShownCalibration(kSensorSlope, kSensorOffset);
    EXPECT_EQ(StatusText(), "Calibration stopped successfully!");
    EXPECT_FALSE(log.contains("Timeout RS232-Line!"));
    EXPECT_FALSE(log.contains("Timeout-RS-232..."));
    expectIdle();
    expectEvalModeShown(kSensorEvalMode, kSensorEvalMode);
    EXPECT_FALSE(sensor->calibrationMode());
    EXPECT_EQ(stop_flag, 1);
}

// A tick on the other box stops the running loop but sends no calibration request, since
// calibration mode is already on.
TEST_P(CalibrationInRunLoop, TickingTheOtherBoxStopsTheLoopWithoutANewStart)
{
    sensor->clearWire();
    std::size_t rawAtTick = 0;
    When([this] { return requestsOf(8) > 3; },
         [&] {
             // Placed before the tick, so that a loop still running for the second box would show
             // 662 in its field.
             PlaceObject(*sensor, 662);
             rawAtTick = requestsOf(8);
             SimulateCtrlEvent(pCalib, CALIB_CHECKSTEP2, EVENT_LEFT_CLICK);
         });
    SimulateCtrlEvent(pCalib, CALIB_CHECKSTEP1, EVENT_LEFT_CLICK); // returns when the loop ends

    EXPECT_EQ(OverlappingRequests(*sensor), "");
    EXPECT_EQ(calibrationRequests().size(), 1u);
    EXPECT_GT(rawAtTick, 3u);
    EXPECT_LE(requestsOf(8), rawAtTick + 1); // the pass in flight, no more
    expectMeasuring(2);
    EXPECT_EQ(IntValue(pCalib, CALIB_MEASURE1), 241);
    EXPECT_EQ(IntValue(pCalib, CALIB_MEASURE2), 0); // until a loop runs again
    EXPECT_EQ(stop_flag, 1);

    // Unticking the box leaves no accept button.
    SimulateCtrlEvent(pCalib, CALIB_CHECKSTEP2, EVENT_LEFT_CLICK);
    expectMeasuring(0);
    EXPECT_EQ(calibrationRequests().size(), 1u);
}

// The save is pressed 0.4 s into a run of 1.2 s. Its request has to wait its turn between raw
// frames, and the frames counted after it prove that the loop went on.
TEST_P(CalibrationInRunLoop, SaveDuringRunTakesItsOwnAnswerAndTheLoopGoesOn)
{
    CalibrateToFit(*sensor, 241, 7960, 662, 21960);
    expectFitted();
    sensor->clearWire();
    const StatusLog log;
    At(0.4, [] { press(CALIB_BTNSAVECAL); });
    RunFor(1.2);

    EXPECT_EQ(OverlappingRequests(*sensor), "");
    const std::vector<WireRequest> calib = calibrationRequests();
    ASSERT_EQ(calib.size(), 1u);
    EXPECT_EQ(calib[0].subCode, 2);
    EXPECT_EQ(calib[0].payload[0], GetParam().exampleSlope);
    EXPECT_EQ(calib[0].payload[1], 29945);
    EXPECT_GT(rawRequestsAfter(2), 3u);
    expectShownCalibration(GetParam().exampleSlope, 29945);
    EXPECT_TRUE(log.contains("New Calibration values in activated in RAM!"));
    EXPECT_FALSE(log.contains("Timeout RS232-Line!"));
    EXPECT_FALSE(log.contains("Timeout-RS-232..."));
    expectFinished();
    // The answered save ends the display of mode 2 even though the loop is still running.
    expectEvalModeShown(kSensorEvalMode, kSensorEvalMode);
}

TEST_P(CalibrationInRunLoop, StartWithoutAPressDuringRunLetsTheLoopRun)
{
    sensor->clearWire();
    const StatusLog log;
    // A change of the step box that comes without a mouse-down (keyboard,
    // assistive tool): no stop, the start is nested in the running loop.
    At(0.4, [] {
        // The value is set first because SetCtrlVal alone is followed by a callback made by hand,
        // and the callback needs to find the box already ticked.
        SetCtrlVal(pCalib, CALIB_CHECKSTEP1, 1);
        CC_CheckStep1(pCalib, CALIB_CHECKSTEP1, EVENT_VAL_CHANGED, nullptr, 0, 0);
    });
    RunFor(1.2);

    EXPECT_EQ(OverlappingRequests(*sensor), "");
    ASSERT_EQ(calibrationRequests().size(), 1u);
    EXPECT_EQ(calibrationRequests()[0].subCode, 1);
    EXPECT_GT(rawRequestsAfter(1), 3u);
    expectShownCalibration(kSensorSlope, kSensorOffset);
    EXPECT_TRUE(log.contains("Calibration activated!"));
    EXPECT_FALSE(log.contains("Timeout-RS-232..."));
    expectMeasuring(1);
    EXPECT_EQ(IntValue(pCalib, CALIB_MEASURE1), 241); // the width, in calibration mode
    expectEvalModeShown(2, kSensorEvalMode);
}

INSTANTIATE_TEST_SUITE_P(Firmware, CalibrationInRunLoop,
                         ::testing::Values(SensorCase{"fw302", 302, 2, 34052},
                                           SensorCase{"fw250", 250, 2, 34052}),
                         caseName);

// ---- what a calibration leaves for Send, the file and Compare --------------------------

namespace {

// Adds the popup script and a temporary folder, so that files can be saved without an operator to
// answer the dialogs.
class CalibrationAndSend : public CalibrationPage {
protected:
    CalibrationAndSend() { baudAfterStart = 0; }
    void SetUp() override
    {
        CalibrationPage::SetUp();
        UsePopupScript(&script);
    }
    // The store's button has to be clicked before pressSend, which reads the chosen target to
    // decide whether to wait for the sensor.
    void send(int store)
    {
        SimulateCtrlEvent(pHandle, store, EVENT_LEFT_CLICK);
        pressSend(*sensor);
    }
    static void chooseEvalMode(int mode)
    {
        // A failed ASSERT leaves only this function; the calling test goes on.
        ASSERT_EQ(SimulateUserValue(pPara1, PARA1_DROPEVALMODE, mode), 0);
    }
    // The evaluation mode a parameter file saved from the pages holds.
    unsigned int savedEvalMode(const std::string& name)
    {
        // The file name must be in the script before the send, which asks for it.
        script.file = dir + "/" + name;
        send(PANEL_RBTFILE);
        std::ifstream in(script.file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        unsigned int values[kParameterFileNumbers] = {};
        EXPECT_TRUE(ParseParameterFile(text.str(), values));
        // The evaluation mode's index in bank 0 serves as its index among the file's numbers too.
        return values[sim::kEvalMode];
    }
    PopupScript script;
    TempFolder folder{"karvo-calib"};
    // Declared after the folder because members are initialised in order of declaration and this
    // one reads the folder's path.
    const std::string dir{folder.path()};
};

} // namespace

// The 2 on the page is only a display during calibration. The sensor's RAM, a saved file and
// Compare all have to work with the record's mode, 1, and none of them may change what the page
// shows.
TEST_F(CalibrationAndSend, TheShownModeTwoIsNeitherSentNorSavedNorCompared)
{
    TickObject(1);
    expectEvalModeShown(2, kSensorEvalMode);

    send(PANEL_RBTRAM);
    EXPECT_EQ(sensor->ramBank(0)[sim::kEvalMode], kSensorEvalMode);
    EXPECT_EQ(savedEvalMode("during.dat"), kSensorEvalMode);
    // savedEvalMode left the file chosen, so RAM has to be picked again before the comparison.
    SimulateCtrlEvent(pHandle, PANEL_RBTRAM, EVENT_LEFT_CLICK);
    SimulateCtrlEvent(pHandle, PANEL_BTNCOMPARE, EVENT_COMMIT);
    EXPECT_EQ(StatusText(), "Compare: pages and RAM agree!") << script.lastMessage;
    expectEvalModeShown(2, kSensorEvalMode);

    press(CALIB_BTNDISCARD);
    expectEvalModeShown(kSensorEvalMode, kSensorEvalMode);
    EXPECT_EQ(sensor->ramBank(0)[sim::kEvalMode], kSensorEvalMode);
}

// A mode picked by the operator during a calibration goes into page and record at once, and the
// discard must not replace it with the remembered one.
TEST_F(CalibrationAndSend, TheOperatorsOwnChoiceIsTakenAndNeverUndone)
{
    const struct {
        const char* name;
        bool saveFirst; // choose after a successful save, else during measuring
    } cases[] = {{"chosen while measuring", false}, {"chosen after the save", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.saveFirst) {
            CalibrateToFit(*sensor, 241, 7960, 662, 21960);
            press(CALIB_BTNSAVECAL);
            expectFinished();
        } else {
            TickObject(1);
        }
        chooseEvalMode(3);
        send(PANEL_RBTRAM);
        EXPECT_EQ(sensor->ramBank(0)[sim::kEvalMode], 3);
        expectEvalModeShown(3, 3);

        press(CALIB_BTNDISCARD);
        expectIdle();
        expectEvalModeShown(3, 3);
        send(PANEL_RBTRAM);
        EXPECT_EQ(sensor->ramBank(0)[sim::kEvalMode], 3);

        // Back to the sensor's first mode for the next case.
        chooseEvalMode(kSensorEvalMode);
        send(PANEL_RBTRAM);
        // The discard switched to the parameter page, so the calibration page is opened again for
        // the next case.
        SimulateCtrlEvent(pHandle, PANEL_TOGGBTN_CALIB, EVENT_LEFT_CLICK);
    }
}

// The words 65535 and 60001 each lie just outside the range that can be stored. They are replaced
// by 1024 and 30000, which is slope 1 and offset 0 on this type's scale, and the next send carries
// the repaired pair to the sensor.
TEST_F(CalibrationAndSend, AnAnswerOutsideTheRepairLimitsIsRepairedInFieldAndRecord)
{
    sim::Bank bank1 = sensor->ramBank(1);
    bank1[sim::kSlopeLow] = 65535;
    bank1[sim::kOffsetLow] = 60001;
    sensor->setRamBank(1, bank1);
    TickObject(1); // the start's answer reports the sensor's values
    expectShownCalibration(1024, 30000);

    send(PANEL_RBTRAM);
    EXPECT_EQ(sensor->ramBank(1)[sim::kSlopeLow], 1024);
    EXPECT_EQ(sensor->ramBank(1)[sim::kOffsetLow], 30000);
}

// ---- the calibration's own loop and discard -------------------------------------------

TEST_F(CalibrationPage, DiscardWhileTheStartOrTheFirstRawFrameIsAwaitedEndsTheCalibration)
{
    // In the first case the discard comes before the loop has asked for a frame, so none may
    // follow. In the second, the one frame already asked for has to be the last.
    const struct {
        const char* name;
        int lateCommand;         // the request whose answer the discard comes before
        std::size_t rawRequests; // raw-frame requests in all
    } cases[] = {{"the start's answer", 12, 0}, {"the loop's first raw frame", 8, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed on the second pass, because the first one's discard left the parameter page
        // shown.
        SimulateCtrlEvent(pHandle, PANEL_TOGGBTN_CALIB, EVENT_LEFT_CLICK);
        sim::Fault late;
        late.kind = sim::Fault::Kind::LateReply;
        late.command = c.lateCommand;
        late.count = 1;
        late.delay = 0.6;
        sensor->setFault(late);
        sensor->clearWire();
        // Discard once the sensor holds the request whose answer is late
        // (0.6 s), also on a machine too busy to get it there at once.
        std::size_t requestsAtDiscard = 0;
        const double start = Timer();
        // The 1 is the start request itself, so the discard waits for one request in the first
        // case and two in the second.
        When([&] { return sensor->requests().size() >= 1 + c.rawRequests; },
             [&] {
                 requestsAtDiscard = sensor->requests().size();
                 press(CALIB_BTNDISCARD);
             },
             2.0);
        // If the discard fails to end the loop, this Stop does so at 3 s. The time check of 2.5 s
        // then fails instead of the test hanging.
        At(3.0, [] { SimulateCtrlEvent(pHandle, PANEL_BTNSTOP, EVENT_LEFT_CLICK); }); // in case
        SimulateCtrlEvent(pCalib, CALIB_CHECKSTEP1, EVENT_LEFT_CLICK); // returns when all ended

        EXPECT_LT(Timer() - start, 2.5);
        EXPECT_EQ(requestsAtDiscard, 1 + c.rawRequests) << "the discard came during the wait";
        EXPECT_EQ(requestsOf(8), c.rawRequests);
        const std::vector<WireRequest> calib = calibrationRequests();
        ASSERT_EQ(calib.size(), 2u);
        EXPECT_EQ(calib[0].subCode, 1);
        EXPECT_EQ(calib[1].subCode, 0);
        EXPECT_EQ(OverlappingRequests(*sensor), "");
        EXPECT_FALSE(sensor->calibrationMode());
        EXPECT_EQ(StatusText(), "Calibration stopped successfully!");
        expectIdle();
        expectEvalModeShown(kSensorEvalMode, kSensorEvalMode);
        EXPECT_EQ(stop_flag, 1);
        DropPendingActions(); // the Stop that was not needed
        // Takes away the late-reply fault so that it cannot reach into the next case.
        sensor->clearFaults();
    }
}

// ---- another sensor connected during a calibration ------------------------------------

namespace {

// All three values differ from the first sensor's, so a word carried over from it is noticed.
constexpr unsigned short kOtherSlope = 1100;
constexpr unsigned short kOtherOffset = 30020;
constexpr unsigned short kOtherEvalMode = 3;

// Uses two sensors, the first on port 1 and the other on port 2, to show that a calibration begun
// on one never touches the other.
class CalibrationAcrossPorts : public CalibrationPage {
protected:
    CalibrationAcrossPorts()
    {
        baudAfterStart = 0;
        // The program is started by hand, after the second sensor exists and both ports are set.
        startInSetUp = false;
    }
    void SetUp() override
    {
        // Calls ProgramTest directly, because CalibrationPage::SetUp would click a button before
        // the program has started. The click follows after Start.
        ProgramTest::SetUp();
        other = std::make_unique<sim::SimSensor>(config);
        // Gives the second sensor the same identity and object as the first; only the mode and the
        // calibration pair are then replaced.
        Arrange(*other);
        std::array<sim::Bank, 2> banks = {other->ramBank(0), other->ramBank(1)};
        banks[0][sim::kEvalMode] = kOtherEvalMode;
        banks[1][sim::kSlopeLow] = kOtherSlope;
        banks[1][sim::kOffsetLow] = kOtherOffset;
        other->setRamBank(0, banks[0]);
        other->setRamBank(1, banks[1]);
        SetPorts({sensor->devicePath(), other->devicePath()});
        Start();
        SimulateCtrlEvent(pHandle, PANEL_TOGGBTN_CALIB, EVENT_LEFT_CLICK);
    }
    static void choosePort(int port) { SimulateUserValue(pHandle, PANEL_DROPDCOM, port); }
    static void expectOtherSensorsValues()
    {
        expectShownCalibration(kOtherSlope, kOtherOffset);
        expectEvalModeShown(kOtherEvalMode, kOtherEvalMode);
    }
    std::unique_ptr<sim::SimSensor> other;
};

} // namespace

// Connecting to another sensor resets the page to idle but leaves it open, and fills it with the
// new sensor's values.
TEST_F(CalibrationAcrossPorts, APortChangeWhileMeasuringEndsTheCalibration)
{
    TickObject(1);
    expectMeasuring(1);
    choosePort(2);
    EXPECT_EQ(StatusText(), other->identity().firmwareText);
    expectIdle();
    expectOtherSensorsValues();
    int visible = -1;
    GetPanelAttribute(pCalib, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1) << "the calibration page stays shown";

    // Nothing of the first sensor's calibration reaches the second.
    press(CALIB_BTNDISCARD);
    expectOtherSensorsValues();
    // A send after the discard would carry any leftover of the first sensor's mode or slope to the
    // second one.
    pressSend(*other);
    EXPECT_EQ(other->ramBank(0)[sim::kEvalMode], kOtherEvalMode);
    EXPECT_EQ(other->ramBank(1)[sim::kSlopeLow], kOtherSlope);
}

// The save is waiting for an answer that never comes when the port changes. Once that wait is cut
// off, the save must not write its fitted pair or its remembered mode over the values just read
// from the other sensor.
TEST_F(CalibrationAcrossPorts, ASaveCutOffByAPortChangeLeavesTheNewSensorsValues)
{
    CalibrateToFit(*sensor, 241, 7960, 662, 21960);
    expectFitted();
    silenceNextCalibrationAnswer();
    // Set up before the press, which returns only when the save has ended; 0.3 s has to fall
    // within its wait for the answer.
    At(0.3, [] { choosePort(2); });
    press(CALIB_BTNSAVECAL);

    EXPECT_EQ(com, 2);
    expectIdle();
    expectOtherSensorsValues();
    pressSend(*other);
    EXPECT_EQ(other->ramBank(1)[sim::kSlopeLow], kOtherSlope);
    EXPECT_EQ(other->ramBank(1)[sim::kOffsetLow], kOtherOffset);
    EXPECT_EQ(other->ramBank(0)[sim::kEvalMode], kOtherEvalMode);
}

namespace {

// The sensor's adapter pulled and plugged in again: the program connects to
// the same port anew.
class CalibrationReconnect : public CalibrationPage {
protected:
    CalibrationReconnect()
    {
        baudAfterStart = 0;
        // A fixed path lets the sensor come back under the same port name. The folder's path is
        // already available, since members are initialised before this body runs.
        config.linkPath = dir + "/ttyKARVO0";
    }
    // Pumps events in slices of 0.02 s for up to 3 s. The condition is asked once more at the end,
    // so success in the last slice still counts.
    static bool pumpUntil(const std::function<bool()>& done)
    {
        for (const double end = Timer() + 3.0; !done() && Timer() < end;)
            Pump(0.02);
        return done();
    }
    TempFolder folder{"karvo-calib-link"};
    const std::string dir{folder.path()};
};

} // namespace

// The sensor stays in calibration mode while its adapter is out: back on the
// same port it is told to stop, so that it measures in the record's mode
// again, and the connection's text stays on the status line.
TEST_F(CalibrationReconnect, TheSensorComingBackLeavesCalibrationModeAndThePageIdle)
{
    TickObject(1);
    expectMeasuring(1);
    expectEvalModeShown(2, kSensorEvalMode);
    ASSERT_TRUE(sensor->calibrationMode());

    sensor->disappear();
    // The program has to notice the loss first. Clearing the wire after that leaves only the
    // requests of the new connection to be counted.
    ASSERT_TRUE(pumpUntil([] { return !ComIsOpen(com); }));
    sensor->clearWire();
    sensor->reappear();
    // Both conditions are needed: the stop must have reached the sensor, and the firmware text
    // must be on the status line rather than the stop's own message.
    ASSERT_TRUE(pumpUntil([&] {
        return !sensor->calibrationMode() && StatusText() == sensor->identity().firmwareText;
    })) << StatusText();

    const std::vector<WireRequest> stops = calibrationRequests();
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].subCode, 0);
    // The stop has to be the very last request, so it cannot have slipped in between the steps of
    // the connection.
    EXPECT_EQ(WireRequests(*sensor).back().command, 12) << "after the connection's steps";
    expectIdle();
    expectEvalModeShown(kSensorEvalMode, kSensorEvalMode);
    expectShownCalibration(kSensorSlope, kSensorOffset);
}

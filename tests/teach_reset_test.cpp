// Teach and the reset of the analog maximum and minimum, with an answering
// sensor and with a silent one: frames on the wire, status texts, the wait.
#include "tests/support/program_fixture.h"
#include "tests/support/status_log.h"

#include "platform/ui.h"

#include <array>

using namespace karvo::test;
using karvo::sim::Fault;
using karvo::sim::LiveOverride;
using karvo::sim::monotonicSeconds;

namespace {

// One press of a button, with the requests and status texts it must cause, in order.
struct OneFrameCase {
    const char* name;
    int button;
    bool answers;
    std::vector<int> commands; // requests on the wire after the press
    std::vector<std::string> texts;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages.
void PrintTo(const OneFrameCase& c, std::ostream* os)
{
    *os << c.name;
}

class OneFrameCommandTest : public ProgramTest, public ::testing::WithParamInterface<OneFrameCase> {
protected:
    // A frozen object with fixed edges and no noise gives each case the same live values to work
    // on.
    void Arrange(karvo::sim::SimSensor& s) override
    {
        LiveOverride live;
        live.object = LiveOverride::Object::Frozen;
        live.left = 100;
        live.right = 200;
        live.noise = false;
        s.setLive(live);
    }
};

} // namespace

TEST_P(OneFrameCommandTest, SendsItsFrameAndReportsTheOutcome)
{
    const OneFrameCase& c = GetParam();
    if (!c.answers)
        sensor->setFault(Fault{Fault::Kind::Silent});
    // Copied before the click, because the check below is about what pp held at the moment of the
    // press.
    const std::array<unsigned short, 15> payload = [] {
        std::array<unsigned short, 15> p{};
        std::copy(pp, pp + 15, p.begin());
        return p;
    }();
    // What the page shows before the press, kept to check at the end that the press left the
    // display alone.
    const unsigned short setpointShown = (unsigned short)[]
    {
        int v = 0;
        GetCtrlVal(pPara2, PARA2_SETPOINT, &v);
        return v;
    }
    ();
    const unsigned short setpointBefore = parameter[kRecSetpoint];
    // Drops the requests recorded so far, so that the wire holds only what this press sends. The
    // StatusLog is likewise made just before the click.
    sensor->clearWire();
    const StatusLog log;

    const double t0 = monotonicSeconds();
    SimulateCtrlEvent(pHandle, c.button, EVENT_LEFT_CLICK);
    const double took = monotonicSeconds() - t0;

    const std::vector<WireRequest> wire = WireRequests(*sensor);
    // An assertion that stops the test here, since the loop indexes both lists by the same i and
    // the payload check needs wire[0].
    ASSERT_EQ(wire.size(), c.commands.size());
    for (std::size_t i = 0; i < wire.size(); ++i) {
        EXPECT_EQ(wire[i].command, c.commands[i]);
        EXPECT_EQ(wire[i].subCode, 0);
    }
    // The command carries whatever pp held; it means nothing to the sensor.
    EXPECT_TRUE(std::equal(payload.begin(), payload.end(), wire[0].payload.begin()));
    EXPECT_EQ(log.texts(), c.texts);
    if (c.answers) {
        EXPECT_LT(took, 1.0);
    } else {
        // The lower bound shows that the press really waited for an answer, the upper one that it
        // waited only once: two waits of 1.5 s would take 3 s.
        EXPECT_GE(took, 1.5);
        EXPECT_LT(took, 2.5);
    }

    if (c.button == PANEL_BTNTEACH) {
        // The read-back brings the new setpoint into the record; the page
        // shows it only after the next Get.
        const unsigned short expected = c.answers ? sensor->ramBank(0)[6] : setpointBefore;
        EXPECT_EQ(parameter[kRecSetpoint], expected);
        if (c.answers) {
            // Without this, a teach that changed nothing would pass the comparison above.
            EXPECT_NE(parameter[kRecSetpoint], setpointBefore);
        }
        int shown = -1;
        GetCtrlVal(pPara2, PARA2_SETPOINT, &shown);
        EXPECT_EQ(shown, setpointShown);
    } else {
        // Checked with and without an answer: the record keeps the reset command either way.
        EXPECT_EQ(parameter[kRecCommand], CMD_RESET_MAXMIN);
        EXPECT_EQ(parameter[kRecSubCode], 0);
    }
}

// Teach sends command 6, then 2 to read the parameters back. With a silent sensor the read-back is
// not sent and no timeout text is expected, whereas Reset does report one. The names become the
// ends of the test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Buttons, OneFrameCommandTest,
    ::testing::Values(
        OneFrameCase{"Teach",
                     PANEL_BTNTEACH,
                     true,
                     {6, 2},
                     {"New setpoint value teached!", "Waiting for parameter-frame ...",
                      "Parameter-frame received! - Line Ok!"}},
        OneFrameCase{"TeachSilent", PANEL_BTNTEACH, false, {6}, {"New setpoint value teached!"}},
        OneFrameCase{"Reset",
                     PANEL_BTNRESET,
                     true,
                     {11},
                     {"Reset Max/Min values...", "Reset of analog-output Max/Min OK!"}},
        OneFrameCase{"ResetSilent",
                     PANEL_BTNRESET,
                     false,
                     {11},
                     {"Reset Max/Min values...", "Timeout-RS-232..."}}),
    [](const ::testing::TestParamInfo<OneFrameCase>& row) { return std::string(row.param.name); });

// An exchange asked for while the sensor's port is lost (a pulled adapter,
// not back yet): nothing is sent, and the status line says again that the
// port is lost; no progress text ("Transmit...") is left standing over it.
#include "app/reconnect.h"
#include "link/line.h"
#include "platform/serial.h"
#include "tests/support/program_fixture.h"
#include "tests/support/status_log.h"

#include <gtest/gtest.h>

using namespace karvo::test;

namespace {

struct Press {
    const char* name;
    int control;
    int event;
};

void PrintTo(const Press& p, std::ostream* os)
{
    *os << p.name;
}

class ExchangeWhileLost : public ProgramTest, public ::testing::WithParamInterface<Press> {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        UsePopupScript(&script);
        sensor->disappear();
        ASSERT_TRUE(PumpUntil([] { return !ComIsOpen(com); }, 3.0));
        ASSERT_EQ(StatusText(), kPortLostText);
    }
    PopupScript script;
};

TEST_P(ExchangeWhileLost, ShowsThePortLostAgain)
{
    const Press& p = GetParam();
    const StatusLog log;
    SimulateCtrlEvent(pHandle, p.control, p.event);
    EXPECT_EQ(StatusText(), kPortLostText) << "shown: " << log.texts().size() << " texts";
    EXPECT_FALSE(log.contains("Parameter-frame received! - Line Ok!"));
    EXPECT_FALSE(log.contains("Line Ok!"));
    EXPECT_EQ(script.messageCalls, 0) << "no outcome was reported";
}

INSTANTIATE_TEST_SUITE_P(Presses, ExchangeWhileLost,
                         ::testing::Values(Press{"Send", PANEL_BTNSEND, EVENT_COMMIT},
                                           Press{"Get", PANEL_BTNGET, EVENT_COMMIT},
                                           Press{"Teach", PANEL_BTNTEACH, EVENT_COMMIT},
                                           Press{"Reset", PANEL_BTNRESET, EVENT_COMMIT},
                                           Press{"Compare", PANEL_BTNCOMPARE, EVENT_COMMIT},
                                           Press{"Run", PANEL_STARTFOCUS, EVENT_COMMIT},
                                           Press{"Video", PANEL_BTNVIDEO, EVENT_COMMIT}),
                         [](const ::testing::TestParamInfo<Press>& p) {
                             return std::string(p.param.name);
                         });

} // namespace

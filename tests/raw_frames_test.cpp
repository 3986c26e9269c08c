// Raw frames: the spread of the 16 reply words over the live state, and the
// request/wait of PushGETRAW against the simulated sensor.
#include "tests/support/program_fixture.h"

#include "link/line.h"
#include "link/live_frame.h"
#include "link/raw_frames.h"
#include "platform/ui.h"

#include <array>
#include <cstdint>

using namespace karvo;
using namespace karvo::test;

namespace {

// The live state expected after a copy: 15 values for 16 words, since um joins two of them. trk is
// an int, wide enough to tell 65535 from -1.
struct LiveExpect {
    unsigned short ledge, redge, mvalue;
    unsigned int um;
    unsigned short setpoint, tol, edcnt, mvstart, mvend, dynpow, anaMax, anaMin, in0, videoMax;
    int trk;
};

// One set of reply words, indexed as in pp, and the live state they must produce.
struct CopyCase {
    const char* name;
    std::array<unsigned short, 16> words;
    LiveExpect expect;
};

// Word 3 is the low half of the micrometres and word 4 the high half: 2 * 65536 + 4660 = 135732.
// Swapped halves would give 0x12340002 instead.
const CopyCase kCopyCases[] = {
    {"every word in its place",
     {300, 700, 400, 0x1234, 0x0002, 512, 25, 2, 100, 900, 480, 820, 150, 1, 1000, 2},
     {300, 700, 400, 0x00021234u, 512, 25, 2, 100, 900, 480, 820, 150, 1, 1000, 2}},
    {"micrometres above 16 bits: 0x00021234 is 135732",
     {0, 0, 0, 0x1234, 0x0002, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 135732u, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"all ones stay unsigned: tracking 65535, not -1",
     {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
      0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
     {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFFFFFFu, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
      0xFFFF, 0xFFFF, 0xFFFF, 65535}},
    {"zeros", {}, {0, 0, 0, 0u, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
};

} // namespace

TEST(RawFrameWords, CopyPPtoRAWVarsSpreadsEveryWord)
{
    for (const CopyCase& c : kCopyCases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 16; ++i)
            pp[i] = c.words[i];
        // Marker values: the copy writes the set point into this same parameter array, so the
        // entries checked at the end show that it writes no neighbour.
        parameter[kRecCommand] = 8; // words outside the live state stay as they are
        parameter[kRecTolUp] = 77;
        CopyPPtoRAWVars();
        const LiveExpect& e = c.expect;
        EXPECT_EQ(Ledge, e.ledge);
        EXPECT_EQ(Redge, e.redge);
        EXPECT_EQ(Mvalue, e.mvalue);
        EXPECT_EQ(umValue, e.um);
        EXPECT_EQ(parameter[kRecSetpoint], e.setpoint);
        EXPECT_EQ(tol, e.tol);
        EXPECT_EQ(edcnt, e.edcnt);
        EXPECT_EQ(mvstart, e.mvstart);
        EXPECT_EQ(mvend, e.mvend);
        EXPECT_EQ(dynpow, e.dynpow);
        EXPECT_EQ(anaMax, e.anaMax);
        EXPECT_EQ(anaMin, e.anaMin);
        EXPECT_EQ(in0, e.in0);
        EXPECT_EQ(videoMax, e.videoMax);
        EXPECT_EQ(trk_flag, e.trk);
        EXPECT_EQ(parameter[kRecCommand], 8);
        EXPECT_EQ(parameter[kRecTolUp], 77);
    }
}

// Set in the constructor, which runs before SetUp. A frozen object without noise keeps the
// readings constant, so the sensor's state read after the exchange can be compared with the reply.
class RawFrameTest : public ProgramTest {
protected:
    RawFrameTest()
    {
        config.live.object = sim::LiveOverride::Object::Frozen;
        config.live.left = 300;
        config.live.right = 700;
        config.live.noise = false;
        // The highest 16-bit value, to show that tracking arrives as 65535 and is not
        // sign-extended to -1.
        config.live.tracking = 0xFFFF;
    }
};

TEST_F(RawFrameTest, RequestCarriesPPAndTheReplyLandsInPP)
{
    for (int i = 0; i < 16; ++i)
        pp[i] = (unsigned short)(0x0101 * (i + 1));
    // Drops the requests recorded so far, so that exactly one is expected below.
    sensor->clearWire();
    // Cleared first, so the 1 checked later must come from this call.
    graph_flag = 0;

    ASSERT_EQ(PushGETRAW(), 1);

    const std::vector<WireRequest> requests = WireRequests(*sensor);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].sync, 0x55);
    EXPECT_EQ(requests[0].command, CMD_RAW_FRAME);
    EXPECT_EQ(requests[0].subCode, 0);
    std::vector<unsigned short> expected;
    // Only 15 of the 16 words go out: sync, command and sub-code take three words, and 3 + 15
    // words make the 36 bytes of a frame. pp[15] is not sent, but the reply fills it.
    for (int i = 0; i < 15; ++i)
        expected.push_back((unsigned short)(0x0101 * (i + 1)));
    EXPECT_EQ(requests[0].payload, expected);
    EXPECT_EQ(parameter[kRecCommand], CMD_RAW_FRAME);
    EXPECT_EQ(parameter[kRecSubCode], 0);
    EXPECT_EQ(StatusText(), "Line Ok!");
    EXPECT_EQ(graph_flag, 1);
    EXPECT_EQ(rx_flag, 1);

    const sim::LiveState live = sensor->live();
    EXPECT_EQ(pp[0], live.ledge);
    EXPECT_EQ(pp[1], live.redge);
    EXPECT_EQ(pp[2], live.mvalue);
    EXPECT_EQ(pp[15], 0xFFFF);
    // The reply waits in pp until this call spreads it over the live variables.
    CopyPPtoRAWVars();
    EXPECT_EQ(Ledge, 300);
    EXPECT_EQ(Redge, 700);
    EXPECT_EQ(umValue, live.umValue);
    EXPECT_EQ(trk_flag, 65535);
}

TEST_F(RawFrameTest, SilentSensorTimesOutAndRequestsAStop)
{
    sim::Fault silent;
    silent.kind = sim::Fault::Kind::Silent;
    silent.command = 8;
    sensor->setFault(silent);
    // Differs from the sensor's left edge of 300, so a copy made in spite of the time-out would be
    // noticed.
    Ledge = 11;
    stop_flag = 0;

    const double t0 = Timer();
    EXPECT_EQ(PushGETRAW(), 0);
    const double waited = Timer() - t0;

    // The lower bound shows that the call really waits for a reply, the upper one that it gives up
    // after a single time-out with some slack for a busy machine.
    EXPECT_GT(waited, 1.5);
    EXPECT_LT(waited, 2.2);
    EXPECT_EQ(StatusText(), "Timeout RS232-Line!");
    // The time-out also asks a running loop to stop; the flag was cleared above, so the request
    // comes from this call.
    EXPECT_EQ(stop_flag, 1);
    EXPECT_EQ(Ledge, 11); // the live state is not touched
}

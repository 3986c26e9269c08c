// Data blocks: the 36-byte request, where a block lands, and what a late,
// short, dropped or over-long block leaves behind.
#include "tests/support/program_fixture.h"
#include "tests/support/status_log.h"

#include "link/data_block.h"
#include "link/data_blocks.h"
#include "link/exchange.h"
#include "link/line.h"
#include "link/raw_frames.h"
#include "link/status_line.h"
#include "link/video_arrays.h"
#include "platform/serial.h"
#include "platform/ui.h"

#include <cstdint>

using namespace karvo;
using namespace karvo::test;

namespace {

constexpr unsigned short kUntouched = 0xBEEF;
constexpr const char* kTimeoutText = "Timeout-RS-232 while reading 64 data-words!";

sim::Curve testCurve()
{
    sim::Curve c{};
    for (int i = 0; i < 256; ++i)
        c[std::size_t(i)] = std::uint16_t(1000 + 3 * i);
    return c;
}

void markArrays()
{
    for (int i = 0; i < kVideoPoints; ++i)
        adcbuf[i] = thdArrayEE[i] = kUntouched;
}

// Reads one block the way the callers do: receive callback removed around it.
int readOneBlock(int offset, int source)
{
    RemoveReceiveCallback();
    FlushInQ(com);
    FlushOutQ(com);
    const int result = ReadData64(offset, source);
    InstallReceiveCallback();
    return result;
}

// Holds the first check of a block wait until `bytes` have arrived, so that
// the check sees exactly what the case wants.
int g_holdFor = 0;
void holdUntilArrived(void*)
{
    const double end = Timer() + 2.0;
    while (GetInQLen(com) < g_holdFor && Timer() < end)
        ProcessSystemEvents();
}

} // namespace

class DataBlockTest : public ProgramTest {
protected:
    void Arrange(sim::SimSensor& s) override { s.setThresholdCurve(testCurve()); }
};

TEST_F(DataBlockTest, EachOffsetFillsItsQuarterOfTheChosenArray)
{
    struct Case {
        int offset;
        int source;
    };
    const Case cases[] = {{0, 0},  {64, 0},  {128, 0}, {192, 0}, {0, 1},
                          {64, 1}, {128, 1}, {192, 1}, {192, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " source " << c.source);
        markArrays();
        sensor->clearWire();

        ASSERT_EQ(readOneBlock(c.offset, c.source), 1);

        const std::vector<WireRequest> requests = WireRequests(*sensor);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].sync, 0x55);
        EXPECT_EQ(requests[0].command, CMD_DATA_BLOCK);
        EXPECT_EQ(requests[0].subCode, c.offset);
        std::vector<unsigned short> expected(15, 0);
        expected[0] = (unsigned short)c.source;
        EXPECT_EQ(requests[0].payload, expected);
        EXPECT_EQ(parameter[kRecCommand], CMD_DATA_BLOCK);
        EXPECT_EQ(StatusText(), "Data[64] block received!");

        const sim::Curve source = c.source == 0 ? sensor->video() : sensor->thresholdCurve();
        const unsigned short* filled = c.source == 0 ? adcbuf : thdArrayEE;
        const unsigned short* other = c.source == 0 ? thdArrayEE : adcbuf;
        for (int i = 0; i < kVideoPoints; ++i) {
            const bool inBlock = i >= c.offset && i < c.offset + 64;
            ASSERT_EQ(filled[i], inBlock ? source[std::size_t(i)] : kUntouched) << "position " << i;
            ASSERT_EQ(other[i], kUntouched) << "position " << i;
        }
    }
}

TEST_F(DataBlockTest, DroppedBlockTimesOutAndStoresNothing)
{
    sim::Fault drop;
    drop.kind = sim::Fault::Kind::DropDataBlock;
    sensor->setFault(drop);
    markArrays();

    const double t0 = Timer();
    EXPECT_EQ(readOneBlock(64, 1), 0);
    EXPECT_GT(Timer() - t0, 1.5);
    EXPECT_EQ(StatusText(), kTimeoutText);
    for (int i = 0; i < kVideoPoints; ++i)
        ASSERT_EQ(thdArrayEE[i], kUntouched);
}

TEST_F(DataBlockTest, ShortBlockIsReadAndDroppedAtTheTimeout)
{
    sim::Fault shortReply;
    shortReply.kind = sim::Fault::Kind::ShortReply;
    shortReply.command = 9;
    shortReply.length = 100;
    sensor->setFault(shortReply);
    markArrays();

    EXPECT_EQ(readOneBlock(0, 0), 0);
    EXPECT_EQ(StatusText(), kTimeoutText);
    EXPECT_EQ(GetInQLen(com), 0); // the 100 bytes were taken off the line
    for (int i = 0; i < kVideoPoints; ++i)
        ASSERT_EQ(adcbuf[i], kUntouched);
}

// What is waiting at the first check decides, whether or not that check is
// already past the time-out.
TEST_F(DataBlockTest, WhatWaitsAtTheCheckDecides)
{
    struct Case {
        const char* name;
        double timeout;         // -1: the first check is already a time-out check
        sim::Fault::Kind fault; // Silent here means: no fault
        std::size_t length;
        int waiting; // bytes held for before the first check
        int result;
        const char* status; // nullptr: the text before the read
    };
    const Case cases[] = {
        {"128th byte with the time-out: accepted", -1, sim::Fault::Kind::Silent, 0, 128, 1,
         "Data[64] block received!"},
        {"fewer than 128 at the time-out: failed", -1, sim::Fault::Kind::ShortReply, 100, 100, 0,
         kTimeoutText},
        {"more than 128 in time: dropped, status unchanged", 1.5, sim::Fault::Kind::LongReply, 8,
         136, 0, nullptr},
        {"more than 128 at the time-out: dropped", -1, sim::Fault::Kind::LongReply, 8, 136, 0,
         kTimeoutText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sensor->clearFaults();
        if (c.fault != sim::Fault::Kind::Silent) {
            sim::Fault f;
            f.kind = c.fault;
            f.command = 9;
            f.length = c.length;
            f.count = 1;
            sensor->setFault(f);
        }
        markArrays();
        SetStatusText("text of the step before");
        TIMEOUT = c.timeout;
        g_holdFor = c.waiting;
        CallAfter(0, holdUntilArrived, nullptr);

        EXPECT_EQ(readOneBlock(128, 1), c.result);
        TIMEOUT = 1.5;

        EXPECT_EQ(StatusText(), c.status ? c.status : "text of the step before");
        const sim::Curve curve = testCurve();
        for (int i = 0; i < kVideoPoints; ++i) {
            const bool stored = c.result == 1 && i >= 128 && i < 192;
            ASSERT_EQ(thdArrayEE[i], stored ? curve[std::size_t(i)] : kUntouched) << i;
        }
    }
}

// One noise byte (0x13) ahead of a block, the block in two pieces so that
// the noise and its first piece make exactly 128 bytes: the block is refused
// as a failed one and its quarter keeps its words; the next read, once the
// rest has come, is the sensor's block. For the video and the stored curve.
TEST_F(DataBlockTest, ABlockWhoseCountIsMetWithNoiseIsRefused)
{
    sensor->setBaud(19200);
    for (const int source : {0, 1}) {
        SCOPED_TRACE(source == 0 ? "video" : "stored curve");
        markArrays();
        sim::Fault noise;
        noise.kind = sim::Fault::Kind::NoiseAheadTorn;
        noise.command = 9;
        noise.count = 1;
        noise.length = 1;
        noise.value = 0x13;
        noise.gap = 0.1;
        sensor->setFault(noise);
        const unsigned short* array = source == 0 ? adcbuf : thdArrayEE;
        SetStatusText("the step before");
        EXPECT_EQ(readOneBlock(64, source), 0);
        EXPECT_EQ(StatusText(), "the step before") << "as a block with more than 128 bytes";
        for (int i = 0; i < kVideoPoints; ++i)
            ASSERT_EQ(array[i], kUntouched) << i;

        EXPECT_EQ(readOneBlock(64, source), 1);
        const sim::Curve sent = source == 0 ? sensor->video() : sensor->thresholdCurve();
        for (int i = 64; i < 128; ++i)
            ASSERT_EQ(array[i], sent[std::size_t(i)]) << i;
    }
}

TEST_F(DataBlockTest, WholeArrayInFourBlocksThenFramesAgain)
{
    markArrays();
    sensor->clearWire();

    EXPECT_EQ(ReadDataArray(1), 1);

    std::vector<int> offsets;
    for (const WireRequest& r : WireRequests(*sensor))
        offsets.push_back(r.subCode);
    EXPECT_EQ(RequestCommands(*sensor), (std::vector<int>{9, 9, 9, 9}));
    EXPECT_EQ(offsets, (std::vector<int>{0, 64, 128, 192}));
    const sim::Curve curve = testCurve();
    for (int i = 0; i < kVideoPoints; ++i)
        ASSERT_EQ(thdArrayEE[i], curve[std::size_t(i)]);
    // The receive callback is back: a raw frame is answered through it.
    EXPECT_EQ(PushGETRAW(), 1);
}

TEST_F(DataBlockTest, FailedFirstBlockEndsTheArrayRead)
{
    sim::Fault drop;
    drop.kind = sim::Fault::Kind::DropDataBlock;
    drop.count = 1;
    sensor->setFault(drop);
    markArrays();
    sensor->clearWire();

    EXPECT_EQ(ReadDataArray(0), 0);

    EXPECT_EQ(RequestCommands(*sensor), (std::vector<int>{9}));
    EXPECT_EQ(StatusText(), kTimeoutText);
    for (int i = 0; i < kVideoPoints; ++i)
        ASSERT_EQ(adcbuf[i], kUntouched);
}

TEST_F(DataBlockTest, WholeArrayShowsTheWaitingTextOfEachBlock)
{
    StatusLog log;
    EXPECT_EQ(ReadDataArray(1), 1);

    std::vector<std::string> waiting;
    for (const std::string& text : log.texts())
        if (text.rfind("Waiting", 0) == 0)
            waiting.push_back(text);
    EXPECT_EQ(waiting, (std::vector<std::string>{"Waiting for Data[64] Block 0 ...",
                                                 "Waiting for Data[64] Block 1 ...",
                                                 "Waiting for Data[64] Block 2 ...",
                                                 "Waiting for Data[64] Block 3 ..."}));
    EXPECT_EQ(log.texts().back(), "Data[64] block received!");
}

// An offset whose 64 words would run past the end of the array: the sensor
// answers with a whole block, which is taken off the line and not stored.
TEST_F(DataBlockTest, OffsetWhoseWordsDoNotFitIsRefused)
{
    for (int offset : {193, 255, 256, -64}) {
        SCOPED_TRACE(testing::Message() << "offset " << offset);
        markArrays();
        SetStatusText("text of the step before");
        StatusLog log;

        EXPECT_EQ(readOneBlock(offset, 0), 0);

        EXPECT_TRUE(log.contains("Waiting for Data[64] Block x ..."));
        EXPECT_EQ(StatusText(), "text of the step before");
        EXPECT_EQ(GetInQLen(com), 0) << "the block was taken off the line";
        for (int i = 0; i < kVideoPoints; ++i)
            ASSERT_EQ(adcbuf[i], kUntouched) << "position " << i;
    }
}

TEST_F(DataBlockTest, FailedMiddleBlockEndsTheArrayReadAndKeepsTheRest)
{
    sim::Fault drop;
    drop.kind = sim::Fault::Kind::DropDataBlock;
    drop.count = 1;
    drop.skip = 2; // blocks 0 and 1 come, block 2 does not
    sensor->setFault(drop);
    markArrays();
    sensor->clearWire();

    EXPECT_EQ(ReadDataArray(1), 0);

    EXPECT_EQ(RequestCommands(*sensor), (std::vector<int>{9, 9, 9})) << "no request for block 3";
    EXPECT_EQ(StatusText(), kTimeoutText);
    const sim::Curve curve = testCurve();
    for (int i = 0; i < kVideoPoints; ++i)
        ASSERT_EQ(thdArrayEE[i], i < 128 ? curve[std::size_t(i)] : kUntouched) << "position " << i;
    // The receive callback is back after the failure too.
    EXPECT_EQ(PushGETRAW(), 1);
}

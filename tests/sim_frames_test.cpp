// Framing on the sensor side: reply layouts and how the request assembler
// recovers from bytes that do not belong to a request.
#include <gtest/gtest.h>

#include "sim/frames.h"
#include "sim/line_client.h"

namespace karvo::sim {
namespace {

using frames::Frame;

// Copies a fixed-size frame into a vector, because requestBytes returns vectors and EXPECT_EQ
// needs the same type on both sides.
std::vector<std::uint8_t> bytesOf(const Frame& f)
{
    return {f.begin(), f.end()};
}

TEST(SimFrames, RequestBuilderPutsWordsHighByteFirst)
{
    const std::vector<std::uint8_t> want = {0x00, 0x55, 0x00, 0x02, 0x00, 0x01, 0x12, 0x34};
    // Only one payload word is given, so the request has 8 meaningful bytes: sync, command, sub
    // code and that word, two bytes each. The other 28 must be zero fill.
    std::vector<std::uint8_t> got = requestBytes(2, 1, {0x1234});
    ASSERT_EQ(got.size(), 36u);
    EXPECT_EQ(std::vector<std::uint8_t>(got.begin(), got.begin() + 8), want);
    EXPECT_TRUE(std::all_of(got.begin() + 8, got.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(SimFrames, DecodeRequestFields)
{
    Frame f{};
    // Fifteen words fill the payload. Word 14 starts at byte 6 + 2 * 14 = 34, so 0xBEEF takes the
    // frame's last two bytes and shows that decoding reaches the end.
    const auto raw =
        requestBytes(12, 2, {34052, 29945, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xBEEF});
    std::copy(raw.begin(), raw.end(), f.begin());
    const frames::Request r = frames::decodeRequest(f);
    EXPECT_EQ(r.command, 12);
    EXPECT_EQ(r.subCode, 2);
    EXPECT_EQ(r.payload[0], 34052);
    EXPECT_EQ(r.payload[1], 29945);
    EXPECT_EQ(r.payload[14], 0xBEEF);
}

TEST(SimFrames, ReplyLayoutByCommandAndFirmware)
{
    // Commands 2 and 12 change layout with the firmware: 299 and 0 give Words16, 300 and 301 give
    // Words15. Command 8 has Words16 on both sides of that boundary.
    struct Case {
        std::uint16_t command, version;
        frames::Layout want;
    } cases[] = {
        {8, 300, frames::Layout::Words16},  {8, 299, frames::Layout::Words16},
        {2, 300, frames::Layout::Words15},  {2, 299, frames::Layout::Words16},
        {12, 301, frames::Layout::Words15}, {12, 0, frames::Layout::Words16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frames::replyLayout(c.command, c.version), c.want)
            << "command " << c.command << " version " << c.version;
}

TEST(SimFrames, EncodeReplyPlacesWordsByLayout)
{
    std::array<std::uint16_t, 16> w{};
    // High byte i + 1, low byte i: word 14 is 0x0F0E. The two halves differ in every word, so
    // swapped bytes or a shifted word show up.
    for (std::size_t i = 0; i < 16; ++i)
        w[i] = static_cast<std::uint16_t>(0x0100 * (i + 1) + i);

    // Here word i starts at byte 6 + 2 * i, after a zero pair in bytes 4-5. Word 14 ends the frame
    // and word 15 has no place in it.
    const Frame f15 = frames::encodeReply(2, w, frames::Layout::Words15);
    EXPECT_EQ(f15[0], 0x00);
    EXPECT_EQ(f15[1], 0xAA);
    EXPECT_EQ(f15[3], 0x02);
    EXPECT_EQ(f15[4], 0x00);
    EXPECT_EQ(f15[5], 0x00);
    EXPECT_EQ(f15[6], 0x01);  // word 0 high
    EXPECT_EQ(f15[7], 0x00);  // word 0 low
    EXPECT_EQ(f15[34], 0x0F); // word 14 high
    EXPECT_EQ(f15[35], 0x0E);

    const Frame f16 = frames::encodeReply(8, w, frames::Layout::Words16);
    EXPECT_EQ(f16[4], 0x01);  // word 0 in bytes 4-5
    EXPECT_EQ(f16[6], 0x02);  // word 1 in bytes 6-7
    EXPECT_EQ(f16[34], 0x10); // word 15 high
    EXPECT_EQ(f16[35], 0x0F);
}

TEST(SimFrames, AssemblerResynchronises)
{
    const auto good = requestBytes(5, 0, {1, 2, 3});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> prefix;
    } cases[] = {
        {"nothing", {}},
        {"random bytes", {0x13, 0xAA, 0xFF}},
        {"lone zero before sync", {0x00}},
        {"zeros", {0x00, 0x00, 0x00}},
        {"reply sync", {0x00, 0xAA}},
        {"a 55 without its zero", {0x55, 0x55}},
    };
    // The zero cases are the subtle ones. With one zero ahead the line reads 00 00 55: the first
    // zero must go, but the second must be kept as the request's start.
    for (const Case& c : cases) {
        frames::RequestAssembler a;
        std::vector<std::uint8_t> line = c.prefix;
        line.insert(line.end(), good.begin(), good.end());
        const auto done = a.feed(line.data(), line.size());
        ASSERT_EQ(done.size(), 1u) << c.name;
        EXPECT_EQ(bytesOf(done[0]), good) << c.name;
        // An exact count: a larger one would mean that bytes of the good request were thrown away
        // as well.
        EXPECT_EQ(a.discarded(), c.prefix.size()) << c.name;
        EXPECT_EQ(a.pending(), 0u) << c.name;
    }
}

TEST(SimFrames, AssemblerJoinsPiecesAndSplitsBackToBack)
{
    const auto one = requestBytes(2, 0);
    const auto two = requestBytes(10, 0);
    frames::RequestAssembler a;
    // Byte by byte: nothing until the 36th byte.
    for (std::size_t i = 0; i + 1 < one.size(); ++i)
        EXPECT_TRUE(a.feed(&one[i], 1).empty());
    auto done = a.feed(&one.back(), 1);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(bytesOf(done[0]), one);

    std::vector<std::uint8_t> both = one;
    both.insert(both.end(), two.begin(), two.end());
    // The same assembler now gets 36 + 36 + 3 = 75 bytes in one call. Two requests come out and
    // the three bytes stay pending, not discarded, since they may still become a request.
    both.insert(both.end(), {0x00, 0x55, 0x00}); // start of a third
    done = a.feed(both.data(), both.size());
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(bytesOf(done[1]), two);
    EXPECT_EQ(a.pending(), 3u);
    EXPECT_EQ(a.discarded(), 0u);
}

} // namespace
} // namespace karvo::sim

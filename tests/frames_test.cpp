// The 36-byte frame: request builder and the two reply layouts.
#include "link/frames.h"
#include "link/line.h"
#include "link/record.h"
#include "link/sensor_identity.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

// Clears the whole receive buffer first, so bytes left by an earlier test cannot pass for part of
// this reply. The list must fit in szReadBuf, as the loop does not check its length.
void putReply(std::initializer_list<int> bytes)
{
    std::memset(szReadBuf, 0, sizeof szReadBuf);
    int i = 0;
    for (int b : bytes)
        szReadBuf[i++] = char(b);
}

} // namespace

TEST(FrameBuilder, WritesSyncCommandSubCodeAndPayloadHighByteFirst)
{
    unsigned short payload[15] = {0x1234};
    FillTxBuf(2, 1, payload);
    // Command 2 fills bytes 2 and 3, sub code 1 bytes 4 and 5. The other 28 bytes are zero, so the
    // comparison also covers the 14 zero payload words.
    const unsigned char expected[36] = {0x00, 0x55, 0x00, 0x02, 0x00, 0x01, 0x12, 0x34};
    EXPECT_EQ(0, std::memcmp(szWriteBuf, expected, 36));
}

TEST(FrameBuilder, PutsEveryPayloadWordInPlace)
{
    unsigned short payload[15];
    // High and low bytes differ in every word (word 3 is 0xA303), so swapped bytes or a shifted
    // word would show.
    for (int i = 0; i < 15; ++i)
        payload[i] = (unsigned short)(0xA000 + i * 0x0101);
    FillTxBuf(0xBEEF, 0xFFFF, payload);
    // Plain char may be signed; without the cast 0xBE could compare as a negative number.
    EXPECT_EQ((unsigned char)szWriteBuf[2], 0xBE);
    EXPECT_EQ((unsigned char)szWriteBuf[3], 0xEF);
    EXPECT_EQ((unsigned char)szWriteBuf[4], 0xFF);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ((unsigned char)szWriteBuf[6 + 2 * i], payload[i] >> 8) << i;
        EXPECT_EQ((unsigned char)szWriteBuf[7 + 2 * i], payload[i] & 0xFF) << i;
    }
}

struct DecoderCase {
    const char* name;
    int command;
    unsigned short softwareVersion;
    int expectedLayout; // 1: 16 words from byte 4, 0: 15 words from byte 6
};

void PrintTo(const DecoderCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReplyDecoder : public ::testing::TestWithParam<DecoderCase> {};

TEST_P(ReplyDecoder, PicksTheLayoutByCommandAndFirmware)
{
    const DecoderCase& c = GetParam();
    // The decoder reads this global, so it has to be set before GetRxBuf runs.
    softversion = c.softwareVersion;
    std::memset(szReadBuf, 0, sizeof szReadBuf);
    szReadBuf[0] = 0x00;
    szReadBuf[1] = char(0xAA);
    szReadBuf[2] = char(c.command >> 8);
    szReadBuf[3] = char(c.command & 0xFF);
    for (int b = 4; b < 36; ++b)
        szReadBuf[b] = char(b); // word at byte b: b*256 + b+1
    // A marker the pattern cannot produce: its largest word is 34 * 256 + 35 = 8739, which the
    // wide layout puts here.
    pp[15] = 0x7777;

    EXPECT_EQ(GetRxBuf(), c.expectedLayout);
    // Both layouts end at byte 35: 16 words from byte 4, or 15 from byte 6.
    const int first = c.expectedLayout ? 4 : 6;
    const int words = c.expectedLayout ? 16 : 15;
    for (int i = 0; i < words; ++i)
        EXPECT_EQ(pp[i], (first + 2 * i) * 256 + first + 2 * i + 1) << "word " << i;
    if (!c.expectedLayout) {
        EXPECT_EQ(pp[15], 0x7777) << "the 15-word layout leaves the last word alone";
    }
}

// Command 8 is wide at either version; for command 2 the layout changes between 299 and 300.
INSTANTIATE_TEST_SUITE_P(Layouts, ReplyDecoder,
                         ::testing::Values(DecoderCase{"RawFrameAlwaysWide", 8, 300, 1},
                                           DecoderCase{"RawFrameOldFirmware", 8, 0, 1},
                                           DecoderCase{"BankReadNewFirmware", 2, 300, 0},
                                           DecoderCase{"BankReadFirmware299", 2, 299, 1},
                                           DecoderCase{"BeforeIdentification", 5, 0, 1},
                                           DecoderCase{"HardwareReplyNewFirmware", 10, 301, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ReplyDecoder, DecodingTwiceGivesTheSameWords)
{
    softversion = 300;
    // With command 2 at version 300 the words start at byte 6: 0x01F4 is 500, 0x0200 is 512.
    putReply({0x00, 0xAA, 0x00, 0x02, 0x00, 0x00, 0x01, 0xF4, 0x02, 0x00});
    GetRxBuf();
    // Copied before the second call, which writes pp again from the same buffer.
    const std::array<unsigned short, 16> once = {pp[0], pp[1], pp[2]};
    EXPECT_EQ(GetRxBuf(), 0);
    EXPECT_EQ(pp[0], once[0]);
    EXPECT_EQ(pp[0], 500);
    EXPECT_EQ(pp[1], 512);
}

// The 36-byte frame in both directions. Every word is unsigned 16-bit, high
// byte first.
//
// Request:  0-1 sync 00 55 | 2-3 command | 4-5 sub-code | 6-35 payload words 0..14
// Reply:    0-1 sync 00 AA | 2-3 command answered | then either
//           16-word layout: 4-35 payload words 0..15   (command 8; every reply
//                                                      of firmware below 300)
//           15-word layout: 4-5 unused, 6-35 payload words 0..14
#include "link/com232.h"

namespace {

constexpr int kSyncOffset = 0;
constexpr int kCommandOffset = 2;
constexpr int kSubCodeOffset = 4;
constexpr int kPayloadOffset = 6;
constexpr int kWidePayloadOffset = 4;
constexpr unsigned short kRequestSync = 0x0055;
constexpr unsigned short kFirstNarrowFirmware = 300;

static_assert(kPayloadOffset + 2 * kBankWords == kFrameBytes, "15 payload words fill a request");
static_assert(kWidePayloadOffset + 2 * kPayloadWords == kFrameBytes, "16 words fill a wide reply");

} // namespace

void PutWord(char* at, unsigned short word)
{
    at[0] = char(word >> 8);
    at[1] = char(word & 0xFF);
}

unsigned short WordAt(const char* at)
{
    return (unsigned short)((unsigned char)at[0] * 256 + (unsigned char)at[1]);
}

// Builds the request in szWriteBuf; called before every write of a request.
void FillTxBuf(unsigned short command, unsigned short subCode, const unsigned short* payload)
{
    PutWord(szWriteBuf + kSyncOffset, kRequestSync);
    PutWord(szWriteBuf + kCommandOffset, command);
    PutWord(szWriteBuf + kSubCodeOffset, subCode);
    for (int i = 0; i < kBankWords; ++i)
        PutWord(szWriteBuf + kPayloadOffset + 2 * i, payload[i]);
}

// Decodes the reply in szReadBuf into pp; 1 for the 16-word layout, else 0.
int GetRxBuf()
{
    const unsigned short command = WordAt(szReadBuf + kCommandOffset);
    if (command == CMD_RAW_FRAME || softversion < kFirstNarrowFirmware) {
        for (int i = 0; i < kPayloadWords; ++i)
            pp[i] = WordAt(szReadBuf + kWidePayloadOffset + 2 * i);
        return 1;
    }
    for (int i = 0; i < kBankWords; ++i)
        pp[i] = WordAt(szReadBuf + kPayloadOffset + 2 * i);
    return 0;
}

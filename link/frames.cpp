// The 36-byte frame in both directions. Every word is unsigned 16-bit, high
// byte first.
//
// Request:  0-1 sync 00 55 | 2-3 command | 4-5 sub-code | 6-35 payload words 0..14
// Reply:    decoded by DecodeReplyFrame (link/reply_decoder.h).
#include "link/frames.h"
#include "link/line.h"
#include "link/record.h"
#include "link/reply_decoder.h"
#include "link/sensor_identity.h"

namespace {

constexpr int kSyncOffset = 0;
constexpr int kCommandOffset = 2;
constexpr int kSubCodeOffset = 4;
constexpr int kPayloadOffset = 6;
constexpr unsigned short kRequestSync = 0x0055;

static_assert(kPayloadOffset + 2 * kBankWords == kFrameBytes, "15 payload words fill a request");

} // namespace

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
    return DecodeReplyFrame(szReadBuf, softversion, pp);
}

// Reply:    0-1 sync 00 AA | 2-3 command answered | then either
//           16-word layout: 4-35 payload words 0..15   (command 8; every reply
//                                                      of firmware below 300)
//           15-word layout: 4-5 unused, 6-35 payload words 0..14
#include "link/reply_decoder.h"
#include "link/protocol.h"
#include "link/record.h"

namespace {

constexpr int kCommandOffset = 2;
constexpr int kNarrowPayloadOffset = 6;
constexpr int kWidePayloadOffset = 4;
constexpr unsigned short kFirstNarrowFirmware = 300;

static_assert(kReplyFrameBytes == kFrameBytes, "a reply is one frame");
static_assert(kReplyWords == kPayloadWords, "the 16 words fill the payload buffer");
static_assert(kNarrowPayloadOffset + 2 * kBankWords == kFrameBytes, "15 words fill a narrow reply");
static_assert(kWidePayloadOffset + 2 * kReplyWords == kFrameBytes, "16 words fill a wide reply");

} // namespace

// Reads all 36 bytes of the reply without checking its sync word, so the caller must pass a full
// frame.
int DecodeReplyFrame(const char* reply, unsigned short firmwareVersion,
                     unsigned short words[kReplyWords])
{
    const unsigned short command = WordAt(reply + kCommandOffset);
    // The command comes from the reply itself, so a raw frame is read wide whatever the firmware.
    // For an echo reply, version 299 puts payload word 0 at byte 4, version 300 at byte 6. Version
    // 0, the start value of softversion, counts as below 300.
    if (command == CMD_RAW_FRAME || firmwareVersion < kFirstNarrowFirmware) {
        for (int i = 0; i < kReplyWords; ++i)
            words[i] = WordAt(reply + kWidePayloadOffset + 2 * i);
        return 1;
    }
    // Starts at byte 6, so word 14 ends the frame at bytes 34 and 35.
    for (int i = 0; i < kBankWords; ++i)
        words[i] = WordAt(reply + kNarrowPayloadOffset + 2 * i);
    return 0;
}

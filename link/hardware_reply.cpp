// Hardware reply (36 bytes, words high byte first):
//   0-1 sync          2-3 command (10)    4-5 sensor type    6-7 maximum pixel
//   8-9 resolution    10-11 board type    12-13 line length  14-15 subpixels
//   16-17 unused      18-19 last pixel    20-21 firmware     22-23 unused
//   24-25 video full scale                26-35 unused
#include "link/hardware_reply.h"
#include "link/protocol.h"

namespace {

constexpr int kCommandAt = 2;
constexpr int kCcdTypeAt = 4;
constexpr int kMaxPixelAt = 6;
constexpr int kResolutionAt = 8;
constexpr int kPcbTypeAt = 10;
constexpr int kVirtPixelAt = 12;
constexpr int kSubPixelAt = 14;
constexpr int kLastPixelAt = 18;
constexpr int kSoftVersionAt = 20;
constexpr int kAdcMaxAt = 24;

static_assert(kHardwareReplyBytes == kFrameBytes, "the hardware reply is one frame");
static_assert(kAdcMaxAt + 2 <= kHardwareReplyBytes, "every value lies inside the frame");

} // namespace

HardwareReply DecodeHardwareReply(const char* reply)
{
    HardwareReply r{};
    r.command = WordAt(reply + kCommandAt);
    r.ccdType = WordAt(reply + kCcdTypeAt);
    r.maxPixel = WordAt(reply + kMaxPixelAt);
    r.resolution = WordAt(reply + kResolutionAt);
    r.pcbType = WordAt(reply + kPcbTypeAt);
    r.virtPixel = WordAt(reply + kVirtPixelAt);
    r.subPixel = WordAt(reply + kSubPixelAt);
    r.lastPixel = WordAt(reply + kLastPixelAt);
    r.softVersion = WordAt(reply + kSoftVersionAt);
    r.adcMax = WordAt(reply + kAdcMaxAt);
    return r;
}

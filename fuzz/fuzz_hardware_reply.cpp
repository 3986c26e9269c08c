// The hardware reply decoder on any 36 bytes: every value comes from its own
// two bytes, and nothing beyond the frame is read.
#include "link/hardware_reply.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

unsigned short wordAt(const std::uint8_t* data, int at)
{
    return (unsigned short)(data[at] << 8 | data[at + 1]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kHardwareReplyBytes)
        return 0;
    std::unique_ptr<char[]> reply(new char[kHardwareReplyBytes]);
    std::memcpy(reply.get(), data, kHardwareReplyBytes);
    const HardwareReply r = DecodeHardwareReply(reply.get());
    const unsigned short expected[] = {
        wordAt(data, 2),  wordAt(data, 4),  wordAt(data, 6),  wordAt(data, 8),  wordAt(data, 10),
        wordAt(data, 12), wordAt(data, 14), wordAt(data, 18), wordAt(data, 20), wordAt(data, 24)};
    const unsigned short got[] = {r.command,   r.ccdType,  r.maxPixel,  r.resolution,  r.pcbType,
                                  r.virtPixel, r.subPixel, r.lastPixel, r.softVersion, r.adcMax};
    if (std::memcmp(expected, got, sizeof got) != 0)
        std::abort();
    return 0;
}

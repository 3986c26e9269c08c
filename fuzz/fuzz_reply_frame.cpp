// The reply decoder on any 36 bytes, with the firmware version taken from
// the input too, so both layouts are reached: the words must be exactly the
// bytes of the layout the decoder says it used, and it must read nothing
// beyond the frame.
#include "link/reply_decoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 + kReplyFrameBytes)
        return 0;
    const unsigned short firmware = (unsigned short)(data[0] << 8 | data[1]);
    // Exactly 36 bytes on the heap, so AddressSanitizer sees any read past them.
    std::unique_ptr<char[]> reply(new char[kReplyFrameBytes]);
    std::memcpy(reply.get(), data + 2, kReplyFrameBytes);
    unsigned short words[kReplyWords] = {};
    const int wide = DecodeReplyFrame(reply.get(), firmware, words);
    const int first = wide ? 4 : 6;
    const int count = wide ? kReplyWords : kReplyWords - 1;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* at = data + 2 + first + 2 * i;
        if (words[i] != (at[0] << 8 | at[1]))
            std::abort();
    }
    if (!wide && words[kReplyWords - 1] != 0)
        std::abort(); // the 15-word layout leaves word 15 alone
    return 0;
}

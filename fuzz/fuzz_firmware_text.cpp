// The firmware text decoder on any 72 bytes and any board type (the first
// two input bytes): the text always ends inside its 73 bytes, holds no more
// than 72 characters, and is made of the reply's own bytes.
#include "link/firmware_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 + kFirmwareTextBytes)
        return 0;
    const unsigned short pcbType = (unsigned short)(data[0] << 8 | data[1]);
    std::unique_ptr<char[]> reply(new char[kFirmwareTextBytes]);
    std::memcpy(reply.get(), data + 2, kFirmwareTextBytes);
    std::unique_ptr<char[]> text(new char[kFirmwareTextBytes + 1]);
    DecodeFirmwareText(reply.get(), pcbType, text.get());
    const std::size_t length = strnlen(text.get(), kFirmwareTextBytes + 1);
    if (length > kFirmwareTextBytes)
        std::abort();
    for (std::size_t i = 0; i < length; ++i) {
        const char expected = pcbType == 0 ? reply[2 * i + 1] : reply[i];
        if (text[i] != expected)
            std::abort();
    }
    return 0;
}

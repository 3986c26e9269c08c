/*
 * Decodes or checks the raw firmware reply; both functions choose the layout by board type and
 * leave the reply unchanged.
 */
#include "link/firmware_text.h"

#include <cstring>

namespace {

constexpr int kWideCharacters = kFirmwareTextBytes / 2;
constexpr int kLowByte = 1;

bool printable(char c)
{
    // Bytes from 0x80 up fail whether char is signed or not.
    return c >= 0x20 && c <= 0x7E;
}

} // namespace

void DecodeFirmwareText(const char* reply, unsigned short pcbType,
                        char text[kFirmwareTextBytes + 1])
{
    if (pcbType == 0) {
        int i = 0;
        for (; i < kWideCharacters && reply[2 * i + kLowByte] != '\0'; ++i)
            text[i] = reply[2 * i + kLowByte];
        text[i] = '\0';
        return;
    }
    std::memcpy(text, reply, kFirmwareTextBytes);
    // Ends the text when none of the 72 bytes is zero.
    text[kFirmwareTextBytes] = '\0';
}

bool FirmwareTextIsWhole(const char* reply, unsigned short pcbType)
{
    const int step = pcbType == 0 ? 2 : 1;
    const int at = pcbType == 0 ? kLowByte : 0;
    int length = 0;
    // Type 0 tests bytes 1, 3 to 71; bytes after the first zero go unchecked.
    for (int i = 0; i < kFirmwareTextBytes / step; ++i) {
        const char c = reply[step * i + at];
        if (c == '\0')
            break;
        if (!printable(c))
            return false;
        ++length;
    }
    return length > 0;
}

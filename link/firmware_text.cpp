#include "link/firmware_text.h"

#include <cstring>

namespace {

constexpr int kWideCharacters = kFirmwareTextBytes / 2;
constexpr int kLowByte = 1;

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
    text[kFirmwareTextBytes] = '\0';
}

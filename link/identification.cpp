// Identification of the connected sensor: the hardware information (command
// 10) gives the sensor type, the pixel geometry, the firmware version and the
// video x positions (what the program shows for a type is ApplySensorType's
// business); the firmware information (command 7) is a 72-byte text for the
// status line.
//
// Hardware reply (36 bytes, words high byte first):
//   2-3 command (10)   4-5 ccdtype      6-7 ccdmaxpixel  8-9 ccdresolution
//   10-11 pcbtype      12-13 ccdvirtpixel 14-15 ccdsubpixel 18-19 ccdpixE
//   20-21 softversion  24-25 adcmax
// Firmware reply: 72 bytes; board type 0 sends 36 words, one character in the
// low byte of each; other boards send 72 bytes of text.
#include "link/com232.h"
#include "link/exchange.h"
#include "platform/serial.h"
#include "platform/ui.h"

#include <cstring>

namespace {

constexpr int kFirmwareBytes = 72;
constexpr unsigned short kReplyHardware = CMD_HARDWARE;

struct SpacingRow {
    unsigned short virtPixel;
    int spacing;
};
// The line lengths of the series; every spacing is the length / 256 rounded up.
constexpr SpacingRow kSpacing[] = {
    {256, 1},   {512, 2},   {768, 3},   {1024, 4},  {1180, 5},  {1280, 5},  {1536, 6},
    {2048, 8},  {2360, 10}, {2560, 10}, {3072, 12}, {4096, 16}, {8192, 32},
};

unsigned short replyWord(int byteOffset)
{
    return WordAt(szReadBuf + byteOffset);
}

} // namespace

int VideoSampleSpacing(unsigned short virtPixel)
{
    for (const SpacingRow& row : kSpacing)
        if (row.virtPixel == virtPixel)
            return row.spacing;
    return 0;
}

// Asks the sensor what it is; 1 when a hardware reply came and was applied.
int GetHARDWAREInfo()
{
    parameter[kRecCommand] = CMD_HARDWARE;
    parameter[kRecSubCode] = 0;
    Exchange hardware;
    SendRequest(&hardware, CMD_HARDWARE, 0, pp);
    if (!WaitRxFull(&hardware))
        return 0;

    ccdtype = replyWord(4);
    ccdmaxpixel = replyWord(6);
    ccdresolution = replyWord(8);
    pcbtype = replyWord(10);
    ccdvirtpixel = replyWord(12);
    ccdsubpixel = replyWord(14);
    ccdpixE = replyWord(18);
    softversion = replyWord(20);
    adcmax = replyWord(24);
    if (replyWord(2) != kReplyHardware)
        return 0;

    ccdvirtpixelReceived = ccdvirtpixel;
    int spacing = VideoSampleSpacing(ccdvirtpixel);
    if (spacing == 0) {
        spacing = 4;
        ccdvirtpixel = 1024;
    }
    for (int i = 0; i < kVideoPoints; ++i)
        xArray[i] = double(spacing * i);
    return 1;
}

// Reads the firmware text into the status line; returns the bytes that were
// waiting when the wait ended (72 or more after a complete reply).
int GetVERSIONInfo()
{
    BeginBlockRead();
    parameter[kRecCommand] = CMD_FIRMWARE;
    parameter[kRecSubCode] = 0;
    FillTxBuf(CMD_FIRMWARE, 0, pp);
    SendBlockRequest();
    ShowStatusText("Waiting for firmware info ...");

    int got = 0;
    const int n = WaitBlock(kFirmwareBytes, "Timeout - reading firmware info!", &got);
    szVersion[0] = '\0';
    if (got == kFirmwareBytes) {
        // Room for all 72 characters and the end of the text.
        char text[kFirmwareBytes + 1];
        if (pcbtype == 0) {
            int i = 0;
            for (; i < kFirmwareBytes / 2 && szReadBuf[2 * i + 1] != '\0'; ++i)
                text[i] = szReadBuf[2 * i + 1];
            text[i] = '\0';
            std::strncpy(szVersion, text, sizeof szVersion - 1);
            szVersion[sizeof szVersion - 1] = '\0';
        } else {
            std::memcpy(text, szReadBuf, kFirmwareBytes);
            text[kFirmwareBytes] = '\0';
        }
        SetStatusText(text);
    }

    FlushInQ(com);
    FlushOutQ(com);
    rx_flag = 0;
    ShowStatus();
    EndBlockRead(); // presses held during the read run now
    return n;
}

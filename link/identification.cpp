// Identification of the connected sensor: the hardware information (command
// 10) gives the sensor type, the pixel geometry, the firmware version and the
// video x positions and the limits of its type (what the program shows for a
// type is ApplySensorType's business); the firmware information (command 7) is a 72-byte text for the
// status line.
//
// The hardware reply is laid out in link/hardware_reply.cpp, the firmware
// text in link/firmware_text.cpp.
#include "link/identification.h"
#include "link/exchange.h"
#include "link/firmware_text.h"
#include "link/frames.h"
#include "link/hardware_reply.h"
#include "link/line.h"
#include "link/record.h"
#include "link/sensor_identity.h"
#include "link/sensor_types.h"
#include "link/status_line.h"
#include "link/video_arrays.h"
#include "platform/serial.h"

#include <cstring>

namespace {

constexpr int kFirmwareBytes = kFirmwareTextBytes;
constexpr unsigned short kReplyHardware = CMD_HARDWARE;
// The text is read once a connection: it can afford to see the line quiet for
// a frame's time before it is believed, so that a tail still coming shows.
constexpr double kTextQuietTime = kTwoFramesOnLine / 2;

struct SpacingRow {
    unsigned short virtPixel;
    int spacing;
};
// The line lengths of the series; every spacing is the length / 256 rounded up.
constexpr SpacingRow kSpacing[] = {
    {256, 1},  {512, 2},   {768, 3},   {1024, 4},  {1180, 5},  {1280, 5},  {1536, 6},
    {2048, 8}, {2360, 10}, {2560, 10}, {3072, 12}, {4096, 16}, {8192, 32},
};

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

    // Only the sensor's hardware description is taken, none of another
    // frame's words.
    const HardwareReply reply = DecodeHardwareReply(szReadBuf);
    if (reply.command != kReplyHardware)
        return 0;
    ccdtype = reply.ccdType;
    ccdmaxpixel = reply.maxPixel;
    ccdresolution = reply.resolution;
    pcbtype = reply.pcbType;
    ccdvirtpixel = reply.virtPixel;
    ccdsubpixel = reply.subPixel;
    ccdpixE = reply.lastPixel;
    softversion = reply.softVersion;
    adcmax = reply.adcMax;

    ccdvirtpixelReceived = ccdvirtpixel;
    int spacing = VideoSampleSpacing(ccdvirtpixel);
    if (spacing == 0) {
        spacing = 4;
        ccdvirtpixel = 1024;
    }
    for (int i = 0; i < kVideoPoints; ++i)
        xArray[i] = double(spacing * i);
    ApplySensorLimits();
    return 1;
}

// Reads the firmware text into the status line; returns the bytes that were
// waiting when the wait ended (72 or more after a complete reply), or 0 when
// 72 came that cannot be the sensor's text (nothing of them is shown).
int GetVERSIONInfo()
{
    BeginBlockRead();
    parameter[kRecCommand] = CMD_FIRMWARE;
    parameter[kRecSubCode] = 0;
    FillTxBuf(CMD_FIRMWARE, 0, pp);
    SendBlockRequest();
    ShowStatusText("Waiting for firmware info ...");

    int got = 0;
    int n = WaitBlock(kFirmwareBytes, "Timeout - reading firmware info!", &got, kTextQuietTime);
    szVersion[0] = '\0';
    if (got == kFirmwareBytes && !FirmwareTextIsWhole(szReadBuf, pcbtype)) {
        // The count was met with bytes that are not the text: a failed read.
        RefuseBlock();
        n = 0;
    } else if (got == kFirmwareBytes) {
        char text[kFirmwareTextBytes + 1];
        DecodeFirmwareText(szReadBuf, pcbtype, text);
        static_assert(sizeof text == sizeof szVersion, "the version holds the whole text");
        if (pcbtype == 0)
            std::memcpy(szVersion, text, sizeof szVersion);
        SetStatusText(text);
    }

    ClearLine();
    rx_flag = 0;
    ShowStatusText();
    EndBlockRead(); // presses held during the read run now
    return n;
}

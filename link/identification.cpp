// Identification of the connected sensor: the hardware information (command
// 10) sets the pixel geometry, the video x positions, the edge limits, the
// video full scale, the mode-switch labels and the description lines; the
// firmware information (command 7) is a 72-byte text for the status line.
//
// The hardware reply is laid out in link/hardware_reply.cpp, the firmware
// text in link/firmware_text.cpp.
#include "app/KARVOZuvodE302.h"
#include "link/com232.h"
#include "link/firmware_text.h"
#include "link/hardware_reply.h"
#include "platform/serial.h"
#include "platform/ui.h"

#include <cstring>

namespace {

constexpr int kFirmwareBytes = kFirmwareTextBytes;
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

void describe(const char* l0, const char* l1, const char* l2, const char* l3)
{
    const char* lines[4] = {l0, l1, l2, l3};
    for (int i = 0; i < 4; ++i)
        ReplaceTextBoxLine(pCalib, CALIB_HWINFO, i, lines[i]);
}

void switchLabels(const char* on, const char* off)
{
    SetCtrlAttribute(pPara2, PARA2_MODESWITCH, ATTR_ON_TEXT, on);
    SetCtrlAttribute(pPara2, PARA2_MODESWITCH, ATTR_OFF_TEXT, off);
}

void edgeLimits(unsigned short first, unsigned short last)
{
    pixB = first;
    pixE = last;
}

void adcFullScaleFromSensor()
{
    ADCMAX = adcmax == 256 ? 256 : 1024;
}

void stripChartToMaxPixel()
{
    SetAxisScalingMode(pHandle, PANEL_STRIPCHART, VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, ccdmaxpixel);
}

// The settings that depend on the sensor type.
void applyTypeSettings()
{
    const char* gainOn = "HI-CCD-GAIN";
    const char* gainOff = "LO-CCD-GAIN";
    const char* adcOn = "ADC-CONVERSION";
    const char* digOff = "DIG-COMPARATION";
    switch (ccdtype) {
    case 1:
        if (ccdresolution == 20)
            describe("CCD-Sensor: 1024 pixel;", "4096 subpixel", "8.0mm working range;",
                     "+/- 2\xC2\xB5m resolution");
        else
            describe("CCD-Sensor: 1024 pixel;", "2048 subpixel;", "8.0mm working range;",
                     "+/- 4\xC2\xB5m resolution");
        switchLabels(gainOn, gainOff);
        edgeLimits(1, ccdvirtpixel);
        adcFullScaleFromSensor();
        break;
    case 2:
        if (ccdresolution == 350)
            describe("CCD-Sensor: 1024 pixel;", "2048 subpixel;", "opt.-lense, 35mm working range",
                     "+/- 17.5\xC2\xB5m resolution");
        else if (ccdresolution == 250)
            describe("CCD-Sensor: 1024 pixel; 25\xC2\xB5m pixel-pitch;", "2048 subpixel;",
                     "25.6mm working range", "+/- 12.5\xC2\xB5m resolution");
        else
            break;
        switchLabels(gainOn, gainOff);
        edgeLimits(1, ccdvirtpixel);
        adcFullScaleFromSensor();
        break;
    case 3:
        switchLabels(gainOn, gainOff);
        edgeLimits(1, 1024);
        stripChartToMaxPixel();
        break;
    case 4:
        edgeLimits(1, 512);
        stripChartToMaxPixel();
        break;
    case 101:
        switchLabels(adcOn, digOff);
        edgeLimits(1, 256);
        break;
    case 102:
        if (softversion == 220)
            switchLabels("ADC-CNV", digOff);
        edgeLimits(1, 768);
        break;
    case 103:
        switchLabels(adcOn, digOff);
        edgeLimits(1, ccdpixE);
        break;
    case 104:
        switchLabels(adcOn, digOff);
        edgeLimits(1, 1536);
        break;
    default:
        switchLabels(adcOn, digOff);
        edgeLimits(1, 1024);
        break;
    }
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
    parameter[1] = CMD_HARDWARE;
    parameter[2] = 0;
    FillTxBuf(CMD_HARDWARE, 0, pp);
    FlushOutQ(com);
    FlushInQ(com);
    rx_flag = 0;
    nBytesW = WriteFrame();
    if (!WaitRxFull())
        return 0;

    const HardwareReply reply = DecodeHardwareReply(szReadBuf);
    ccdtype = reply.ccdType;
    ccdmaxpixel = reply.maxPixel;
    ccdresolution = reply.resolution;
    pcbtype = reply.pcbType;
    ccdvirtpixel = reply.virtPixel;
    ccdsubpixel = reply.subPixel;
    ccdpixE = reply.lastPixel;
    softversion = reply.softVersion;
    adcmax = reply.adcMax;
    if (reply.command != kReplyHardware)
        return 0;

    SetAxisScalingMode(pHandle, PANEL_GRAPHVIDEO, VAL_XAXIS, VAL_MANUAL, 1.0, ccdvirtpixel);
    int spacing = VideoSampleSpacing(ccdvirtpixel);
    if (spacing == 0) {
        spacing = 4;
        ccdvirtpixel = 1024;
    }
    for (int i = 0; i < kVideoPoints; ++i)
        xArray[i] = double(spacing * i);
    applyTypeSettings();
    return 1;
}

// Reads the firmware text into the status line; returns the bytes that were
// waiting when the wait ended (72 or more after a complete reply).
int GetVERSIONInfo()
{
    RemoveReceiveCallback();
    FlushInQ(com);
    FlushOutQ(com);
    parameter[1] = CMD_FIRMWARE;
    parameter[2] = 0;
    FillTxBuf(CMD_FIRMWARE, 0, pp);
    nBytesW = WriteFrame();
    ShowStatusText("Waiting for firmware info ...");

    int n = 0;
    const double start = Timer();
    for (;;) {
        ProcessSystemEvents();
        n = GetInQLen(com);
        if (n < 0)
            n = 0; // the port is gone: nothing waits
        if (Timer() - start > TIMEOUT) {
            SetStatusText("Timeout - reading firmware info!");
            break;
        }
        if (n >= kFirmwareBytes)
            break;
    }

    szVersion[0] = '\0';
    const int toRead = n < kLinkBufferBytes ? n : kLinkBufferBytes;
    const int got = toRead > 0 ? ComRd(com, szReadBuf, toRead) : 0;
    if (got == kFirmwareBytes) {
        char text[kFirmwareTextBytes + 1];
        DecodeFirmwareText(szReadBuf, pcbtype, text);
        static_assert(sizeof text == sizeof szVersion, "the version holds the whole text");
        if (pcbtype == 0)
            std::memcpy(szVersion, text, sizeof szVersion);
        SetStatusText(text);
    }

    InstallReceiveCallback();
    FlushInQ(com);
    FlushOutQ(com);
    rx_flag = 0;
    ShowStatus();
    return n;
}

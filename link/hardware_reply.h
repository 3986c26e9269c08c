// The sensor's answer to the hardware information request (command 10).
#pragma once

constexpr int kHardwareReplyBytes = 36;

// The values of a hardware reply, as the sensor sent them.
struct HardwareReply {
    unsigned short command; // command answered; 10 for a hardware reply
    unsigned short ccdType;
    unsigned short maxPixel;
    unsigned short resolution;
    unsigned short pcbType;
    unsigned short virtPixel;
    unsigned short subPixel;
    unsigned short lastPixel; // last usable pixel (type 103)
    unsigned short softVersion;
    unsigned short adcMax;
};

// Reads the values out of the 36 bytes of a hardware reply.
HardwareReply DecodeHardwareReply(const char* reply);

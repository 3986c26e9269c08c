// What the sensor speaks: the command words and the 36-byte frame, and the
// 16-bit words frames are made of. The decoders need only this.
#pragma once

constexpr int kFrameBytes = 36;
constexpr unsigned short kReplySync = 0x00AA; // first word of every reply

// Command words of the protocol.
enum Command : unsigned short {
    CMD_WRITE_RAM = 1,
    CMD_READ_RAM = 2,
    CMD_WRITE_EEPROM = 3,
    CMD_READ_EEPROM = 4,
    CMD_ECHO = 5,
    CMD_TEACH = 6,
    CMD_FIRMWARE = 7,
    CMD_RAW_FRAME = 8,
    CMD_DATA_BLOCK = 9,
    CMD_HARDWARE = 10,
    CMD_RESET_MAXMIN = 11,
    CMD_CALIBRATION = 12,
    CMD_AUTO_THRESHOLD = 13
};

// A word on the wire: unsigned 16-bit, high byte first.
void PutWord(char* at, unsigned short word);
unsigned short WordAt(const char* at);

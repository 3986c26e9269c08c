// The sensor's firmware text (the reply to command 7).
#pragma once

constexpr int kFirmwareTextBytes = 72;

// Turns the 72 bytes of a firmware reply into a text of at most 72
// characters (text has room for 73). Board type 0 sends 36 words with one
// character in the low byte of each, ended by a zero character or the last
// word; every other board sends the 72 bytes as they are, cut at a zero byte.
void DecodeFirmwareText(const char* reply, unsigned short pcbType,
                        char text[kFirmwareTextBytes + 1]);

// Whether the 72 bytes can be the sensor's firmware text: not empty, and
// printable up to its end, in the layout of the board type. A text pushed on
// by a stray byte fails this (with board type 0 its characters land in the
// high bytes, and the text read is empty).
bool FirmwareTextIsWhole(const char* reply, unsigned short pcbType);

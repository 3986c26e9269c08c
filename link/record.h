// The parameter record: 34 words shared by the link, the pages, the file and
// the live display, with the two banks that travel in frames and files.
//
//   parameter[0..2]   sync word 0x55, last command word, last sub-code
//   bank 0            parameter[3]  .. parameter[17]   (payload words 0..14)
//   bank 1            parameter[18] .. parameter[28]   (payload words 0..10)
//                     parameter[30] .. parameter[33]   (payload words 11..14)
//   parameter[29]     in no bank; never leaves the program
//   parameter[30/31]  stored slope, 32-bit, low word first: slope x 1024
//   parameter[32/33]  stored offset, 32-bit, low word first: offset um + 30000
#pragma once

#include "link/protocol.h"

constexpr int kRecordWords = 34;
constexpr int kBankWords = 15;
constexpr int kPayloadWords = 16;

// The record's words by name.
enum RecordWord : int {
    kRecSync = 0,            // request sync word, 0x55
    kRecCommand = 1,         // command word of the last request prepared
    kRecSubCode = 2,         // its sub-code (the bank for transfers)
    kRecDynPower = 3,        // bank 0 starts here
    kRecStaticThreshold = 4, // percent of ADCMAX
    kRecThresholdMode = 5,   // 0 static line, else stored curve
    kRecEvalMode = 6,
    kRecLeftEdge = 7,
    kRecRightEdge = 8,
    kRecSetpoint = 9,
    kRecTolUp = 10,
    kRecTolLo = 11,
    kRecPolarity = 12,
    kRecAveraging = 13,
    kRecHardwareMode = 14,
    kRecTriggerMode = 15,
    kRecAnalogMode = 16,
    kRecModeSwitch = 17,   // last word of bank 0
    kRecDynThreshold = 18, // bank 1 starts here
    kRecUnused = 29,       // in no bank
    kRecSlopeLow = 30,
    kRecSlopeHigh = 31,
    kRecOffsetLow = 32,
    kRecOffsetHigh = 33
};
static_assert(kRecOffsetHigh + 1 == kRecordWords, "the offset's high half is the last word");

// Stores of Get and Send.
constexpr int RAM = 1;
constexpr int EEPROM = 2;
constexpr int DATFILE = 3;

// Scales of the stored calibration.
constexpr int SLOPEx1024 = 1024;
constexpr int SLOPEx512 = 512;
constexpr int YOFFSET = 30000;

// The record, the payload buffer and the store chosen on the main panel. The
// record starts with the defaults of a 1024-pixel sensor.
struct ParameterRecord {
    // clang-format off
    unsigned short words[kRecordWords] = {
        0x55, CMD_WRITE_RAM, 0,                     // sync word, command word, sub-code
        500, 512, 0, 1, 1, 1024, 512, 0, 0,         // bank 0: dynamic power .. lower tolerance
        1, 0, 1, 0, 0, 0,                           //         polarity .. mode switch
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,            // bank 1 words 0..10
        0,                                          // in no bank
        SLOPEx1024, 0, YOFFSET, 0};                 // stored slope and offset, low word first
    // clang-format on
    // Payload buffer of every exchange: request words 0..14, reply words 0..15.
    unsigned short payload[kPayloadWords] = {};
    int store = RAM;
};
extern ParameterRecord g_record;

inline constexpr unsigned short (&parameter)[kRecordWords] = g_record.words;
inline constexpr unsigned short (&pp)[kPayloadWords] = g_record.payload;
inline constexpr int& target = g_record.store;

void ResetRecord();

// Copies a bank (0, any other value: bank 1) between the record and pp.
void CopyVarsToPP(int bank);
void CopyPPtoVars(unsigned short bank);

// The 32-bit values kept in two record words, low word first.
unsigned int StoredSlope();
unsigned int StoredOffset();
void SetStoredSlope(unsigned int value);
void SetStoredOffset(unsigned int value);

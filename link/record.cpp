/*
 * Moves the 15 words of a bank between the record and the payload buffer through one index
 * mapping, so both directions agree, and splits the 32-bit calibration values over two 16-bit
 * words.
 */
#include "link/record.h"

ParameterRecord g_record;

void ResetRecord()
{
    g_record = ParameterRecord{};
}

namespace {

// Record index of bank word i.
int recordIndex(int bank, int i)
{
    if (bank == 0)
        return 3 + i;
    // Steps over record word 29: payload word 10 maps to 28, word 11 to 30 and word 14 to 33.
    return i <= 10 ? 18 + i : 19 + i;
}

static_assert(kBankWords == 15, "a bank is 15 words on the wire");

} // namespace

void CopyVarsToPP(int bank)
{
    const int b = bank == 0 ? 0 : 1;
    // Fills pp[0] to pp[14]; pp[15] keeps what it held.
    for (int i = 0; i < kBankWords; ++i)
        pp[i] = parameter[recordIndex(b, i)];
}

void CopyPPtoVars(unsigned short bank)
{
    const int b = bank == 0 ? 0 : 1;
    for (int i = 0; i < kBankWords; ++i)
        parameter[recordIndex(b, i)] = pp[i];
}

unsigned int StoredSlope()
{
    return unsigned(parameter[kRecSlopeLow]) | (unsigned(parameter[kRecSlopeHigh]) << 16);
}

unsigned int StoredOffset()
{
    return unsigned(parameter[kRecOffsetLow]) | (unsigned(parameter[kRecOffsetHigh]) << 16);
}

void SetStoredSlope(unsigned int value)
{
    parameter[kRecSlopeLow] = (unsigned short)(value & 0xFFFFu);
    parameter[kRecSlopeHigh] = (unsigned short)(value >> 16);
}

void SetStoredOffset(unsigned int value)
{
    parameter[kRecOffsetLow] = (unsigned short)(value & 0xFFFFu);
    parameter[kRecOffsetHigh] = (unsigned short)(value >> 16);
}

// A word on the wire: unsigned 16-bit, high byte first.
#include "link/protocol.h"

void PutWord(char* at, unsigned short word)
{
    at[0] = char(word >> 8);
    at[1] = char(word & 0xFF);
}

unsigned short WordAt(const char* at)
{
    return (unsigned short)((unsigned char)at[0] * 256 + (unsigned char)at[1]);
}

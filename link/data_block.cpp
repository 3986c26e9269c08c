// A block has no frame around it: 128 bytes, 64 words, high byte first.
#include "link/data_block.h"
#include "link/protocol.h"

void DecodeDataBlock(const char* block, unsigned short words[kDataBlockWords])
{
    for (int i = 0; i < kDataBlockWords; ++i)
        words[i] = WordAt(block + 2 * i);
}

bool DataBlockInRange(const unsigned short words[kDataBlockWords], unsigned short highest)
{
    for (int i = 0; i < kDataBlockWords; ++i)
        if (words[i] > highest)
            return false;
    return true;
}

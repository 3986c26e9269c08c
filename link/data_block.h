// A data block: 64 words of the video signal or of the stored threshold curve.
#pragma once

constexpr int kDataBlockWords = 64;
constexpr int kDataBlockBytes = 2 * kDataBlockWords;

// Reads the 64 words (high byte first) out of the 128 bytes of a block.
void DecodeDataBlock(const char* block, unsigned short words[kDataBlockWords]);

// Whether the 64 words can be the sensor's: none above `highest`. A block
// shifted by a stray byte puts low bytes into high ones and fails this.
bool DataBlockInRange(const unsigned short words[kDataBlockWords], unsigned short highest);

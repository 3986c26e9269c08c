// The data-block decoder on any 128 bytes: 64 words, high byte first, and
// nothing read or written beyond the block and the 64 words.
#include "link/data_block.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kDataBlockBytes)
        return 0;
    std::unique_ptr<char[]> block(new char[kDataBlockBytes]);
    std::memcpy(block.get(), data, kDataBlockBytes);
    std::unique_ptr<unsigned short[]> words(new unsigned short[kDataBlockWords]);
    DecodeDataBlock(block.get(), words.get());
    for (int i = 0; i < kDataBlockWords; ++i)
        if (words[i] != (data[2 * i] << 8 | data[2 * i + 1]))
            std::abort();
    return 0;
}

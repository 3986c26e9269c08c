// The simulated sensor's request assembler on any byte stream, fed in pieces
// whose sizes come from the input: every request it hands out starts with
// the sync word, and every byte is either in a request, discarded, or still
// pending.
#include "sim/frames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace karvo::sim::frames;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte sets the piece size (1..64); the rest is the line.
    const std::size_t piece = std::size_t(data[0] % 64) + 1;
    RequestAssembler assembler;
    std::size_t inRequests = 0;
    for (std::size_t at = 1; at < size; at += piece) {
        const std::size_t n = size - at < piece ? size - at : piece;
        for (const Frame& f : assembler.feed(data + at, n)) {
            if (f[0] != kSyncHigh || f[1] != kRequestSyncLow)
                std::abort();
            decodeRequest(f);
            inRequests += f.size();
        }
    }
    if (inRequests + assembler.discarded() + assembler.pending() != size - 1)
        std::abort();
    return 0;
}

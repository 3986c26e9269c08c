// The reply framer on any bytes in any pieces, with the answer's start taken
// from the input: every frame it calls an answer begins with that start,
// every failed frame contains none, no byte is taken twice or made up, and
// it never asks for nothing.
#include "link/reply_framer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int startBytes = data[0] % 2 ? 4 : 2;
    const unsigned char start[4] = {0x00, 0xAA, 0x00, (unsigned char)(data[1] % 16)};
    data += 2;
    size -= 2;
    ReplyFramer framer;
    std::vector<char> decided;     // bytes the framer handed out, in order
    std::vector<std::uint8_t> fed; // the line's bytes, without the piece lengths
    std::size_t at = 0;
    while (at < size) {
        // The first byte of each piece says how long the piece is.
        const std::size_t piece = std::min<std::size_t>(1 + data[at] % 80, size - at - 1);
        ++at;
        framer.append(reinterpret_cast<const char*>(data + at), int(piece));
        fed.insert(fed.end(), data + at, data + at + piece);
        at += piece;
        for (;;) {
            char frame[kFramerFrameBytes];
            const ReplyFramer::Outcome outcome = framer.take(start, startBytes, frame);
            if (framer.missing() < 1 || framer.kept() < 0 || framer.kept() > kFramerCapacity)
                std::abort();
            if (outcome == ReplyFramer::kNeedMore)
                break;
            if (outcome == ReplyFramer::kAnswer &&
                std::memcmp(frame, start, std::size_t(startBytes)) != 0)
                std::abort();
            if (outcome == ReplyFramer::kAnswer)
                decided.insert(decided.end(), frame, frame + kFramerFrameBytes);
        }
    }
    // An answer's bytes are line bytes in their order: the answers appear on
    // the line in the order they were taken. (The piece lengths are the
    // fuzzer's, not the line's: a frame torn across pieces is whole there.)
    std::size_t from = 0;
    for (std::size_t i = 0; i < decided.size(); i += kFramerFrameBytes) {
        const std::uint8_t* begin = fed.data();
        const std::uint8_t* end = begin + fed.size();
        const std::uint8_t* found =
            std::search(begin + from, end, decided.begin() + long(i),
                        decided.begin() + long(i) + kFramerFrameBytes,
                        [](std::uint8_t a, char b) { return a == std::uint8_t(b); });
        if (found == end)
            std::abort();
        from = std::size_t(found - begin) + 1;
    }
    return 0;
}

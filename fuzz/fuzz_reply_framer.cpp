// The reply framer on any bytes in any pieces, with the answer's start taken
// from the input. Where each decision lies on the line follows from the bytes
// the framer still keeps, and the run checks there: every answer is the 36
// line bytes at its place and begins with the start; answers and failed
// frames never overlap and keep the line's order; the bytes passed over
// (skipped ahead of an answer, or making a failed frame) hold no complete
// start; a failed frame comes after 35 or 36 such bytes; and once the input
// has ended no complete answer is left on the line unfound, so a framer that
// never answers fails. It never asks for nothing.
#include "link/reply_framer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct Line {
    std::vector<std::uint8_t> bytes; // the line's bytes, without the piece lengths
    const unsigned char* start = nullptr;
    std::size_t startBytes = 0;

    bool startAt(std::size_t i) const
    {
        return i + startBytes <= bytes.size() &&
               std::memcmp(bytes.data() + i, start, startBytes) == 0;
    }
    // No complete start begins in [from, to).
    bool noStartIn(std::size_t from, std::size_t to) const
    {
        for (std::size_t i = from; i < to; ++i)
            if (startAt(i))
                return false;
        return true;
    }
};

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int startBytes = data[0] % 2 ? 4 : 2;
    const unsigned char start[4] = {0x00, 0xAA, 0x00, (unsigned char)(data[1] % 16)};
    data += 2;
    size -= 2;
    ReplyFramer framer;
    Line line;
    line.start = start;
    line.startBytes = std::size_t(startBytes);
    std::vector<std::size_t> passedOver; // pairs: [from, to) of bytes no answer took
    std::size_t decided = 0;             // line position after the last decision
    std::size_t at = 0;
    while (at < size) {
        // The first byte of each piece says how long the piece is.
        const std::size_t piece = std::min<std::size_t>(1 + data[at] % 80, size - at - 1);
        ++at;
        framer.append(reinterpret_cast<const char*>(data + at), int(piece));
        line.bytes.insert(line.bytes.end(), data + at, data + at + piece);
        at += piece;
        for (;;) {
            char frame[kFramerFrameBytes];
            const ReplyFramer::Outcome outcome = framer.take(start, startBytes, frame);
            check(framer.missing() >= 1 && framer.kept() >= 0 && framer.kept() <= kFramerCapacity);
            if (outcome == ReplyFramer::kNeedMore)
                break;
            // Everything ahead of what the framer still keeps is decided.
            const std::size_t end = line.bytes.size() - std::size_t(framer.kept());
            if (outcome == ReplyFramer::kAnswer) {
                check(end >= decided + kFramerFrameBytes);
                const std::size_t place = end - kFramerFrameBytes;
                check(std::memcmp(frame, line.bytes.data() + place, kFramerFrameBytes) == 0);
                check(std::memcmp(frame, start, std::size_t(startBytes)) == 0);
                passedOver.push_back(decided);
                passedOver.push_back(place);
            } else {
                // Its bytes are the last of those passed over since the last decision.
                check(end >= decided + kFramerFrameBytes - 1 && end <= decided + kFramerFrameBytes);
                passedOver.push_back(decided);
                passedOver.push_back(end);
            }
            decided = end;
        }
    }
    // Checked on the whole line: a start completed only by a later piece
    // was kept, not passed over, when the framer decided.
    for (std::size_t i = 0; i < passedOver.size(); i += 2)
        check(line.noStartIn(passedOver[i], passedOver[i + 1]));
    // No complete answer after the last decision.
    for (std::size_t i = decided; i + kFramerFrameBytes <= line.bytes.size(); ++i)
        check(!line.startAt(i));
    return 0;
}

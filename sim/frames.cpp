/*
 * Translates between raw line bytes and requests or replies on the sensor's side. Bytes pass
 * through RequestAssembler::feed, which yields whole frames, and decodeRequest splits such a frame
 * into words; for the answer, replyLayout picks the layout that encodeReply then fills. Only the
 * assembler keeps state between calls.
 */
#include "sim/frames.h"

#include <algorithm>

namespace karvo::sim::frames {

Request decodeRequest(const Frame& bytes)
{
    Request r;
    r.command = getWord(&bytes[kCommandAt]);
    r.subCode = getWord(&bytes[kSubCodeAt]);
    for (std::size_t i = 0; i < kRequestPayloadWords; ++i)
        r.payload[i] = getWord(&bytes[kPayloadAt + 2 * i]);
    r.bytes = bytes;
    return r;
}

Layout replyLayout(std::uint16_t command, std::uint16_t softVersion)
{
    if (command == kRawFrame || softVersion < kFirst15WordVersion)
        return Layout::Words16;
    return Layout::Words15;
}

Frame encodeReply(std::uint16_t command, const std::array<std::uint16_t, 16>& words, Layout layout)
{
    // Zeroed first, because the 15-word layout never writes bytes 4-5.
    Frame f{};
    f[0] = kSyncHigh;
    f[1] = kReplySyncLow;
    putWord(&f[kCommandAt], command);
    if (layout == Layout::Words16) {
        for (std::size_t i = 0; i < 16; ++i)
            putWord(&f[kWord0At16 + 2 * i], words[i]);
    } else {
        for (std::size_t i = 0; i < 15; ++i)
            putWord(&f[kPayloadAt + 2 * i], words[i]);
    }
    return f;
}

std::vector<Frame> RequestAssembler::feed(const std::uint8_t* data, std::size_t length)
{
    buffer_.insert(buffer_.end(), data, data + length);
    std::vector<Frame> done;
    std::size_t pos = 0;
    while (pos < buffer_.size()) {
        const std::size_t left = buffer_.size() - pos;
        const bool badFirst = buffer_[pos] != kSyncHigh;
        // A lone 00 at the end of the buffer is not judged yet, since its 55 may come with the
        // next call. With 00 00 55, the first 00 is dropped and the sync lines up on the second.
        const bool badSecond = left >= 2 && buffer_[pos + 1] != kRequestSyncLow;
        if (badFirst || badSecond) {
            ++pos;
            ++discarded_;
            continue;
        }
        if (left < kFrameBytes)
            break;
        Frame f;
        std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(pos), kFrameBytes, f.begin());
        done.push_back(f);
        pos += kFrameBytes;
    }
    // Removes the used and dropped bytes in one go; an incomplete request stays at the front for
    // the next call.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(pos));
    return done;
}

} // namespace karvo::sim::frames

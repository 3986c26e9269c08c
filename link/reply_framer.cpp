// Reply framing: skip ahead to the answer's start, take 36 bytes from there.
// 36 bytes in a row that start no answer make one failed frame, so that a
// line that carries only noise still ends in an outcome per frame.
#include "link/reply_framer.h"

#include <cstring>

static_assert(kFramerCapacity >= 2 * kFramerFrameBytes, "a frame fits behind a kept partial one");

void ReplyFramer::clear()
{
    count_ = 0;
    skipped_ = 0;
}

void ReplyFramer::append(const char* bytes, int count)
{
    if (count <= 0)
        return;
    const int room = kFramerCapacity - count_;
    const int taken = count < room ? count : room;
    std::memcpy(bytes_ + count_, bytes, size_t(taken));
    count_ += taken;
}

int ReplyFramer::findStart(const unsigned char* start, int startBytes) const
{
    for (int at = 0; at < count_; ++at) {
        int matched = 0;
        while (matched < startBytes && at + matched < count_ &&
               (unsigned char)bytes_[at + matched] == start[matched])
            ++matched;
        if (matched == startBytes || at + matched == count_)
            return at;
    }
    return count_;
}

void ReplyFramer::drop(int bytes)
{
    std::memmove(bytes_, bytes_ + bytes, size_t(count_ - bytes));
    count_ -= bytes;
}

ReplyFramer::Outcome ReplyFramer::take(const unsigned char* start, int startBytes,
                                       char frame[kFramerFrameBytes])
{
    const int at = findStart(start, startBytes);
    const int mayStillSkip = kFramerFrameBytes - skipped_;
    if (at >= mayStillSkip - 1) {
        // A frame's worth of bytes, and no sync word starts within them. A
        // start in their last byte may still begin an answer: it stays.
        const int failed = at < mayStillSkip ? at : mayStillSkip;
        std::memcpy(frame, bytes_, size_t(failed));
        std::memset(frame + failed, 0, size_t(kFramerFrameBytes - failed));
        drop(failed);
        skipped_ = 0;
        return kFailedFrame;
    }
    drop(at);
    skipped_ += at;
    if (count_ < kFramerFrameBytes)
        return kNeedMore;
    std::memcpy(frame, bytes_, kFramerFrameBytes);
    drop(kFramerFrameBytes);
    skipped_ = 0;
    return kAnswer;
}

int ReplyFramer::missing() const
{
    // Kept bytes begin a frame that needs its rest; with none kept, the
    // skipped bytes reach a frame's worth first.
    const int need = count_ > 0 ? kFramerFrameBytes - count_ : kFramerFrameBytes - skipped_;
    return need > 0 ? need : 1;
}

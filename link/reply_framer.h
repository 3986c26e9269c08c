// Finds the sensor's answer among the bytes that came in: the bytes ahead of
// the answer's start are skipped, and the frame is taken from its start once
// all of it is there. The framer keeps what it has not decided on, so a frame
// torn in two on the line is put together again.
#pragma once

constexpr int kFramerFrameBytes = 36;
constexpr int kFramerMaxStartBytes = 4;
constexpr int kFramerCapacity = 2048; // what one read can bring, and a frame's worth left over

class ReplyFramer {
public:
    enum Outcome {
        kNeedMore,   // no decision yet: missing() more bytes are needed
        kAnswer,     // a frame that begins with the start is in `frame`
        kFailedFrame // 36 bytes came with no start among them; they are in `frame`
    };

    // Forgets every byte kept and every byte counted as skipped.
    void clear();
    // Keeps `count` more bytes; those beyond the capacity are dropped.
    void append(const char* bytes, int count);
    // Looks for a frame that begins with the `startBytes` bytes of `start`
    // (the reply sync word, and the command word where one is required).
    // Takes the bytes it decided on off the kept ones.
    Outcome take(const unsigned char* start, int startBytes, char frame[kFramerFrameBytes]);
    // Bytes still to come before take() can decide; at least 1.
    int missing() const;
    int kept() const { return count_; }

private:
    // First position where the kept bytes agree with the start (in full, or
    // as far as they go at the end), or count_ when there is none.
    int findStart(const unsigned char* start, int startBytes) const;
    void drop(int bytes);

    char bytes_[kFramerCapacity] = {};
    int count_ = 0;
    int skipped_ = 0; // bytes passed over since the last frame or failed frame
};

// Sensor-side framing of the serial protocol.
//
// Request, always 36 bytes, every word unsigned 16-bit, high byte first:
//   bytes 0-1   00 55        request sync
//   bytes 2-3   command word
//   bytes 4-5   sub-code
//   bytes 6-35  15 payload words
//
// Reply frame, 36 bytes, in one of two layouts:
//   bytes 0-1   00 AA        reply sync
//   bytes 2-3   command word answered
//   15-word layout: bytes 4-5 unused (zero), payload words 0..14 in bytes 6-35
//   16-word layout: payload word 0 in bytes 4-5, words 1..15 in bytes 6-35
// The raw frame (command 8) always uses the 16-word layout; firmware older
// than version 300 uses it for every reply.
//
// The firmware text (72 bytes) and the data blocks (128 bytes) are sent raw,
// without any frame around them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace karvo::sim::frames {

constexpr std::size_t kFrameBytes = 36;
constexpr std::size_t kRequestPayloadWords = 15;
constexpr std::size_t kFirmwareBytes = 72;
constexpr std::size_t kBlockWords = 64;
constexpr std::size_t kBlockBytes = 2 * kBlockWords;

constexpr std::uint8_t kSyncHigh = 0x00;
constexpr std::uint8_t kRequestSyncLow = 0x55;
constexpr std::uint8_t kReplySyncLow = 0xAA;

// Byte offsets inside a frame.
constexpr std::size_t kCommandAt = 2;
constexpr std::size_t kSubCodeAt = 4;
constexpr std::size_t kPayloadAt = 6;
constexpr std::size_t kWord0At16 = 4; // payload word 0 of the 16-word layout

static_assert(kPayloadAt + 2 * kRequestPayloadWords == kFrameBytes,
              "15 payload words fill the request after its 6-byte header");
static_assert(kWord0At16 + 2 * 16 == kFrameBytes,
              "16 payload words fill the reply after its 4-byte header");

// Command words the sensor knows.
enum Command : std::uint16_t {
    kWriteRamBank = 1,
    kReadRamBank = 2,
    kWriteEepromBank = 3,
    kReadEepromBank = 4,
    kEcho = 5,
    kTeach = 6,
    kFirmwareText = 7,
    kRawFrame = 8,
    kDataBlock = 9,
    kHardwareInfo = 10,
    kResetAnalog = 11,
    kCalibration = 12,
    kAutoThreshold = 13,
};

// Firmware versions below this answer everything in the 16-word layout.
constexpr std::uint16_t kFirst15WordVersion = 300;

enum class Layout { Words15, Words16 };

using Frame = std::array<std::uint8_t, kFrameBytes>;

struct Request {
    std::uint16_t command = 0;
    std::uint16_t subCode = 0;
    std::array<std::uint16_t, kRequestPayloadWords> payload{};
    Frame bytes{}; // the request as it came off the line
};

inline void putWord(std::uint8_t* at, std::uint16_t value)
{
    at[0] = static_cast<std::uint8_t>(value >> 8);
    at[1] = static_cast<std::uint8_t>(value & 0xFF);
}

inline std::uint16_t getWord(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>((at[0] << 8) | at[1]);
}

// Splits a 36-byte request into its fields.
Request decodeRequest(const Frame& bytes);

// The layout in which a sensor with the given firmware answers a command.
Layout replyLayout(std::uint16_t command, std::uint16_t softVersion);

// Builds a reply frame: sync, command word and up to 16 payload words placed
// by the layout (the 15-word layout carries words 0..14, word 15 is dropped).
Frame encodeReply(std::uint16_t command, const std::array<std::uint16_t, 16>& words, Layout layout);

// Collects bytes from the line into complete requests. Anything that does not
// start with 00 55 is dropped one byte at a time until a sync word lines up,
// so a stray byte costs at most that byte and the line recovers by itself.
class RequestAssembler {
public:
    // Appends bytes and returns the requests they completed, in order.
    std::vector<Frame> feed(const std::uint8_t* data, std::size_t length);

    // Bytes thrown away while looking for a sync word.
    std::size_t discarded() const { return discarded_; }

    // Bytes of an incomplete request still waiting for the rest.
    std::size_t pending() const { return buffer_.size(); }

private:
    std::vector<std::uint8_t> buffer_;
    std::size_t discarded_ = 0;
};

} // namespace karvo::sim::frames

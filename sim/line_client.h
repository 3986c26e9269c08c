// The far end of the line, for tests: opens a serial device the plain POSIX
// way (raw mode), writes bytes and reads with time-outs. No protocol here;
// callers build and check the bytes themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace karvo::sim {

// A request as the program sends it: 00 55, command, sub-code, 15 payload
// words (missing words are zero), every word high byte first.
std::vector<std::uint8_t> requestBytes(std::uint16_t command, std::uint16_t subCode,
                                       const std::vector<std::uint16_t>& payload = {});

class LineClient {
public:
    // Opens `path` read-write in raw mode. Throws std::system_error on failure.
    explicit LineClient(const std::string& path);
    ~LineClient();

    LineClient(const LineClient&) = delete;
    LineClient& operator=(const LineClient&) = delete;

    // Writes all bytes; false when the line refuses them.
    bool write(const std::vector<std::uint8_t>& bytes);

    // Reads until `count` bytes came or `timeoutSeconds` passed; returns what came.
    std::vector<std::uint8_t> read(std::size_t count, double timeoutSeconds);

    // Reads whatever arrives until the line stays quiet for `quietSeconds`.
    std::vector<std::uint8_t> drain(double quietSeconds);

    // True once a read or poll reported the line gone (hang-up or I/O error).
    bool lineLost() const { return lost_; }

private:
    int fd_ = -1;
    bool lost_ = false;
};

} // namespace karvo::sim

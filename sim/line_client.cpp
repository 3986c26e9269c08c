/*
 * Plays the program's end of the serial line: requestBytes builds a frame, and LineClient sends it
 * and collects the answer. The descriptor is non-blocking, so waiting happens in poll, which lets
 * read keep a deadline. Once a read finds the line gone, lost_ stays set and later reads return at
 * once with nothing.
 */
#include "sim/line_client.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

#include "sim/sim_sensor.h"

namespace karvo::sim {

std::vector<std::uint8_t> requestBytes(std::uint16_t command, std::uint16_t subCode,
                                       const std::vector<std::uint16_t>& payload)
{
    std::vector<std::uint8_t> out(36, 0);
    out[1] = 0x55;
    auto put = [&](std::size_t at, std::uint16_t w) {
        out[at] = static_cast<std::uint8_t>(w >> 8);
        out[at + 1] = static_cast<std::uint8_t>(w & 0xFF);
    };
    put(2, command);
    put(4, subCode);
    // Words beyond the fifteenth are ignored, as they would run past the 36 bytes.
    for (std::size_t i = 0; i < payload.size() && i < 15; ++i)
        put(6 + 2 * i, payload[i]);
    return out;
}

LineClient::LineClient(const std::string& path)
{
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        throw std::system_error(errno, std::generic_category(), "open " + path);
    termios tio{};
    // A path that is not a terminal fails here and is used without line settings.
    if (tcgetattr(fd_, &tio) == 0) {
        cfmakeraw(&tio);
        cfsetspeed(&tio, B19200);
        tcsetattr(fd_, TCSANOW, &tio);
    }
}

LineClient::~LineClient()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool LineClient::write(const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        // A full output queue is no failure: wait up to 100 ms for room, then try the remaining
        // bytes again.
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::vector<std::uint8_t> LineClient::read(std::size_t count, double timeoutSeconds)
{
    std::vector<std::uint8_t> got;
    // The deadline is fixed once, so bytes that trickle in do not extend the time-out.
    const double end = monotonicSeconds() + timeoutSeconds;
    while (got.size() < count && !lost_) {
        const double left = end - monotonicSeconds();
        if (left <= 0)
            break;
        pollfd p{fd_, POLLIN, 0};
        // At least 1 ms, because 0.4 ms left would be cut to 0 and the loop would spin without
        // waiting.
        const int r = ::poll(&p, 1, std::max(1, static_cast<int>(left * 1000)));
        if (r <= 0)
            continue;
        // Input is tested before hang-up, so bytes still queued when the far end closes are
        // delivered first.
        if (p.revents & POLLIN) {
            std::uint8_t buf[512];
            // Never takes more than was asked for; the surplus stays in the line for the next
            // call.
            const ssize_t n = ::read(fd_, buf, std::min(sizeof buf, count - got.size()));
            if (n > 0) {
                got.insert(got.end(), buf, buf + n);
                continue;
            }
            if (n < 0 && errno == EAGAIN)
                continue;
            // End of file or a real error; what was collected so far is still returned.
            lost_ = true;
        } else if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            lost_ = true;
        }
    }
    return got;
}

std::vector<std::uint8_t> LineClient::drain(double quietSeconds)
{
    std::vector<std::uint8_t> all;
    for (;;) {
        // Empty means a whole quiet period brought nothing, or the line is lost, so the loop ends
        // in both cases.
        std::vector<std::uint8_t> more = read(4096, quietSeconds);
        if (more.empty())
            return all;
        all.insert(all.end(), more.begin(), more.end());
    }
}

} // namespace karvo::sim

// A pseudo-terminal pair that stands in for the sensor's serial cable.
//
// The sensor side keeps the master; the program under test opens the slave
// path as if it were a serial port. We also hold one slave descriptor of our
// own for the whole life of the pair: without it the master would see a
// hang-up every time the program closes the port, and reopening would find
// the line dead.
#pragma once

#include <string>

namespace karvo::sim {

class PseudoTerminal {
public:
    // Opens the pair, puts the line in raw mode and makes the master
    // non-blocking. Throws std::system_error when the system refuses.
    PseudoTerminal();
    ~PseudoTerminal();

    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int masterFd() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }
    bool isOpen() const { return master_ >= 0; }

    // Closes the master and our slave descriptor together, the way a pulled
    // USB adapter takes the line away: the program's reads then fail.
    void close();

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

} // namespace karvo::sim

// Records every text the status line shows, through the karvo.status log,
// and, when asked, the moments the program wrote to the line (karvo.link),
// on the program's own clock: gaps between writes measured there do not
// move with a late sensor thread.
#pragma once

#include <string>
#include <vector>

namespace karvo::test {

class StatusLog {
public:
    // Starts recording (turns the karvo.status category on, and karvo.link
    // with `lineWrites`).
    explicit StatusLog(bool lineWrites = false);
    ~StatusLog(); // stops
    std::vector<std::string> texts() const;
    // Timer() at each write to the line, oldest first.
    std::vector<double> writeTimes() const;
    bool contains(const std::string& text) const;
};

} // namespace karvo::test

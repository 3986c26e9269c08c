// Records every text the status line shows, through the karvo.status log.
#pragma once

#include <string>
#include <vector>

namespace karvo::test {

class StatusLog {
public:
    StatusLog();  // starts recording (turns the karvo.status category on)
    ~StatusLog(); // stops
    std::vector<std::string> texts() const;
    bool contains(const std::string& text) const;
};

} // namespace karvo::test

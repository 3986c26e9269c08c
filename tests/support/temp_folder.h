// A fresh folder for a test's files: made under the system's temporary folder
// when the object is made, and removed with all it holds when it goes.
#pragma once

#include <string>

namespace karvo::test {

class TempFolder {
public:
    // `stem` begins the folder's name ("karvo-export" gives
    // /tmp/karvo-export-1a2b3c4d5e6f).
    explicit TempFolder(const std::string& stem = "karvo");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // The path of `name` inside the folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

} // namespace karvo::test

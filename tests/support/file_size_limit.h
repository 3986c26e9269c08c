// A full disk without a mount: the process's file-size limit made small, with
// SIGXFSZ ignored, so that a write past the limit fails ("File too large")
// as it would on a full disk instead of ending the process.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace karvo::test {

// For a child about to start the program: from now on this process (and
// what it executes) cannot make a file larger than `bytes`.
void LimitFileSize(rlim_t bytes);

// The same for this test process while the object lives; the former limit
// and signal handling come back when it ends.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit former_{};
    void (*formerHandler_)(int) = nullptr;
};

} // namespace karvo::test

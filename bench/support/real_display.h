// A real X display for benchmarks: a private Xvfb server that the program's
// window is shown on through Qt's xcb platform, so that every frame is drawn
// and sent to an X server as on an operator's desktop. Without it the
// benchmarks draw offscreen, which skips the window system.
#pragma once

#include <string>
#include <sys/types.h>

namespace karvo::bench {

class RealDisplay {
public:
    RealDisplay() = default;
    RealDisplay(const RealDisplay&) = delete;
    RealDisplay& operator=(const RealDisplay&) = delete;
    // Ends the server this object started.
    ~RealDisplay();

    // Starts Xvfb (1280x900, 24 bits, no TCP) on a display number the server
    // picks itself, and points DISPLAY and QT_QPA_PLATFORM=xcb at it. Call
    // before the program creates its application. False, with the reason in
    // `error`, when the server cannot be started.
    bool start(std::string* error);
    // ":N" once started.
    const std::string& name() const { return name_; }

private:
    pid_t server_ = -1;
    std::string name_;
};

// The display a benchmark was asked for on its command line: "display"
// (a real X display through RealDisplay) or "offscreen" (the default).
enum class DisplayMode { Offscreen, Real };

// Sets the program up to draw on the chosen display. For Real, starts the
// server in `display`; false with a message on stderr when that fails.
bool UseDisplay(DisplayMode mode, RealDisplay& display);

const char* DisplayModeName(DisplayMode mode);

} // namespace karvo::bench

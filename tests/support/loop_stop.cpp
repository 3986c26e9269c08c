#include "tests/support/loop_stop.h"
#include "tests/support/program_fixture.h"

#include "platform/ui.h"

#include <cstdint>

namespace karvo::test {

namespace {

constexpr double kPressAgainAfter = 0.25;

constexpr double kUntilAtMost = 10.0;

std::uintptr_t g_calls = 0;    // WithStopAfter calls so far
std::uintptr_t g_running = 0;  // the call whose action has not returned; 0: none
bool g_pressed = false;        // Stop was pressed for that call
std::function<bool()> g_until; // what the first press of that call waits for
double g_untilGivenUp = 0;     // when the first press comes without it

void pressStopButton()
{
    g_pressed = true;
    SimulateCtrlEvent(pHandle, PANEL_BTNSTOP, EVENT_LEFT_CLICK);
}

// On a loaded machine the press can come while the loop's first request (or
// the calibration command) is still on the line, before the loop that it
// should end has begun; the loop would then never end. So while the action
// runs, Stop is pressed again. A press scheduled for a call whose action has
// returned does nothing.
void pressStop(void* call)
{
    if (reinterpret_cast<std::uintptr_t>(call) != g_running)
        return;
    if (!g_pressed && g_until && !g_until() && Timer() < g_untilGivenUp) {
        CallAfter(0.01, pressStop, call);
        return;
    }
    pressStopButton();
    CallAfter(kPressAgainAfter, pressStop, call);
}

} // namespace

void WithStopAfter(double seconds, const std::function<void()>& action,
                   const std::function<bool()>& until)
{
    g_running = ++g_calls;
    g_pressed = false;
    g_until = until;
    g_untilGivenUp = Timer() + seconds + kUntilAtMost;
    CallAfter(seconds, pressStop, reinterpret_cast<void*>(g_running));
    action();
    g_running = 0;
    g_until = {};
    // No loop ran, so the action returned before its Stop: press it now.
    if (!g_pressed)
        pressStopButton();
}

void RunFor(double seconds, const std::function<bool()>& until)
{
    WithStopAfter(
        seconds, [] { SimulateCtrlEvent(pHandle, PANEL_STARTFOCUS, EVENT_COMMIT); }, until);
}

} // namespace karvo::test

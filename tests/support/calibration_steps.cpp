#include "tests/support/calibration_steps.h"
#include "tests/support/program_fixture.h"

#include "platform/ui.h"

#include <cstdint>

namespace karvo::test {

namespace {

constexpr double kPressAgainAfter = 0.25;

std::uintptr_t g_calls = 0;   // WithStopAfter calls so far
std::uintptr_t g_running = 0; // the call whose action has not returned; 0: none
bool g_pressed = false;       // Stop was pressed for that call

void pressStopButton()
{
    g_pressed = true;
    SimulateCtrlEvent(pHandle, PANEL_BTNSTOP, EVENT_LEFT_CLICK);
}

// On a loaded machine the press can come while the calibration command is
// still on the line, before the loop that it should end has begun; the loop
// would then never end. So while the action runs, Stop is pressed again. A
// press scheduled for a call whose action has returned does nothing.
void pressStop(void* call)
{
    if (reinterpret_cast<std::uintptr_t>(call) != g_running)
        return;
    pressStopButton();
    CallAfter(kPressAgainAfter, pressStop, call);
}

int stepBox(int object)
{
    return object == 1 ? CALIB_CHECKSTEP1 : CALIB_CHECKSTEP2;
}

} // namespace

void WithStopAfter(double seconds, const std::function<void()>& action)
{
    g_running = ++g_calls;
    g_pressed = false;
    CallAfter(seconds, pressStop, reinterpret_cast<void*>(g_running));
    action();
    g_running = 0;
    // No loop ran, so the action returned before its Stop: press it now.
    if (!g_pressed)
        pressStopButton();
}

void PlaceObject(sim::SimSensor& sensor, unsigned short width)
{
    sim::LiveOverride live;
    live.object = sim::LiveOverride::Object::Frozen;
    live.left = 50;
    live.right = (unsigned short)(50 + width);
    live.noise = false;
    sensor.setLive(live);
}

void TickObject(int object, double seconds)
{
    WithStopAfter(seconds,
                  [object] { SimulateCtrlEvent(pCalib, stepBox(object), EVENT_LEFT_CLICK); });
}

void RunFor(double seconds)
{
    WithStopAfter(seconds, [] { SimulateCtrlEvent(pHandle, PANEL_STARTFOCUS, EVENT_COMMIT); });
}

void AcceptObject(int object, unsigned short size)
{
    SimulateUserValue(pCalib, object == 1 ? CALIB_NUMOBJECT1 : CALIB_NUMOBJECT2, int(size));
    SimulateCtrlEvent(pCalib, object == 1 ? CALIB_BTNACCEPT1 : CALIB_BTNACCEPT2, EVENT_COMMIT);
}

void CalibrateToFit(sim::SimSensor& sensor, unsigned short width1, unsigned short size1,
                    unsigned short width2, unsigned short size2)
{
    PlaceObject(sensor, width1);
    TickObject(1);
    AcceptObject(1, size1);
    PlaceObject(sensor, width2);
    TickObject(2);
    RunFor();
    AcceptObject(2, size2);
    SimulateCtrlEvent(pCalib, CALIB_BTNDOFIT, EVENT_COMMIT);
}

} // namespace karvo::test

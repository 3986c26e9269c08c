#include "tests/support/calibration_steps.h"
#include "tests/support/program_fixture.h"

#include "platform/ui.h"

namespace karvo::test {

namespace {

constexpr double kPressAgainAfter = 0.25;

bool g_actionRunning = false; // the action of WithStopAfter has not returned
bool g_pressDue = false;      // a Stop press is scheduled and has not fired

// On a loaded machine the press can come while the calibration command is
// still on the line, before the loop that it should end has begun; the loop
// would then never end. So while the action runs, Stop is pressed again.
void pressStop(void*)
{
    g_pressDue = false;
    SimulateCtrlEvent(pHandle, PANEL_BTNSTOP, EVENT_LEFT_CLICK);
    if (g_actionRunning) {
        g_pressDue = true;
        CallAfter(
            kPressAgainAfter,
            [](void*) {
                g_pressDue = false;
                if (g_actionRunning)
                    pressStop(nullptr);
            },
            nullptr);
    }
}

int stepBox(int object)
{
    return object == 1 ? CALIB_CHECKSTEP1 : CALIB_CHECKSTEP2;
}

} // namespace

void WithStopAfter(double seconds, const std::function<void()>& action)
{
    const double stopAt = Timer() + seconds;
    g_pressDue = true;
    CallAfter(seconds, pressStop, nullptr);
    g_actionRunning = true;
    action();
    g_actionRunning = false;
    // The press may still be due when no loop ran: let it go now. A press
    // scheduled again fires and does nothing, but must not reach a later test.
    Pump(stopAt + 0.15 - Timer());
    for (int i = 0; g_pressDue && i < 10; ++i)
        Pump(kPressAgainAfter / 5);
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

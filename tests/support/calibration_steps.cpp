#include "tests/support/calibration_steps.h"
#include "tests/support/program_fixture.h"

#include "platform/ui.h"

namespace karvo::test {

namespace {

void pressStop(void*)
{
    SimulateCtrlEvent(pHandle, PANEL_BTNSTOP, EVENT_LEFT_CLICK);
}

int stepBox(int object)
{
    return object == 1 ? CALIB_CHECKSTEP1 : CALIB_CHECKSTEP2;
}

} // namespace

void WithStopAfter(double seconds, const std::function<void()>& action)
{
    const double stopAt = Timer() + seconds;
    CallAfter(seconds, pressStop, nullptr);
    action();
    // The press may still be due when no loop ran: let it go now.
    Pump(stopAt + 0.15 - Timer());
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
    WithStopAfter(seconds, [object] { SimulateCtrlEvent(pCalib, stepBox(object), EVENT_LEFT_CLICK); });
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

/*
 * Works the calibration panel through simulated events while the simulated sensor shows a frozen
 * object. Ticking a box goes through WithStopAfter, so a loop begun by the tick is also ended.
 * CalibrateToFit chains the steps for both objects, placing each one before its box is ticked.
 */
#include "tests/support/calibration_steps.h"
#include "tests/support/program_fixture.h"

#include "platform/ui.h"

namespace karvo::test {

namespace {

int stepBox(int object)
{
    return object == 1 ? CALIB_CHECKSTEP1 : CALIB_CHECKSTEP2;
}

} // namespace

void PlaceObject(sim::SimSensor& sensor, unsigned short width)
{
    sim::LiveOverride live;
    live.object = sim::LiveOverride::Object::Frozen;
    live.left = 50;
    live.right = (unsigned short)(50 + width);
    live.noise = false;
    sensor.setLive(live);
}

void TickObject(int object, double seconds, const std::function<bool()>& until)
{
    WithStopAfter(
        seconds, [object] { SimulateCtrlEvent(pCalib, stepBox(object), EVENT_LEFT_CLICK); }, until);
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
    // The first tick started the calibration and its loop; the second starts none, so this run
    // does the measuring for object 2.
    RunFor();
    AcceptObject(2, size2);
    SimulateCtrlEvent(pCalib, CALIB_BTNDOFIT, EVENT_COMMIT);
}

} // namespace karvo::test

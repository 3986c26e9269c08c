// Test fixtures: the real program (panels from the panel file, offscreen
// widgets) started against a simulated sensor on a pseudo-terminal.
#pragma once

#include "app/start_up.h"
#include "gui/panels.h"
#include "link/line.h"
#include "link/record.h"
#include "platform/test_hooks.h"
#include "sim/sim_sensor.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace karvo::test {

// The rest between the steps of a sequence in the tests that do not check
// the pause itself, seconds.
constexpr double kTestStepPause = 0.005;

// A reply time-out for the tests that leave a request unanswered and do not
// check the time-out's length: the answers that do come take at most 37.5 ms
// at 19200 baud, a thirteenth of it, so a busy machine still has them in
// time.
constexpr double kShortReplyTimeout = 0.5;

// Points port 1 (and further ports) at the given devices.
void SetPorts(const std::vector<std::string>& devices);

// Discards the panels an earlier test left loaded, closes its port and gives
// every program-wide variable its start value. Every fixture starts here, so
// that the tests pass in any order within one process.
void ForgetProgram();

// Creates the application and loads the four panels as start-up does, and
// gives the start values, but opens no port.
void LoadProgramPanels();

// Processes events for about `seconds` (replies, timers).
void Pump(double seconds);
// Processes events until `done` or `seconds` passed; true when done. The
// limit is generous: a loaded machine only makes it take longer.
bool PumpUntil(const std::function<bool()>& done, double seconds = 5.0);

// The text the status line shows now.
std::string StatusText();

// A control's value or attribute, -1 when it cannot be read.
int IntValue(int panel, int control);
double DoubleValue(int panel, int control);
int Attribute(int panel, int control, int attribute);
int Dimmed(int panel, int control);
// The x and the y values of curve `index` of a graph; empty when it has none.
std::vector<double> CurveXs(int panel, int control, int index);
std::vector<unsigned short> CurveYs(int panel, int control, int index);
// The whole parameter record, for comparisons.
std::array<unsigned short, kRecordWords> RecordWords();
// Bank 0 or 1 of the record, as it goes on the wire (leaves it in pp).
sim::Bank RecordBank(int bank);

// Requests the sim received, as command words.
std::vector<int> RequestCommands(const sim::SimSensor& sensor);
// How many of them carried `command` (8: a raw frame).
std::size_t RequestsOf(const sim::SimSensor& sensor, int command);

// The program started against a simulated sensor; tests arrange the sensor
// (identity, banks, faults) in Arrange() before start-up.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Override to arrange the sensor before the program connects.
    virtual void Arrange(sim::SimSensor&) {}
    // Start the program now (SetUp does it unless startInSetUp is false).
    void Start();

    // Runs `action` about `seconds` from now, inside whatever wait or loop
    // processes events then (an operator's press in the middle of a wait).
    void At(double seconds, std::function<void()> action);
    // Runs `action` once `condition` holds (looked at every 10 ms inside the
    // waits and loops that process events), or after `atMost` seconds
    // without it: a press that must come inside a phase whose start a busy
    // machine delays.
    void When(std::function<bool()> condition, std::function<void()> action, double atMost = 10.0);
    // Drops the actions that At scheduled and that have not run yet (an
    // "in case" press that was not needed), so that they cannot reach what
    // the test does next.
    void DropPendingActions();

    sim::SimConfig config;
    // The sensor's rest between the steps of a sequence: the simulated
    // sensor needs none, so tests keep it short unless the pause itself is
    // what they check (kSensorStepPause).
    double stepPause = kTestStepPause;
    // Paces the sensor at this line speed once the program has connected
    // (0: as `config` says from the first byte), for tests whose subject is a
    // later exchange on a real line's timing rather than the connection.
    int baudAfterStart = 0;
    bool startInSetUp = true;
    std::unique_ptr<sim::SimSensor> sensor;
    int startResult = 0;

private:
    std::list<std::function<void()>> actions_;
};

// Answers of the pop-ups for tests.
struct PopupScript {
    int confirm = 1;  // answer of every confirmation
    std::string file; // path the file dialog returns; empty: cancelled
    int confirmCalls = 0;
    int fileCalls = 0;
    int messageCalls = 0;
    std::string lastMessage;
    std::string lastTitle;
    std::string lastFilter;
    std::string lastDefaultName;
    std::string lastDirectory;
};
// Routes ConfirmPopup and FileSelectPopup to `script` (nullptr: the dialogs).
void UsePopupScript(PopupScript* script);

// One request as the sim received it: its first word (the sync word 0x55),
// command, sub-code, the 15 payload words and the time it was complete
// (sim::monotonicSeconds). A request shorter than a frame has only its command.
struct WireRequest {
    int sync = -1;
    int command = -1;
    int subCode = -1;
    std::vector<unsigned short> payload;
    double time = 0;
};
std::vector<WireRequest> WireRequests(const sim::SimSensor& sensor);

// Empty when the line carried one request at a time: every request that the
// sensor answered had its answer on the line before the next request came.
// Otherwise it names the first request sent too early.
std::string OverlappingRequests(const sim::SimSensor& sensor);

} // namespace karvo::test

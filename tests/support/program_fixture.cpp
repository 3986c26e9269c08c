/*
 * Runs the program inside the test process against a simulated sensor and lets tests watch both
 * sides. ProgramTest::SetUp clears what an earlier test left, creates the sensor, publishes its
 * device path and starts the program; TearDown shuts it down again. Nothing moves on by itself:
 * timers and replies are handled while some wait or loop processes events, which is what Pump and
 * PumpUntil do. Pop-ups are answered from a script held in a file-wide pointer, and the sensor's
 * request log is turned into forms that tests can compare.
 */
#include "tests/support/program_fixture.h"

#include "app/program_panels.h"
#include "app/program_state.h"
#include "gui/controls.h"
#include "platform/serial.h"
#include "platform/ui.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

namespace karvo::test {

namespace {

char g_arg0[] = "karvo_tests";
char* g_argv[] = {g_arg0, nullptr};
// Not owned. The scripted answers use it unchecked, so they may be installed only while it points
// to a live script.
PopupScript* g_script = nullptr;

int scriptedConfirm(const char* title, const char*)
{
    ++g_script->confirmCalls;
    g_script->lastTitle = title ? title : "";
    return g_script->confirm;
}

int scriptedFile(const char* directory, const char* defaultName, const char* filter,
                 const char* title, char* path, std::size_t size)
{
    ++g_script->fileCalls;
    g_script->lastTitle = title ? title : "";
    g_script->lastFilter = filter ? filter : "";
    g_script->lastDefaultName = defaultName ? defaultName : "";
    g_script->lastDirectory = directory ? directory : "";
    if (g_script->file.empty())
        return 0;
    // strncpy leaves no terminator when the path fills the space, so the last byte is set by hand:
    // with size 4, "/a/b" becomes "/a/".
    std::strncpy(path, g_script->file.c_str(), size - 1);
    path[size - 1] = '\0';
    return 1;
}

void scriptedMessage(const char* title, const char* text)
{
    ++g_script->messageCalls;
    g_script->lastTitle = title ? title : "";
    g_script->lastMessage = text ? text : "";
}

const PopupAnswers kScripted = {scriptedConfirm, scriptedFile, scriptedMessage};

// Plain tests without a fixture start from the start values too.
class StartValuesForEveryTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        SetProgramStartValues();
        g_stepPause = kSensorStepPause;
    }
};
// The variable exists for its initialiser, which registers the listener without any call from a
// test; googletest then owns the listener. OnTestStart comes before the fixture's SetUp, so a
// fixture can still set its own g_stepPause.
const bool g_listening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new StartValuesForEveryTest);
    return true;
}();

} // namespace

void SetPorts(const std::vector<std::string>& devices)
{
    std::string list;
    // The separator goes before every device but the first: "a" and "b" give "a:b".
    for (const std::string& d : devices)
        list += (list.empty() ? "" : ":") + d;
    setenv("KARVO_PORTS", list.c_str(), 1);
}

// A failed ASSERT leaves only this function; the calling test goes on unless it checks for the
// failure itself.
void LoadProgramPanels()
{
    ForgetProgram();
    ASSERT_EQ(InitRunTime(1, g_argv), 0);
    ASSERT_EQ(LoadAllPanels(), 0);
    GetProjectDir(proj_dir, sizeof proj_dir);
    InitVars();
}

void Pump(double seconds)
{
    const double end = Timer() + seconds;
    while (Timer() < end)
        ProcessSystemEvents();
}

bool PumpUntil(const std::function<bool()>& done, double seconds)
{
    const double end = Timer() + seconds;
    while (!done() && Timer() < end)
        ProcessSystemEvents();
    // Asked once more after the loop, so a condition met by the last event processed still counts.
    // It can be called twice in a row and should therefore have no side effects.
    return done();
}

std::string StatusText()
{
    char text[256] = {};
    GetCtrlVal(pHandle, PANEL_STATUS, text, sizeof text);
    return text;
}

int IntValue(int panel, int control)
{
    int v = -1;
    GetCtrlVal(panel, control, &v);
    return v;
}

double DoubleValue(int panel, int control)
{
    double v = -1;
    GetCtrlVal(panel, control, &v);
    return v;
}

int Attribute(int panel, int control, int attribute)
{
    int v = -1;
    GetCtrlAttribute(panel, control, attribute, &v);
    return v;
}

int Dimmed(int panel, int control)
{
    return Attribute(panel, control, ATTR_DIMMED);
}

namespace {
// One walk serves both axes: xs picks the coordinate, and the conversion to Value drops any
// fraction when Value is an integer type.
template <typename Value>
std::vector<Value> curvePoints(int panel, int control, int index, bool xs)
{
    std::vector<Value> out;
    GraphPlotInfo info{};
    if (GetGraphPlot(panel, control, index, &info) != 0)
        return out;
    for (int p = 0; p < info.count; ++p) {
        double x = 0, y = 0;
        GetGraphPlotPoint(panel, control, index, p, &x, &y);
        out.push_back(Value(xs ? x : y));
    }
    return out;
}
} // namespace

std::vector<double> CurveXs(int panel, int control, int index)
{
    return curvePoints<double>(panel, control, index, true);
}

std::vector<unsigned short> CurveYs(int panel, int control, int index)
{
    return curvePoints<unsigned short>(panel, control, index, false);
}

std::array<unsigned short, kRecordWords> RecordWords()
{
    std::array<unsigned short, kRecordWords> r{};
    std::copy(parameter, parameter + kRecordWords, r.begin());
    return r;
}

sim::Bank RecordBank(int bank)
{
    CopyVarsToPP((unsigned short)bank);
    sim::Bank out{};
    std::copy_n(pp, out.size(), out.begin());
    return out;
}

std::vector<int> RequestCommands(const sim::SimSensor& sensor)
{
    std::vector<int> commands;
    for (const sim::WireRecord& r : sensor.requests())
        commands.push_back(r.command);
    return commands;
}

std::size_t RequestsOf(const sim::SimSensor& sensor, int command)
{
    std::size_t n = 0;
    for (const sim::WireRecord& r : sensor.requests())
        n += r.command == command;
    return n;
}

void ForgetProgram()
{
    // A positive pHandle marks a loaded program; it is shut down before the variables go back to
    // their start values.
    if (pHandle > 0)
        ShutDown();
    UsePopupScript(nullptr);
    ForgetRenamedDevices();
    SetProgramStartValues();
}

void ProgramTest::SetUp()
{
    ForgetProgram();
    // Set after ForgetProgram, so that resetting the program cannot undo it. The sensor is then
    // built before SetPorts, which needs its device path.
    g_stepPause = stepPause;
    sensor = std::make_unique<sim::SimSensor>(config);
    SetPorts({sensor->devicePath()});
    if (startInSetUp)
        Start();
}

void ProgramTest::Start()
{
    // Called here rather than in SetUp, so a test that clears startInSetUp can prepare more first
    // and still gets its arrangement before the connection.
    Arrange(*sensor);
    startResult = StartUp(1, g_argv);
    ASSERT_EQ(startResult, 0);
    if (baudAfterStart > 0)
        sensor->setBaud(baudAfterStart);
}

namespace {
// Actions of the test that runs now: a timer that fires after its test has
// ended (its actions are gone) does nothing.
std::set<const void*>& liveActions()
{
    static std::set<const void*> live;
    return live;
}
} // namespace

// The timer keeps the address of the stored action. A std::list never moves its elements, so that
// address stays good while more actions are added, even by an action that is running.
void ProgramTest::At(double seconds, std::function<void()> action)
{
    actions_.push_back(std::move(action));
    liveActions().insert(&actions_.back());
    CallAfter(
        seconds,
        [](void* p) {
            // The address is looked up before it is followed, because the action behind it may
            // already be destroyed.
            if (liveActions().count(p))
                (*static_cast<std::function<void()>*>(p))();
        },
        &actions_.back());
}

// The deadline is fixed once and each retry passes on only what is left: with atMost 10, a look
// after 3 seconds re-arms with 7. The action runs in either case, so it cannot tell from the call
// whether the condition held.
void ProgramTest::When(std::function<bool()> condition, std::function<void()> action, double atMost)
{
    const double giveUp = Timer() + atMost;
    At(0.01, [this, condition, action, giveUp] {
        if (condition() || Timer() >= giveUp)
            action();
        else
            When(condition, action, giveUp - Timer());
    });
}

// Only the addresses are forgotten. The functions stay in actions_ until the fixture is destroyed,
// so an action may call this while it runs.
void ProgramTest::DropPendingActions()
{
    for (const auto& action : actions_)
        liveActions().erase(&action);
}

void ProgramTest::TearDown()
{
    // Dropped before ShutDown, so that no leftover action can run against a program that is
    // closing. The script is detached as well, since it may be a member of the test and end with
    // it.
    DropPendingActions();
    UsePopupScript(nullptr);
    if (pHandle > 0)
        ShutDown();
}

void UsePopupScript(PopupScript* script)
{
    g_script = script;
    SetPopupAnswers(script ? &kScripted : nullptr);
}

std::vector<WireRequest> WireRequests(const sim::SimSensor& sensor)
{
    std::vector<WireRequest> out;
    for (const sim::WireRecord& r : sensor.requests()) {
        WireRequest w;
        w.command = r.command;
        w.time = r.time;
        // The fields read here span 36 bytes: the payload starts at byte 6, and its fifteenth word
        // (i = 14) takes bytes 34 and 35. Words are high byte first, so 0x01 0x02 gives 258.
        if (r.bytes.size() >= 36) {
            w.sync = r.bytes[0] * 256 + r.bytes[1];
            w.subCode = r.bytes[4] * 256 + r.bytes[5];
            for (int i = 0; i < 15; ++i)
                w.payload.push_back(
                    (unsigned short)(r.bytes[6 + 2 * i] * 256 + r.bytes[7 + 2 * i]));
        }
        out.push_back(w);
    }
    return out;
}

// Walks both logs once, relying on their being in time order. With requests at 1.0 and 2.0, a
// reply to the first at 1.5 passes and is skipped on the next round, while one at 2.5 is reported.
std::string OverlappingRequests(const sim::SimSensor& sensor)
{
    const std::vector<sim::WireRecord> requests = sensor.requests();
    const std::vector<sim::WireRecord> replies = sensor.replies();
    std::size_t next = 0; // first reply not yet matched
    for (std::size_t i = 0; i < requests.size(); ++i) {
        // The replies the sensor wrote for this request come before the next request.
        const double nextRequest = i + 1 < requests.size() ? requests[i + 1].time : 1e300;
        while (next < replies.size() && replies[next].time < requests[i].time)
            ++next;
        // A next reply with a different command means this request got no answer, which is not an
        // overlap. The last request has no successor, so its limit of 1e300 is never exceeded.
        if (next < replies.size() && replies[next].command == requests[i].command &&
            replies[next].time > nextRequest)
            return "request " + std::to_string(i + 1) + " (command " +
                   std::to_string(requests[i + 1].command) +
                   ") went out before the answer to command " + std::to_string(requests[i].command);
    }
    return {};
}

} // namespace karvo::test

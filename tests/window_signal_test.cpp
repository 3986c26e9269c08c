// Signals while the window works: SIGTERM, SIGINT or SIGHUP sent to the
// program while Run, Video, a recording, Send, a calibration step or a
// dialog is under way. The program ends as when its window is closed:
// within 2 s, with exit code 0, the loop ended after its pass (its last
// request answered), Send's bank pair whole, the recording whole on disk,
// the sensor out of calibration mode.
//
// The program runs in a process of its own that gets the real signal: this
// test binary started again, which runs the program (WinMain, as main
// does) with an operator who starts the activity once the window is shown.
#include "app/start_up.h"
#include "gui/panels.h"
#include "platform/test_hooks.h"
#include "sim/sim_sensor.h"
#include "tests/support/program_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"
#include "tests/support/text_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <tuple>
#include <unistd.h>

using namespace karvo;
using namespace karvo::test;

namespace {

// Set for the program's process: the activity, the file it marks once the
// activity is under way, and the file a recording or a dialog names.
constexpr const char* kActivityVariable = "KARVO_SIGNAL_TEST_ACTIVITY";
constexpr const char* kMarkVariable = "KARVO_SIGNAL_TEST_MARK";
constexpr const char* kFileVariable = "KARVO_SIGNAL_TEST_FILE";

enum class Activity { Run, Video, Record, Send, Calibration, Dialog };

const struct {
    Activity activity;
    const char* name;
} kActivities[] = {
    {Activity::Run, "Run"},
    {Activity::Video, "Video"},
    {Activity::Record, "Record"},
    {Activity::Send, "Send"},
    {Activity::Calibration, "Calibration"},
    {Activity::Dialog, "Dialog"},
};

const char* nameOf(Activity activity)
{
    for (const auto& a : kActivities)
        if (a.activity == activity)
            return a.name;
    return "";
}

// ---- the program's process ----------------------------------------------------

Activity g_activity = Activity::Run;

std::string fromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

void mark()
{
    std::ofstream(fromEnvironment(kMarkVariable)) << "under way\n";
}

int answerFile(const char*, const char*, const char*, const char*, char* path, std::size_t size)
{
    const std::string file = fromEnvironment(kFileVariable);
    if (file.size() >= size)
        return 0;
    std::strcpy(path, file.c_str());
    return 1;
}

const PopupAnswers kFileAnswer = {nullptr, answerFile, nullptr};

// The operator, once the window is shown: starts the activity, which runs
// inside this call (a loop, a dialog) until the signal ends it.
void startActivity(void*)
{
    if (!IsCtrlShown(pHandle, PANEL_BTNSEND)) {
        CallAfter(0.05, startActivity, nullptr); // still connecting
        return;
    }
    switch (g_activity) {
    case Activity::Run:
        mark();
        SimulateCtrlEvent(pHandle, PANEL_STARTFOCUS, EVENT_COMMIT);
        break;
    case Activity::Video:
        mark();
        SimulateCtrlEvent(pHandle, PANEL_BTNVIDEO, EVENT_COMMIT);
        break;
    case Activity::Record:
        SetPopupAnswers(&kFileAnswer);
        SimulateCtrlEvent(pHandle, PANEL_TOGGBTN_RECORD, EVENT_LEFT_CLICK);
        mark();
        SimulateCtrlEvent(pHandle, PANEL_STARTFOCUS, EVENT_COMMIT);
        break;
    case Activity::Send:
        mark();
        SimulateCtrlEvent(pHandle, PANEL_BTNSEND, EVENT_COMMIT);
        break;
    case Activity::Calibration:
        SimulateCtrlEvent(pHandle, PANEL_TOGGBTN_CALIB, EVENT_LEFT_CLICK);
        mark();
        SimulateCtrlEvent(pCalib, CALIB_CHECKSTEP1, EVENT_LEFT_CLICK);
        break;
    case Activity::Dialog:
        // Send to a file: the real file dialog opens and waits.
        SimulateUserValue(pHandle, PANEL_RBTFILE, 1);
        mark();
        SimulateCtrlEvent(pHandle, PANEL_BTNSEND, EVENT_COMMIT);
        break;
    }
}

// In the program's process the test environment runs the program and ends
// the process with its exit code before any test runs.
class ProgramUnderSignal : public ::testing::Environment {
public:
    void SetUp() override
    {
        const std::string activity = fromEnvironment(kActivityVariable);
        if (activity.empty())
            return;
        for (const auto& a : kActivities)
            if (activity == a.name)
                g_activity = a.activity;
        static char name[] = "karvo-divar";
        static char* argv[] = {name, nullptr};
        // The run-time first, so that the operator can be scheduled; the
        // program then starts as main starts it.
        if (InitRunTime(1, argv) < 0)
            std::exit(255);
        CallAfter(0.05, startActivity, nullptr);
        std::exit(WinMain(1, argv, 1));
    }
};

[[maybe_unused]] ::testing::Environment* const g_programUnderSignal =
    ::testing::AddGlobalTestEnvironment(new ProgramUnderSignal);

// ---- the test -----------------------------------------------------------------

bool exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

std::size_t countOf(const sim::SimSensor& sensor, int command)
{
    const auto commands = RequestCommands(sensor);
    return std::size_t(std::count(commands.begin(), commands.end(), command));
}

using SignalCase = std::tuple<Activity, int>;

class WindowUnderSignal : public ::testing::TestWithParam<SignalCase> {
protected:
    WindowUnderSignal()
    {
        sim::SimConfig config;
        config.baud = 19200;
        sensor = std::make_unique<sim::SimSensor>(config);
    }

    // When the signal goes: once the activity is under way on the line.
    bool underWay(Activity activity) const
    {
        if (!exists(markFile))
            return false;
        switch (activity) {
        case Activity::Run:
        case Activity::Record: return countOf(*sensor, 8) >= 3;
        case Activity::Video: return countOf(*sensor, 9) >= 2;
        case Activity::Send: return countOf(*sensor, 1) >= 1;
        case Activity::Calibration: return sensor->calibrationMode() && countOf(*sensor, 8) >= 2;
        case Activity::Dialog: return true;
        }
        return false;
    }

    std::unique_ptr<sim::SimSensor> sensor;
    TempFolder folder{"karvo-window-signal"};
    const std::string markFile{folder.file("under-way")};
    const std::string file{folder.file("output.csv")};
};

// The last request the program sent got its answer: the loop ended after
// its pass, not in the middle of it.
void expectLastRequestAnswered(const sim::SimSensor& sensor)
{
    const auto requests = sensor.requests();
    const auto replies = sensor.replies();
    ASSERT_FALSE(requests.empty());
    ASSERT_FALSE(replies.empty());
    EXPECT_EQ(replies.back().command, requests.back().command);
    EXPECT_GE(replies.back().time, requests.back().time);
}

TEST_P(WindowUnderSignal, EndsAsAClose)
{
    const Activity activity = std::get<0>(GetParam());
    const int signal = std::get<1>(GetParam());
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    RunOptions options;
    options.args = {std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()};
    options.env = {"QT_QPA_PLATFORM=offscreen", "KARVO_PORTS=" + sensor->devicePath(),
                   std::string(kActivityVariable) + "=" + nameOf(activity),
                   std::string(kMarkVariable) + "=" + markFile,
                   std::string(kFileVariable) + "=" + file};
    options.countFrom = [this, activity] { return underWay(activity); };
    // A dialog is given a moment to open.
    options.timedSignals = {{activity == Activity::Dialog ? 0.5 : 0.0, signal}};
    options.limit = 30;
    const ProgramRun run = RunProgram(ProgramDir() + "/karvo_tests", options);

    EXPECT_EQ(run.exitCode, 0) << run.output;
    ASSERT_GE(run.signalledAt, 0) << "the activity never got under way: " << run.output;
    EXPECT_LT(run.seconds - run.signalledAt, 2.0) << run.output;
    switch (activity) {
    case Activity::Run:
    case Activity::Video:
    case Activity::Calibration: expectLastRequestAnswered(*sensor); break;
    case Activity::Record: {
        expectLastRequestAnswered(*sensor);
        const std::string text = ReadText(file);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n') << "the last row is whole";
        const auto lines = TextLines(text);
        ASSERT_GE(lines.size(), 3u) << text;
        for (std::size_t i = 2; i < lines.size(); ++i)
            EXPECT_TRUE(IsMeasurementRow(lines[i])) << lines[i];
        break;
    }
    case Activity::Send: EXPECT_EQ(countOf(*sensor, 1), 2u) << "both banks, or none"; break;
    case Activity::Dialog: EXPECT_FALSE(exists(file)) << "nothing written"; break;
    }
    if (activity == Activity::Calibration) {
        EXPECT_FALSE(sensor->calibrationMode()) << "calibration mode ended as on a close";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Activities, WindowUnderSignal,
    ::testing::Combine(::testing::Values(Activity::Run, Activity::Video, Activity::Record,
                                         Activity::Send, Activity::Calibration, Activity::Dialog),
                       ::testing::Values(SIGTERM, SIGINT, SIGHUP)),
    [](const ::testing::TestParamInfo<SignalCase>& p) {
        const int signal = std::get<1>(p.param);
        return std::string(nameOf(std::get<0>(p.param))) + (signal == SIGTERM  ? "Term"
                                                            : signal == SIGINT ? "Int"
                                                                               : "Hup");
    });

} // namespace

// Closing the program while a pop-up is open: the pop-up closes as declined,
// whatever is answered later, and nothing is written after the close. With
// the real dialogs, SIGTERM closes them without anyone answering.
#include "tests/support/program_fixture.h"
#include "tests/support/status_log.h"
#include "tests/support/temp_folder.h"

#include "gui/parameter_exchange.h"
#include "link/line.h"
#include "platform/serial.h"
#include "platform/ui.h"
#include "tests/support/text_files.h"

#include <QApplication>
#include <QWidget>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

using namespace karvo::test;

namespace {

bool exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// What the dialogs answer, and whether the main panel is closed while one
// of them is open (as a signal or the window manager would do it).
struct Answers {
    std::string path;
    bool closeInFileDialog = false;
    bool closeInQuestion = false;
    int questions = 0;
};
Answers* g_answers = nullptr;

int answerFile(const char*, const char*, const char*, const char*, char* path, std::size_t size)
{
    if (g_answers->closeInFileDialog)
        SimulatePanelClose(pHandle);
    if (g_answers->path.size() >= size)
        return 0;
    std::strcpy(path, g_answers->path.c_str());
    return 1;
}

int answerQuestion(const char*, const char*)
{
    ++g_answers->questions;
    if (g_answers->closeInQuestion)
        SimulatePanelClose(pHandle);
    return 1; // the operator says yes, but too late
}

const PopupAnswers kAnswers = {answerQuestion, answerFile, nullptr};
const PopupAnswers kRealQuestion = {nullptr, answerFile, nullptr};

class ClosingTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        g_answers = &answers;
        SetPopupAnswers(&kAnswers);
        SimulateUserValue(pHandle, PANEL_RBTFILE, 1);
        ASSERT_EQ(target, DATFILE);
    }
    void TearDown() override
    {
        SetPopupAnswers(nullptr);
        g_answers = nullptr;
        ProgramTest::TearDown();
    }
    Answers answers;
    TempFolder folder{"karvo-closing"};
    const std::string dir{folder.path()};
};

} // namespace

TEST_F(ClosingTest, ACloseDuringTheOverwriteQuestionWritesNothing)
{
    answers.path = dir + "/old.dat";
    std::ofstream(answers.path) << "old";
    answers.closeInQuestion = true;
    SimulateCtrlEvent(pHandle, PANEL_BTNSEND, EVENT_COMMIT);
    EXPECT_EQ(answers.questions, 1);
    EXPECT_EQ(ReadText(answers.path), "old");
    EXPECT_FALSE(ComIsOpen(com)) << "the close went through";
}

TEST_F(ClosingTest, ACloseDuringTheFileDialogWritesNothingAndAsksNothing)
{
    answers.path = dir + "/new.dat";
    answers.closeInFileDialog = true;
    SimulateCtrlEvent(pHandle, PANEL_BTNSEND, EVENT_COMMIT);
    EXPECT_FALSE(exists(answers.path));

    // An existing file: not even the question comes.
    answers.path = dir + "/old.dat";
    std::ofstream(answers.path) << "old";
    answers.closeInFileDialog = false;
    SimulateCtrlEvent(pHandle, PANEL_BTNSEND, EVENT_COMMIT);
    EXPECT_EQ(answers.questions, 0);
    EXPECT_EQ(ReadText(answers.path), "old");
}

TEST_F(ClosingTest, ACloseDuringTheLoadDialogLoadsNothing)
{
    answers.path = dir + "/para.dat";
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += std::to_string(100 + i) + "\n";
    std::ofstream(answers.path) << text;
    answers.closeInFileDialog = true;
    const auto before = RecordWords();
    SimulateCtrlEvent(pHandle, PANEL_BTNGET, EVENT_COMMIT);
    EXPECT_EQ(RecordWords(), before);
}

// The real dialogs: SIGTERM while one is open ends it within a second, as
// declined. A dialog still open after 3 s is closed by the test, so that a
// failure cannot hang it.
class SignalInDialogTest : public ClosingTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SignalInDialogTest, ClosesTheDialogAndWritesNothing)
{
    const bool questionOpen = GetParam();
    answers.path = dir + "/old.dat";
    std::ofstream(answers.path) << "old";
    if (questionOpen)
        SetPopupAnswers(&kRealQuestion); // the file dialog answers, the question is real
    else
        SetPopupAnswers(nullptr); // the real file dialog
    CallAfter(
        0.3, [](void*) { std::raise(SIGTERM); }, nullptr);
    CallAfter(
        3.0,
        [](void*) {
            if (QWidget* open = QApplication::activeModalWidget())
                open->close();
        },
        nullptr);

    const double t0 = Timer();
    SimulateCtrlEvent(pHandle, PANEL_BTNSEND, EVENT_COMMIT);
    const double took = Timer() - t0;

    EXPECT_LT(took, 1.3) << "the dialog waited for an answer";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(ReadText(answers.path), "old");
    EXPECT_FALSE(ComIsOpen(com)) << "the program closed";
}

INSTANTIATE_TEST_SUITE_P(Dialogs, SignalInDialogTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& paramInfo) {
                             return std::string(paramInfo.param ? "OverwriteQuestion"
                                                                : "FileDialog");
                         });

// A close, or a pulled adapter, while Get waits for its first bank (the
// sensor does not answer it): every wait ends at once, the second bank is
// never asked for, no time-out is reported, and a close is done well within
// a second.
class ClosingInAWaitTest : public ProgramTest {
protected:
    ClosingInAWaitTest() { baudAfterStart = 19200; }
};

TEST_F(ClosingInAWaitTest, ACloseOrALostPortDuringGetsFirstWaitEndsItAtOnce)
{
    struct Case {
        const char* name;
        std::function<void(karvo::sim::SimSensor&)> leave;
    };
    const Case cases[] = {
        {"window closed", [](karvo::sim::SimSensor&) { SimulatePanelClose(pHandle); }},
        {"adapter pulled", [](karvo::sim::SimSensor& s) { s.disappear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (pHandle <= 0 || !ComIsOpen(com)) {
            ShutDown();
            Start();
        }
        karvo::sim::Fault silent;
        silent.kind = karvo::sim::Fault::Kind::Silent;
        silent.command = 2;
        sensor->setFault(silent);
        sensor->clearWire();
        double leftAt = 0;
        At(0.3, [&] {
            leftAt = Timer();
            c.leave(*sensor);
        });
        const StatusLog log;
        SimulateCtrlEvent(pHandle, PANEL_BTNGET, EVENT_LEFT_CLICK);
        const double took = Timer() - leftAt;

        ASSERT_GT(leftAt, 0);
        EXPECT_LT(took, 1.0);
        EXPECT_EQ(RequestCommands(*sensor), std::vector<int>{2});
        EXPECT_FALSE(log.contains("Timeout-RS-232..."));
        sensor->clearFaults();
    }
}

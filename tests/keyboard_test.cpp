// The keyboard on the real window: the mnemonics of Run, Video, Get, Send
// and the page buttons, and Esc as Stop while a loop runs, pressed as key
// events on the widgets themselves.
#include "tests/support/program_fixture.h"
#include "tests/support/status_log.h"

#include "link/line.h"
#include "platform/ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWidget>

using namespace karvo;
using namespace karvo::test;

namespace {

QWidget* mainWindow()
{
    return static_cast<QWidget*>(PanelWidget(pHandle));
}

// A key pressed in the main window as the operator presses it.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* window = mainWindow();
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, key, modifiers);
}

int requestsOf(const sim::SimSensor& sensor, int command)
{
    int n = 0;
    for (int c : RequestCommands(sensor))
        n += c == command;
    return n;
}

class Keyboard : public ProgramTest {
protected:
    Keyboard()
    {
        config.live.object = sim::LiveOverride::Object::Frozen;
        config.live.noise = false;
    }
};

struct LoopKey {
    const char* name;
    Qt::Key key;
    int command; // what the loop asks for, frame after frame
};

void PrintTo(const LoopKey& c, std::ostream* os)
{
    *os << c.name;
}

class KeyboardLoop : public Keyboard, public ::testing::WithParamInterface<LoopKey> {};

// Alt and the letter start the loop; Esc stops it, as Stop does.
TEST_P(KeyboardLoop, AltLetterStartsAndEscStops)
{
    const LoopKey& c = GetParam();
    int duringLoop = -1;
    bool escaped = false;
    At(1.0, [&] {
        duringLoop = requestsOf(*sensor, c.command);
        pressKey(Qt::Key_Escape);
        escaped = true;
    });
    const StatusLog log(true);
    const int before = requestsOf(*sensor, c.command);
    pressKey(c.key, Qt::AltModifier);
    // The button's press comes through the event loop; the loop runs inside.
    ASSERT_TRUE(PumpUntil([&] {
        return escaped && stop_flag == 1 && Dimmed(pHandle, PANEL_LOOPLOCK1) == 0;
    }));
    EXPECT_GT(duringLoop, before + 2) << "the loop ran";
    const std::size_t writesAtStop = log.writeTimes().size();
    Pump(0.5);
    EXPECT_EQ(log.writeTimes().size(), writesAtStop) << "the loop has ended";
    EXPECT_EQ(Dimmed(pHandle, PANEL_LOOPLOCK1), 0);
}

INSTANTIATE_TEST_SUITE_P(Loops, KeyboardLoop,
                         ::testing::Values(LoopKey{"Run", Qt::Key_R, 8},
                                           LoopKey{"Video", Qt::Key_V, 9}),
                         [](const ::testing::TestParamInfo<LoopKey>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(Keyboard, AltGReadsAndAltESendsTheBanks)
{
    const int reads = requestsOf(*sensor, 2);
    pressKey(Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(PumpUntil([&] { return requestsOf(*sensor, 2) >= reads + 2; }));
    EXPECT_EQ(requestsOf(*sensor, 2), reads + 2);

    pressKey(Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(PumpUntil([&] { return requestsOf(*sensor, 1) >= 2; }));
    EXPECT_EQ(requestsOf(*sensor, 1), 2);
}

TEST_F(Keyboard, AltLettersShowThePages)
{
    auto shown = [](int page) { return static_cast<QWidget*>(PanelWidget(page))->isVisible(); };
    pressKey(Qt::Key_T, Qt::AltModifier);
    EXPECT_TRUE(PumpUntil([&] { return shown(pPara2); }));
    EXPECT_FALSE(shown(pPara1));
    pressKey(Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(PumpUntil([&] { return shown(pCalib); }));
    EXPECT_FALSE(shown(pPara2));
    pressKey(Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(PumpUntil([&] { return shown(pPara1); }));
    EXPECT_FALSE(shown(pCalib));
}

// The keys are told where the operator looks for them, and the names a
// screen reader says stay the words of the buttons.
TEST_F(Keyboard, TooltipsNameTheKeysAndAccessibleNamesStay)
{
    struct Case {
        const char* object;
        const char* keys;
        const char* accessibleName;
    };
    const Case cases[] = {
        {"PANEL_STARTFOCUS", "Alt+R", "Run"},
        {"PANEL_BTNVIDEO", "Alt+V", "Video"},
        {"PANEL_BTNSTOP", "Esc", "Stop"},
        {"PANEL_BTNGET", "Alt+G", "Get"},
        {"PANEL_BTNSEND", "Alt+E", "Send"},
        {"PANEL_TOGGBTN_PARA1", "Alt+P", "Parameter"},
        {"PANEL_TOGGBTN_PARA2", "Alt+T", "Video / Threshold"},
        {"PANEL_TOGGBTN_CALIB", "Alt+C", "Calibration"},
    };
    for (const Case& c : cases) {
        auto* button = mainWindow()->findChild<QAbstractButton*>(QString::fromLatin1(c.object));
        ASSERT_NE(button, nullptr) << c.object;
        EXPECT_TRUE(button->toolTip().contains(QString::fromLatin1(c.keys))) << c.object;
        EXPECT_EQ(button->accessibleName(), QString::fromLatin1(c.accessibleName)) << c.object;
    }
}

TEST_F(Keyboard, EscOutsideALoopChangesNothing)
{
    const std::size_t before = sensor->requests().size();
    pressKey(Qt::Key_Escape);
    Pump(0.5);
    EXPECT_EQ(sensor->requests().size(), before);
    EXPECT_EQ(stop_flag, 1);
}

} // namespace

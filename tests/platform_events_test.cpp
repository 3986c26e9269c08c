// Operator events as the platform raises them from real widgets: the left
// click of a button comes from the mouse, the keyboard and assistive tools
// alike; a right click comes from the mouse and the menu key.
#include "tests/support/program_fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace karvo::test;

namespace {

// Global because the callback is a plain function and has no other place to keep its results.
// Events stand in the order raised, and tests clear the list between steps.
std::vector<int> g_events;

// Keeps the event and drops the panel and control it came from. Events of different controls
// cannot be told apart, so a test should operate one control between two clears.
int recordEvent(int, int, int event, void*, int, int)
{
    g_events.push_back(event);
    return 0;
}

class PlatformEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadProgramPanels();
        // Every callback of the panel file records its events instead.
        static const CallbackBinding table[] = {
            {"CC_BTNStop", recordEvent, nullptr},
            {"CC_SLIDEVideoThreshold", recordEvent, nullptr},
            {"CC_DROPevalmode", recordEvent, nullptr},
            {"CC_TOGGBTN_Para1", recordEvent, nullptr},
            {"CC_TOGGBTN_Para2", recordEvent, nullptr},
            {"CC_TOGGBTN_Calib", recordEvent, nullptr},
            {"CC_RBTRam", recordEvent, nullptr},
            {"CC_RBTEeprom", recordEvent, nullptr},
            {"CC_RBTFile", recordEvent, nullptr},
            {"CC_CheckStep1", recordEvent, nullptr},
            {"CC_CheckStep2", recordEvent, nullptr},
        };
        RegisterCallbacks(table, sizeof table / sizeof table[0]);
        DisplayPanel(pHandle);
        DisplayPanel(pPara1);
        // Comes last, so that neither an earlier test nor the loading and showing of the panels
        // leaves events in the list.
        g_events.clear();
    }
};

// Finds a control by its Qt object name, which is its name in the panel file. The result is null
// if there is no such control, so callers assert on it before use.
QWidget* controlWidget(int panel, const char* name)
{
    return static_cast<QWidget*>(PanelWidget(panel))
        ->findChild<QWidget*>(QString::fromLatin1(name));
}

} // namespace

TEST_F(PlatformEvents, StopIsPressedByMouseKeyboardAndAssistiveTools)
{
    auto* stop = qobject_cast<QPushButton*>(controlWidget(pHandle, "PANEL_BTNSTOP"));
    ASSERT_NE(stop, nullptr);

    // Press and release are sent apart because the left click belongs to the press and the commit
    // to the release. A single mouseClick could not show which of the two raised which event.
    QTest::mousePress(stop, Qt::LeftButton);
    EXPECT_EQ(g_events, (std::vector<int>{EVENT_LEFT_CLICK})) << "on mouse down already";
    QTest::mouseRelease(stop, Qt::LeftButton);
    EXPECT_EQ(g_events, (std::vector<int>{EVENT_LEFT_CLICK, EVENT_COMMIT}));

    g_events.clear();
    stop->setFocus();
    QTest::keyPress(stop, Qt::Key_Space);
    EXPECT_EQ(g_events, (std::vector<int>{EVENT_LEFT_CLICK}));
    QTest::keyRelease(stop, Qt::Key_Space);

    g_events.clear();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(stop);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    // Unlike the simulated mouse and keys, this returns before the button is released, so the
    // commit arrives once the event loop has run. That is why the test waits for it.
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press is animated: it lets go a moment later.
    ASSERT_TRUE(PumpUntil([] { return !g_events.empty() && g_events.back() == EVENT_COMMIT; }))
        << g_events.size();
    EXPECT_EQ(g_events.front(), EVENT_LEFT_CLICK);
    EXPECT_EQ(g_events.back(), EVENT_COMMIT);
}

TEST_F(PlatformEvents, TheSliderReportsAPressBeforeItsValueChanges)
{
    // SetUp shows the main panel and the first parameter page; the slider is on the second, which
    // has to be shown before the slider can take the focus.
    DisplayPanel(pPara2);
    auto* slider = qobject_cast<QSlider*>(controlWidget(pPara2, "PARA2_SLIDEVIDEOTHRESHOLD"));
    ASSERT_NE(slider, nullptr);
    slider->setFocus();
    QTest::keyPress(slider, Qt::Key_Right);
    // A fatal check, because the two lines after it index the list. More events may follow; the
    // order of the first two is what counts.
    ASSERT_GE(g_events.size(), 2u);
    EXPECT_EQ(g_events[0], EVENT_LEFT_CLICK);
    EXPECT_EQ(g_events[1], EVENT_VAL_CHANGED);
    QTest::keyRelease(slider, Qt::Key_Right);

    g_events.clear();
    // An assistive tool sets the value directly: the press comes first all the same.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(slider);
    ASSERT_NE(accessible->valueInterface(), nullptr);
    // The new value must differ from the current one, since a slider reports no change when set to
    // the value it already has.
    accessible->valueInterface()->setCurrentValue(slider->value() + 5);
    ASSERT_GE(g_events.size(), 2u);
    EXPECT_EQ(g_events[0], EVENT_LEFT_CLICK);
    EXPECT_EQ(g_events[1], EVENT_VAL_CHANGED);
}

TEST_F(PlatformEvents, AHeldArrowKeyIsOnePressOnTheSlider)
{
    DisplayPanel(pPara2);
    auto* slider = qobject_cast<QSlider*>(controlWidget(pPara2, "PARA2_SLIDEVIDEOTHRESHOLD"));
    ASSERT_NE(slider, nullptr);
    slider->setFocus();
    const auto presses = [] {
        return std::count(g_events.begin(), g_events.end(), EVENT_LEFT_CLICK);
    };
    const auto changes = [] {
        return std::count(g_events.begin(), g_events.end(), EVENT_VAL_CHANGED);
    };
    // The slider has to start at least five steps below its maximum, or the count of changes
    // further down would fall short.
    const int start = slider->value();

    QTest::keyPress(slider, Qt::Key_Right);
    // The key's auto-repeat comes as release and press pairs marked as repeats.
    for (int i = 0; i < 4; ++i) {
        // The last argument marks the event as an auto-repeat. That flag is what tells these pairs
        // from an operator really letting go of the key and pressing it again.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(slider, &release);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(slider, &press);
    }
    QTest::keyRelease(slider, Qt::Key_Right);
    // One step from the first press and one from each of the four repeats make five. The value
    // follows every repeat, while the left click is raised once.
    EXPECT_EQ(slider->value(), start + 5 * slider->singleStep());
    EXPECT_EQ(presses(), 1);
    EXPECT_EQ(changes(), 5);
    EXPECT_EQ(g_events.front(), EVENT_LEFT_CLICK);

    // The next press of the key is a press again.
    g_events.clear();
    // Goes left, where there is room because the slider has just moved right. The single press
    // counted here shows that the real release above ended the held key.
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(presses(), 1);
    EXPECT_EQ(changes(), 1);
}

TEST_F(PlatformEvents, AContextMenuRequestIsARightClick)
{
    SimulateCtrlEvent(pPara1, PARA1_DROPEVALMODE, EVENT_RIGHT_CLICK);
    // Comparing the whole list also shows that no left click or commit comes with the right click.
    EXPECT_EQ(g_events, (std::vector<int>{EVENT_RIGHT_CLICK}));
}

// A checkable control changed by a screen reader's toggle action raises what
// a change from the keyboard raises, so that the program hears of it.
struct CheckableCase {
    const char* name;
    // A pointer, because the test cases are listed before any panel is loaded. The handle is read
    // through it in the test body, when SetUp has filled it in.
    int* panel;
};

// GoogleTest finds this by its name and argument type and prints the control's name in its
// messages; without it the bytes of the struct would be shown.
void PrintTo(const CheckableCase& c, std::ostream* os)
{
    *os << c.name;
}

// Takes the panels and the recording callbacks from PlatformEvents and adds the parameter, so
// SetUp runs anew for each control.
class CheckableControls : public PlatformEvents,
                          public ::testing::WithParamInterface<CheckableCase> {};

TEST_P(CheckableControls, AToggleActionRaisesTheEventsOfAKeyboardChange)
{
    const CheckableCase& c = GetParam();
    DisplayPanel(*c.panel);
    auto* button = qobject_cast<QAbstractButton*>(controlWidget(*c.panel, c.name));
    ASSERT_NE(button, nullptr);
    // The lists are compared whole, so a missing, doubled or reordered event fails for the
    // keyboard, the toggle action and the mouse alike.
    const std::vector<int> change = {EVENT_LEFT_CLICK, EVENT_VAL_CHANGED, EVENT_COMMIT};
    const bool before = button->isChecked();

    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(g_events, change) << "keyboard";
    EXPECT_NE(button->isChecked(), before);

    g_events.clear();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(g_events, change) << "toggle action";
    // The second change undoes the first. This asks of the round buttons too that they can be
    // switched off by operating them again, which buttons in an exclusive Qt group would not
    // allow.
    EXPECT_EQ(button->isChecked(), before);

    g_events.clear();
    // Near the left end: on a check box or a round button that is its mark.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
    EXPECT_EQ(g_events, change) << "mouse";
}

INSTANTIATE_TEST_SUITE_P(Controls, CheckableControls,
                         ::testing::Values(CheckableCase{"PANEL_TOGGBTN_PARA1", &pHandle},
                                           CheckableCase{"PANEL_TOGGBTN_PARA2", &pHandle},
                                           CheckableCase{"PANEL_TOGGBTN_CALIB", &pHandle},
                                           CheckableCase{"PANEL_RBTRAM", &pHandle},
                                           CheckableCase{"PANEL_RBTEEPROM", &pHandle},
                                           CheckableCase{"PANEL_RBTFILE", &pHandle},
                                           CheckableCase{"CALIB_CHECKSTEP1", &pCalib},
                                           CheckableCase{"CALIB_CHECKSTEP2", &pCalib}),
                         [](const ::testing::TestParamInfo<CheckableCase>& paramInfo) {
                             // The control's name becomes part of the test's name. GoogleTest
                             // accepts letters, digits and underscores there and needs each name
                             // to be unique, so a control can be listed once.
                             return std::string(paramInfo.param.name);
                         });

TEST_F(PlatformEvents, TheModeSwitchShowsTheTextOfItsStateWhateverChangedIt)
{
    DisplayPanel(pPara2);
    auto* sw = qobject_cast<QAbstractButton*>(controlWidget(pPara2, "PARA2_MODESWITCH"));
    ASSERT_NE(sw, nullptr);
    // Both texts are read from the widget's own properties, so new wording in the panel file needs
    // no change here.
    const QString off = sw->property("offText").toString();
    const QString on = sw->property("onText").toString();
    EXPECT_EQ(sw->text(), off);
    // The toggle action switches from 0 to 1 and the mouse click further down switches back, so
    // each way of operating the switch is checked against one of the texts.
    QAccessible::queryAccessibleInterface(sw)->actionInterface()->doAction(
        QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(IntValue(pPara2, PARA2_MODESWITCH), 1);
    EXPECT_EQ(sw->text(), on);
    QTest::mouseClick(sw, Qt::LeftButton);
    EXPECT_EQ(IntValue(pPara2, PARA2_MODESWITCH), 0);
    EXPECT_EQ(sw->text(), off);
}

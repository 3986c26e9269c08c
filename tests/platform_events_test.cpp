// Operator events as the platform raises them from real widgets: the left
// click of a button comes from the mouse, the keyboard and assistive tools
// alike; a right click comes from the mouse and the menu key.
#include "tests/support/program_fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <vector>

using namespace karvo::test;

namespace {

std::vector<int> g_events;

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
        };
        RegisterCallbacks(table, 3);
        DisplayPanel(pHandle);
        DisplayPanel(pPara1);
        g_events.clear();
    }
};

QWidget* controlWidget(int panel, const char* name)
{
    return static_cast<QWidget*>(PanelWidget(panel))->findChild<QWidget*>(QString::fromLatin1(name));
}

} // namespace

TEST_F(PlatformEvents, StopIsPressedByMouseKeyboardAndAssistiveTools)
{
    auto* stop = qobject_cast<QPushButton*>(controlWidget(pHandle, "PANEL_BTNSTOP"));
    ASSERT_NE(stop, nullptr);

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
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    Pump(0.3); // the press is animated: it lets go a moment later
    ASSERT_FALSE(g_events.empty());
    EXPECT_EQ(g_events.front(), EVENT_LEFT_CLICK);
    EXPECT_EQ(g_events.back(), EVENT_COMMIT);
}

TEST_F(PlatformEvents, TheSliderReportsAPressBeforeItsValueChanges)
{
    DisplayPanel(pPara2);
    auto* slider = qobject_cast<QSlider*>(controlWidget(pPara2, "PARA2_SLIDEVIDEOTHRESHOLD"));
    ASSERT_NE(slider, nullptr);
    slider->setFocus();
    QTest::keyPress(slider, Qt::Key_Right);
    ASSERT_GE(g_events.size(), 2u);
    EXPECT_EQ(g_events[0], EVENT_LEFT_CLICK);
    EXPECT_EQ(g_events[1], EVENT_VAL_CHANGED);
    QTest::keyRelease(slider, Qt::Key_Right);

    g_events.clear();
    // An assistive tool sets the value directly: the press comes first all the same.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(slider);
    ASSERT_NE(accessible->valueInterface(), nullptr);
    accessible->valueInterface()->setCurrentValue(slider->value() + 5);
    ASSERT_GE(g_events.size(), 2u);
    EXPECT_EQ(g_events[0], EVENT_LEFT_CLICK);
    EXPECT_EQ(g_events[1], EVENT_VAL_CHANGED);
}

TEST_F(PlatformEvents, AContextMenuRequestIsARightClick)
{
    SimulateCtrlEvent(pPara1, PARA1_DROPEVALMODE, EVENT_RIGHT_CLICK);
    EXPECT_EQ(g_events, (std::vector<int>{EVENT_RIGHT_CLICK}));
}

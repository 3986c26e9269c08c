// Indicators (read-only numerics) that the live display sets on every frame:
// set to the value they show they are not repainted; a new value shows. A
// frame's new values and its graph go to the screen in one paint.
#include "tests/support/program_fixture.h"

#include "platform/numeric_indicator.h"
#include "platform/ui.h"

#include <QAccessible>
#include <QEvent>
#include <QWidget>
#include <qcustomplot.h>

#include <vector>

using namespace karvo::test;
using karvo::platform::NumericIndicator;

namespace {

// Longer than the least gap between two drawings of the graphs.
constexpr double kPastDrawGap = 0.05;

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Numbers the window's paint passes and notes, for each watched widget, the
// passes it was painted in.
class PaintPasses : public QObject {
public:
    PaintPasses(QWidget* window, QWidget* first, QWidget* second)
        : window_(window), first_(first), second_(second)
    {
        for (QWidget* w : {window_, first_, second_})
            w->installEventFilter(this);
    }
    ~PaintPasses() override
    {
        for (QWidget* w : {window_, first_, second_})
            w->removeEventFilter(this);
    }
    std::vector<int> firstPainted, secondPainted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::UpdateRequest)
            ++pass_;
        else if (watched == first_ && event->type() == QEvent::Paint)
            firstPainted.push_back(pass_);
        else if (watched == second_ && event->type() == QEvent::Paint)
            secondPainted.push_back(pass_);
        return false;
    }

private:
    QWidget* window_;
    QWidget* first_;
    QWidget* second_;
    int pass_ = 0;
};

} // namespace

TEST(IndicatorRepaint, AFramesValueAndItsGraphArePaintedTogether)
{
    LoadProgramPanels();
    DisplayPanel(pHandle);
    SetCtrlAttribute(pHandle, PANEL_GRAPHVIDEO, ATTR_VISIBLE, 0);
    SetCtrlAttribute(pHandle, PANEL_STRIPCHART, ATTR_VISIBLE, 1);
    auto* panel = static_cast<QWidget*>(PanelWidget(pHandle));
    auto* field = panel->findChild<QWidget*>(QStringLiteral("PANEL_MEASUREPIX"));
    auto* chart = panel->findChild<QCustomPlot*>(QStringLiteral("PANEL_STRIPCHART"));
    ASSERT_NE(field, nullptr);
    ASSERT_NE(chart, nullptr);
    double values[] = {100, 200};
    PaintCounter chartPaints;
    chart->installEventFilter(&chartPaints);
    SetCtrlVal(pHandle, PANEL_MEASUREPIX, 1.0);
    PlotStripChart(pHandle, PANEL_STRIPCHART, values, 1, 0, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return chartPaints.paints > 0; }));
    chart->removeEventFilter(&chartPaints);

    PaintPasses passes(panel->window(), field, chart);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        Pump(kPastDrawGap); // a drawing sooner would wait for the gap
        passes.firstPainted.clear();
        passes.secondPainted.clear();
        SetCtrlVal(pHandle, PANEL_MEASUREPIX, double(frame + 2));
        PlotStripChart(pHandle, PANEL_STRIPCHART, values + frame % 2, 1, 0, 0, 0);
        ASSERT_TRUE(PumpUntil(
            [&] { return !passes.firstPainted.empty() && !passes.secondPainted.empty(); }));
        ASSERT_EQ(passes.firstPainted.size(), 1u);
        ASSERT_EQ(passes.secondPainted.size(), 1u);
        EXPECT_EQ(passes.firstPainted[0], passes.secondPainted[0]);
    }
}

TEST(IndicatorRepaint, OnlyANewValueRepaintsAnIndicator)
{
    LoadProgramPanels();
    DisplayPanel(pHandle);
    auto* panel = static_cast<QWidget*>(PanelWidget(pHandle));
    // Another widget of the window, repainted on purpose.
    auto* marker = panel->findChild<QWidget*>(QStringLiteral("PANEL_STATUS"));
    ASSERT_NE(marker, nullptr);
    const struct {
        const char* name;
        int control;
        double first, second;
    } cases[] = {
        {"PANEL_MEASUREPIX", PANEL_MEASUREPIX, 515, 516},
        {"PANEL_MEASURE", PANEL_MEASURE, 0.677, 0.678},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* field = panel->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(field, nullptr);
        PaintCounter counter;
        field->installEventFilter(&counter);
        SetCtrlVal(pHandle, c.control, c.first);
        ASSERT_TRUE(PumpUntil([&] { return counter.paints > 0; }));
        counter.paints = 0;
        SetCtrlVal(pHandle, c.control, c.first);
        // A paint pass of the window paints every widget that waits for one:
        // once the marker was painted, a repaint of the field would have been.
        PaintCounter markerPaints;
        marker->installEventFilter(&markerPaints);
        marker->update();
        ASSERT_TRUE(PumpUntil([&] { return markerPaints.paints > 0; }));
        marker->removeEventFilter(&markerPaints);
        EXPECT_EQ(counter.paints, 0);
        SetCtrlVal(pHandle, c.control, c.second);
        EXPECT_TRUE(PumpUntil([&] { return counter.paints > 0; }));
        EXPECT_DOUBLE_EQ(DoubleValue(pHandle, c.control), c.second);
        field->removeEventFilter(&counter);
    }
}

// An indicator shows a new value: what it shows, reads back and tells an
// assistive tool is the value set.
TEST(IndicatorRepaint, ANewValueShowsReadsBackAndIsTold)
{
    LoadProgramPanels();
    DisplayPanel(pHandle);
    auto* panel = static_cast<QWidget*>(PanelWidget(pHandle));
    const struct {
        const char* name;
        int control;
        double value;
        const char* shown;
    } cases[] = {
        {"PANEL_MEASUREPIX", PANEL_MEASUREPIX, 1234, "1234"},
        {"PANEL_MEASUREPIX", PANEL_MEASUREPIX, -7, "-7"},
        {"PANEL_MEASURE", PANEL_MEASURE, 12.345, "12.345"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        auto* numeric = panel->findChild<NumericIndicator*>(QString::fromLatin1(c.name));
        ASSERT_NE(numeric, nullptr);
        SetCtrlVal(pHandle, c.control, c.value);
        EXPECT_EQ(numeric->text(), QString::fromLatin1(c.shown));
        EXPECT_DOUBLE_EQ(DoubleValue(pHandle, c.control), c.value);
        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(numeric);
        ASSERT_NE(told, nullptr);
        ASSERT_NE(told->valueInterface(), nullptr);
        EXPECT_DOUBLE_EQ(told->valueInterface()->currentValue().toDouble(), c.value);
        EXPECT_EQ(told->text(QAccessible::Value), QString::fromLatin1(c.shown));
        EXPECT_EQ(told->text(QAccessible::Name), numeric->accessibleName());
    }
}

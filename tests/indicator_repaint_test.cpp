// Indicators (read-only numerics) that the live display sets on every frame:
// set to the value they show they are not repainted; a new value shows.
#include "tests/support/program_fixture.h"

#include "platform/ui.h"

#include <QEvent>
#include <QLineEdit>
#include <QWidget>

using namespace karvo::test;

namespace {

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

} // namespace

TEST(IndicatorRepaint, OnlyANewValueRepaintsAnIndicator)
{
    LoadProgramPanels();
    DisplayPanel(pHandle);
    auto* panel = static_cast<QWidget*>(PanelWidget(pHandle));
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
        auto* field = panel->findChild<QWidget*>(QString::fromLatin1(c.name))->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        PaintCounter counter;
        field->installEventFilter(&counter);
        SetCtrlVal(pHandle, c.control, c.first);
        Pump(0.05);
        counter.paints = 0;
        SetCtrlVal(pHandle, c.control, c.first);
        Pump(0.05);
        EXPECT_EQ(counter.paints, 0);
        SetCtrlVal(pHandle, c.control, c.second);
        Pump(0.05);
        EXPECT_GT(counter.paints, 0);
        EXPECT_DOUBLE_EQ(DoubleValue(pHandle, c.control), c.second);
        field->removeEventFilter(&counter);
    }
}

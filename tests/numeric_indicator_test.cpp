// Numeric indicators: what the panel file draws as read-only spin boxes is
// shown by an indicator that holds one value and one text. It must look,
// pixel for pixel, as the read-only spin box looked, read back what was set,
// and tell an assistive tool what the spin box told.
#include "tests/support/program_fixture.h"

#include "platform/numeric_indicator.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QSpinBox>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

using namespace karvo::test;
using karvo::platform::NumericIndicator;

namespace {

NumericIndicator* indicatorNamed(int panel, const char* name)
{
    auto* w = static_cast<QWidget*>(PanelWidget(panel));
    return w->findChild<NumericIndicator*>(QString::fromLatin1(name));
}

// A read-only spin box set up as the panel file sets up the indicator's
// control, beside it on the same panel. (The program's decimal spin boxes
// trim decimals only beyond six; indicators have three or four.)
std::unique_ptr<QAbstractSpinBox> spinBoxLike(const NumericIndicator* indicator)
{
    std::unique_ptr<QAbstractSpinBox> spin;
    if (indicator->isDecimal()) {
        auto* dspin = new QDoubleSpinBox(indicator->parentWidget());
        dspin->setDecimals(indicator->decimals());
        dspin->setRange(indicator->minimum(), indicator->maximum());
        spin.reset(dspin);
    } else {
        auto* ispin = new QSpinBox(indicator->parentWidget());
        ispin->setRange(int(indicator->minimum()), int(indicator->maximum()));
        spin.reset(ispin);
    }
    if (indicator->testAttribute(Qt::WA_SetFont))
        spin->setFont(indicator->font());
    spin->setAlignment(indicator->alignment());
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spin->setFocusPolicy(Qt::NoFocus);
    spin->setReadOnly(true);
    spin->setGeometry(indicator->geometry());
    spin->show();
    return spin;
}

void setSpinValue(QAbstractSpinBox* spin, double value)
{
    if (auto* ispin = qobject_cast<QSpinBox*>(spin))
        ispin->setValue(int(std::clamp(value, double(ispin->minimum()), double(ispin->maximum()))));
    else
        static_cast<QDoubleSpinBox*>(spin)->setValue(value);
}

// The spin box's text colour, as the program gave it to its field.
void setSpinTextColor(QAbstractSpinBox* spin, int color)
{
    auto* field = spin->findChild<QLineEdit*>();
    QPalette palette = field->palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(role, QColor::fromRgb(QRgb(color)));
    field->setPalette(palette);
}

// The rectangles an indicator was asked to paint.
class PaintRects : public QObject {
public:
    std::vector<QRect> rects;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            rects.push_back(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
};

// What the window shows where the widget is.
QImage onScreen(QWidget* w)
{
    QWidget* window = w->window();
    const QPoint at = w->mapTo(window, QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(window->winId(), at.x(), at.y(), w->width(), w->height())
        .toImage();
}

// Whether the window, after the paint just made, shows what a whole paint
// of the indicator shows.
testing::AssertionResult showsAsAWholePaint(NumericIndicator* indicator, PaintRects& painted)
{
    const QImage shown = onScreen(indicator);
    painted.rects.clear();
    indicator->update();
    if (!PumpUntil([&] { return !painted.rects.empty(); }))
        return testing::AssertionFailure() << "no whole paint";
    const QImage whole = onScreen(indicator);
    if (whole.isNull() || shown != whole)
        return testing::AssertionFailure()
               << "differs from a whole paint of " << indicator->text().toStdString();
    return testing::AssertionSuccess();
}

struct Look {
    const char* panelName;
    const char* control;
    int id;
    int width; // 0: as on the panel
    std::vector<double> values;
};

} // namespace

// Every value in turn, in both colours the measured value takes and dimmed,
// at the panel's width and narrower than the longest numbers: the texts grow
// and shrink, and a number wider than the field is cut where the field cut
// it (the field keeps its scroll from one paint to the next).
TEST(NumericIndicator, LooksPixelForPixelAsTheReadOnlySpinBox)
{
    LoadProgramPanels();
    DisplayPanel(pHandle);
    DisplayPanel(pCalib);
    const int panels[] = {pHandle, pCalib};
    // A narrow look comes before the full one of the same control: a field
    // keeps its scroll from one paint to the next, and the spin box beside
    // it starts without one.
    const Look looks[] = {
        {"PANEL",
         "PANEL_MEASUREPIX",
         PANEL_MEASUREPIX,
         0,
         {0, 515, -7, 1234567, -2147483647, 2147483647, 42, 9, 3e10}},
        {"PANEL",
         "PANEL_MEASUREPIX",
         PANEL_MEASUREPIX,
         40,
         {5, -2147483647, 2147483647, 12, -1234567890, 7, 123456}},
        {"PANEL", "PANEL_MEASURE", PANEL_MEASURE, 60, {1.5, -999999999.5, 123456789.125, 2.25}},
        {"PANEL",
         "PANEL_MEASURE",
         PANEL_MEASURE,
         0,
         {0.677, -12.345, 123456789.125, -999999999.5, 1e9, -1e9, 3.5, 0, 0.0004, -0.0004}},
        {"PANEL", "PANEL_TOLUP", PANEL_TOLUP, 0, {0.1234, -0.00005, 99999.99999, 1e9}},
        {"CALIB", "CALIB_MEASURE1", CALIB_MEASURE1, 0, {0, 2047, -123456789}},
        {"CALIB", "CALIB_FITRESULT2", CALIB_FITRESULT2, 0, {1.0271, -40.25, 123456.7}},
    };
    for (const Look& look : looks) {
        const int panel = panels[look.panelName[0] == 'C' ? 1 : 0];
        NumericIndicator* indicator = indicatorNamed(panel, look.control);
        ASSERT_NE(indicator, nullptr) << look.control;
        const QRect placed = indicator->geometry();
        if (look.width > 0)
            indicator->resize(look.width, indicator->height());
        std::unique_ptr<QAbstractSpinBox> spin = spinBoxLike(indicator);
        // A colour an earlier look left on the indicator.
        if (const QVariant left = indicator->property("karvoTextColor"); left.isValid())
            setSpinTextColor(spin.get(), left.toInt());
        for (const int color : {-1, int(VAL_DK_GREEN), int(VAL_RED)}) {
            if (color >= 0) {
                SetCtrlAttribute(panel, look.id, ATTR_TEXT_COLOR, color);
                setSpinTextColor(spin.get(), color);
            }
            for (const bool dimmed : {false, true}) {
                SetCtrlAttribute(panel, look.id, ATTR_DIMMED, dimmed ? 1 : 0);
                spin->setEnabled(!dimmed);
                for (const double value : look.values) {
                    SCOPED_TRACE(testing::Message()
                                 << look.control << " width " << look.width << " colour " << color
                                 << " dimmed " << dimmed << " value " << value);
                    SetCtrlVal(panel, look.id, value);
                    setSpinValue(spin.get(), value);
                    ASSERT_EQ(indicator->text(), spin->text());
                    const QImage shown = indicator->grab().toImage();
                    const QImage expected = spin->grab().toImage();
                    ASSERT_EQ(shown.size(), expected.size());
                    ASSERT_TRUE(shown == expected)
                        << "pictures differ for " << spin->text().toStdString();
                }
            }
        }
        indicator->setGeometry(placed);
    }
}

// What reads back is what was set, as from the spin box: a whole number the
// range cut comes back as set, a decimal one rounded to the decimals and
// kept within the range; the range reads back and moves the value. Each row
// sets its indicator to a value of its own first, so that no row depends on
// the one before it.
TEST(NumericIndicator, ReadsBackWhatWasSet)
{
    LoadProgramPanels();
    const struct {
        const char* name;
        int control;
        double before, set, shown, read;
    } cases[] = {
        {"PANEL_MEASUREPIX", PANEL_MEASUREPIX, 0, 515, 515, 515},
        {"PANEL_MEASUREPIX", PANEL_MEASUREPIX, 0, -7.9, -7, -7},
        {"PANEL_MEASUREPIX", PANEL_MEASUREPIX, 0, 5e9, 2147483647, 5e9},
        {"PANEL_MEASUREPIX", PANEL_MEASUREPIX, 0, 2147483647, 2147483647, 2147483647},
        {"PANEL_MEASUREPIX", PANEL_MEASUREPIX, 0, -5e9, -2147483647, -5e9},
        {"PANEL_MEASURE", PANEL_MEASURE, 0, 12.3456, 12.346, 12.346},
        {"PANEL_MEASURE", PANEL_MEASURE, 0, -2e9, -1e9, -1e9},
        {"PANEL_TOLLO", PANEL_TOLLO, 1, 0.00004, 0, 0},
        {"PANEL_TOLLO", PANEL_TOLLO, 0, -0.25, -0.25, -0.25},
        // Not a number: the indicator keeps what it shows.
        {"PANEL_TOLLO", PANEL_TOLLO, -0.25, std::nan(""), -0.25, -0.25},
        {"PANEL_MEASUREPIX", PANEL_MEASUREPIX, -5e9, std::nan(""), -2147483647, -5e9},
        {"PANEL_MEASURE", PANEL_MEASURE, 7.5, std::nan(""), 7.5, 7.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(c.before) + " to " +
                     std::to_string(c.set));
        ASSERT_EQ(SetCtrlVal(pHandle, c.control, c.before), 0);
        ASSERT_EQ(SetCtrlVal(pHandle, c.control, c.set), 0);
        EXPECT_DOUBLE_EQ(indicatorNamed(pHandle, c.name)->value(), c.shown);
        EXPECT_DOUBLE_EQ(DoubleValue(pHandle, c.control), c.read);
    }
    NumericIndicator* measure = indicatorNamed(pHandle, "PANEL_MEASURE");
    SetCtrlVal(pHandle, PANEL_MEASURE, 50.0);
    SetCtrlAttribute(pHandle, PANEL_MEASURE, ATTR_MAX_VALUE, 20.0);
    double max = 0;
    GetCtrlAttribute(pHandle, PANEL_MEASURE, ATTR_MAX_VALUE, &max);
    EXPECT_DOUBLE_EQ(max, 20.0);
    EXPECT_DOUBLE_EQ(DoubleValue(pHandle, PANEL_MEASURE), 20.0);
    EXPECT_EQ(measure->text(), QStringLiteral("20.000"));
    // A minimum above the maximum takes the maximum with it.
    SetCtrlAttribute(pHandle, PANEL_MEASURE, ATTR_MIN_VALUE, 30.0);
    GetCtrlAttribute(pHandle, PANEL_MEASURE, ATTR_MAX_VALUE, &max);
    EXPECT_DOUBLE_EQ(max, 30.0);
    EXPECT_DOUBLE_EQ(DoubleValue(pHandle, PANEL_MEASURE), 30.0);
}

// An assistive tool finds what it found in the read-only spin box: its
// role, name, value text, value and range, the text to read.
TEST(NumericIndicator, TellsAnAssistiveToolWhatTheSpinBoxTold)
{
    LoadProgramPanels();
    DisplayPanel(pHandle);
    for (const char* name : {"PANEL_MEASUREPIX", "PANEL_MEASURE"}) {
        SCOPED_TRACE(name);
        NumericIndicator* indicator = indicatorNamed(pHandle, name);
        ASSERT_NE(indicator, nullptr);
        std::unique_ptr<QAbstractSpinBox> spin = spinBoxLike(indicator);
        spin->setAccessibleName(indicator->accessibleName());
        for (const double value : {-12.5, 1234.0, 7.0}) {
            SCOPED_TRACE(value);
            setSpinValue(spin.get(), value);
            indicator->setValue(value);

            QAccessibleInterface* told = QAccessible::queryAccessibleInterface(indicator);
            QAccessibleInterface* was = QAccessible::queryAccessibleInterface(spin.get());
            ASSERT_NE(told, nullptr);
            EXPECT_EQ(told->role(), was->role());
            EXPECT_EQ(told->text(QAccessible::Name), was->text(QAccessible::Name));
            EXPECT_FALSE(told->text(QAccessible::Name).isEmpty());
            EXPECT_EQ(told->text(QAccessible::Value), was->text(QAccessible::Value));
            EXPECT_EQ(told->text(QAccessible::Description), was->text(QAccessible::Description));
            EXPECT_EQ(told->state().focusable, was->state().focusable);
            EXPECT_EQ(told->state().readOnly, was->state().readOnly);
            EXPECT_EQ(told->childCount(), was->childCount());
            ASSERT_NE(told->valueInterface(), nullptr);
            EXPECT_EQ(told->valueInterface()->currentValue(),
                      was->valueInterface()->currentValue());
            EXPECT_EQ(told->valueInterface()->minimumValue(),
                      was->valueInterface()->minimumValue());
            EXPECT_EQ(told->valueInterface()->maximumValue(),
                      was->valueInterface()->maximumValue());
            ASSERT_NE(told->textInterface(), nullptr);
            const int count = was->textInterface()->characterCount();
            EXPECT_EQ(told->textInterface()->characterCount(), count);
            EXPECT_EQ(told->textInterface()->text(0, count), was->textInterface()->text(0, count));
            // Nobody but the program sets an indicator.
            told->valueInterface()->setCurrentValue(99);
            EXPECT_EQ(indicator->text(), spin->text());
        }
    }
}

// A new value repaints the number alone, over the field's part of the frame
// kept from the style's drawing: the window must show what a whole paint of
// the indicator shows, the old number erased to the last pixel, whether the
// number grows or shrinks, in any colour, dimmed or not.
TEST(NumericIndicator, ANewNumberAlonePaintsAsAWholePaint)
{
    LoadProgramPanels();
    DisplayPanel(pHandle);
    const struct {
        const char* name;
        int control;
        std::vector<double> values;
    } cases[] = {
        {"PANEL_MEASUREPIX", PANEL_MEASUREPIX, {-1234567890, 8, 2147483647, 1, -7, 111}},
        {"PANEL_MEASURE", PANEL_MEASURE, {-999999999.5, 0.5, 123456.789, -1.25, 8}},
    };
    for (const auto& c : cases) {
        NumericIndicator* indicator = indicatorNamed(pHandle, c.name);
        ASSERT_NE(indicator, nullptr);
        PaintRects painted;
        indicator->installEventFilter(&painted);
        for (const int color : {-1, int(VAL_RED)}) {
            if (color >= 0)
                SetCtrlAttribute(pHandle, c.control, ATTR_TEXT_COLOR, color);
            for (const bool dimmed : {false, true}) {
                SetCtrlAttribute(pHandle, c.control, ATTR_DIMMED, dimmed ? 1 : 0);
                for (const double value : c.values) {
                    SCOPED_TRACE(testing::Message() << c.name << " colour " << color << " dimmed "
                                                    << dimmed << " value " << value);
                    // A whole paint first, so that the next value is a paint
                    // of its number alone.
                    painted.rects.clear();
                    indicator->update();
                    ASSERT_TRUE(PumpUntil([&] { return !painted.rects.empty(); }));
                    painted.rects.clear();
                    SetCtrlVal(pHandle, c.control, value);
                    ASSERT_TRUE(PumpUntil([&] { return !painted.rects.empty(); }));
                    ASSERT_EQ(painted.rects.size(), 1u);
                    EXPECT_NE(painted.rects[0], indicator->rect());
                    ASSERT_TRUE(showsAsAWholePaint(indicator, painted));
                }
            }
        }
        SetCtrlAttribute(pHandle, c.control, ATTR_DIMMED, 0);
        indicator->removeEventFilter(&painted);
    }
}

// A number that differs from the one shown in a few digits of the same
// width repaints only their columns; any other new number its whole field.
// Either way the window shows what a whole paint shows, the digits that
// went erased to the last pixel, in the measured value's large bold font as
// in the plain one, in colour.
TEST(NumericIndicator, ChangedDigitsAloneRepaintTheirColumns)
{
    LoadProgramPanels();
    DisplayPanel(pHandle);
    const struct {
        const char* name;
        int control;
        int color;
        // A value, and whether it differs from the one before in digits
        // alone (same length, same width).
        std::vector<std::pair<double, bool>> values;
    } cases[] = {
        // clang-format off
        {"PANEL_MEASUREPIX", PANEL_MEASUREPIX, -1,
         {{296, false}, {297, true}, {307, true}, {407, true}, {400, true}, {1400, false},
          {1401, true}, {8, false}, {9, true}, {-9, false}, {-8, true}, {111, false},
          {888, true}}},
        {"PANEL_MEASURE", PANEL_MEASURE, int(VAL_RED),
         {{-2.5, false}, {0.0, false}, {0.001, true}, {0.011, true}, {0.111, true},
          {1.111, true}, {1.112, true}, {9.999, true}, {10.0, false}, {-1.5, false},
          {-1.6, true}, {4.444, false}, {1.111, true}}},
        // clang-format on
    };
    for (const auto& c : cases) {
        NumericIndicator* indicator = indicatorNamed(pHandle, c.name);
        ASSERT_NE(indicator, nullptr);
        if (c.color >= 0)
            SetCtrlAttribute(pHandle, c.control, ATTR_TEXT_COLOR, c.color);
        PaintRects painted;
        indicator->installEventFilter(&painted);
        indicator->update();
        ASSERT_TRUE(PumpUntil([&] { return !painted.rects.empty(); }));
        int fieldWidth = 0;
        for (const auto& [value, digitsAlone] : c.values) {
            SCOPED_TRACE(testing::Message() << c.name << " value " << value);
            painted.rects.clear();
            SetCtrlVal(pHandle, c.control, value);
            ASSERT_TRUE(PumpUntil([&] { return !painted.rects.empty(); }));
            ASSERT_EQ(painted.rects.size(), 1u);
            const int width = painted.rects[0].width();
            if (digitsAlone)
                EXPECT_LT(width, fieldWidth * 3 / 4);
            else
                fieldWidth = width;
            ASSERT_TRUE(showsAsAWholePaint(indicator, painted));
        }
        SetCtrlAttribute(pHandle, c.control, ATTR_TEXT_COLOR, VAL_BLACK);
        indicator->removeEventFilter(&painted);
    }
}

// The operator copies the number shown, with Ctrl+C or with the one entry of
// the indicator's menu (the field's own words and shortcut).
TEST(NumericIndicator, CopiesTheNumberShown)
{
    LoadProgramPanels();
    DisplayPanel(pHandle);
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (const auto& [name, control, value] :
         {std::tuple{"PANEL_MEASUREPIX", int(PANEL_MEASUREPIX), -1234.0},
          std::tuple{"PANEL_MEASURE", int(PANEL_MEASURE), 0.5}}) {
        SCOPED_TRACE(name);
        NumericIndicator* indicator = indicatorNamed(pHandle, name);
        ASSERT_NE(indicator, nullptr);
        SetCtrlVal(pHandle, control, value);
        const QString shown = indicator->text();
        ASSERT_FALSE(shown.isEmpty());

        clipboard->setText(QStringLiteral("before"));
        QTest::keyClick(indicator, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard->text(), shown);

        clipboard->setText(QStringLiteral("before"));
        const QPoint at = indicator->rect().center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, indicator->mapToGlobal(at));
        QCoreApplication::sendEvent(indicator, &click);
        auto* menu = indicator->findChild<QMenu*>();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        QAction* copy = menu->actions().constFirst();
        EXPECT_EQ(copy->text(), QCoreApplication::translate("QLineEdit", "&Copy"));
        EXPECT_EQ(copy->shortcut(), QKeySequence(QKeySequence::Copy));
        EXPECT_TRUE(copy->isShortcutVisibleInContextMenu());
        copy->trigger();
        EXPECT_EQ(clipboard->text(), shown);
        menu->close();
        delete menu;
    }
}

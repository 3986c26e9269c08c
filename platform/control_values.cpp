// Control values: SetCtrlVal / GetCtrlVal for every kind of control, and the
// items of rings. A value set here raises no event (signals are blocked).
#include "platform/logging.h"
#include "platform/numeric_indicator.h"
#include "platform/qt_registry.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

using namespace karvo::platform;

namespace {
// The value a control holds beyond what it can show.
constexpr const char* kHeldValue = "karvoHeldValue";
} // namespace

namespace karvo::platform {

// Value of ring item `index` (item data, or the index itself).
int ringItemValue(const QComboBox* ring, int index)
{
    // Items added without a value count by position: the second such item has the value 1.
    const QVariant data = ring->itemData(index);
    return data.isValid() ? data.toInt() : index;
}

// Shows the switch's on-text or off-text for its state.
void updateSwitchText(QAbstractButton* button)
{
    // A button for which no text was stored for this state keeps the text it has.
    const QVariant text = button->property(button->isChecked() ? "onText" : "offText");
    if (text.isValid())
        button->setText(text.toString());
}

// Connects `changed` to the value signal of the control's kind; other kinds are ignored.
// SetCtrlVal blocks these signals, so its own changes do not call it. Passing `control` as context
// ends the connection when the control is destroyed.
void onOperatorChange(QWidget* control, const std::function<void()>& changed)
{
    if (auto* spin = qobject_cast<QSpinBox*>(control))
        QObject::connect(spin, &QSpinBox::valueChanged, control, changed);
    else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(control))
        QObject::connect(dspin, &QDoubleSpinBox::valueChanged, control, changed);
    else if (auto* slider = qobject_cast<QAbstractSlider*>(control))
        QObject::connect(slider, &QAbstractSlider::valueChanged, control, changed);
    else if (auto* ring = qobject_cast<QComboBox*>(control))
        QObject::connect(ring, &QComboBox::currentIndexChanged, control, changed);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        QObject::connect(button, &QAbstractButton::toggled, control, changed);
}

// Once the operator changes the control, the value shown is the true one and the held value must
// go, or getNumber would go on returning it.
void releaseHeldValueOnChange(QWidget* control)
{
    // The captured pointer stays valid for as long as the lambda can run, because the connection
    // ends with the control.
    onOperatorChange(control, [control] { control->setProperty(kHeldValue, QVariant()); });
}

} // namespace karvo::platform

namespace {

bool isStatusLine(const QWidget* w)
{
    return w->property("statusLine").toBool();
}

// Keeps `wanted` when the control shows something else (`shown`), so that
// reading the control gives the record's value back unchanged.
void holdUnlessShown(QWidget* w, double wanted, double shown)
{
    // An invalid QVariant removes the property. With a maximum of 100, a spin box given 150 shows
    // 100 and holds 150; given 80 next, it shows 80 and holds nothing.
    w->setProperty(kHeldValue, wanted == shown ? QVariant() : QVariant(wanted));
}

// Sets any kind of control from a number. `integral` affects only how line edits and labels write
// it. Returns -1 for an unknown or unsupported control.
int setNumber(int panel, int control, double value, bool integral)
{
    QWidget* w = controlWidget(panel, control);
    if (!w)
        return -1;
    // The live display sets every indicator on every frame: an indicator
    // shows what it is given and keeps what it cannot show itself.
    if (auto* indicator = qobject_cast<NumericIndicator*>(w)) {
        indicator->setValue(value);
        return 0;
    }
    // Blocked signals also keep releaseHeldValueOnChange from running during the set; the held
    // value is decided afterwards from what the control really shows.
    const QSignalBlocker block(w);
    if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        spin->setValue(int(value));
        // The comparison uses the truncated value, so 7.9 sets 7 and holds nothing: only a value
        // changed by the control's range is kept.
        holdUnlessShown(w, std::trunc(value), spin->value());
    } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(w)) {
        // Nothing is held here; reading gives the spin box's own value, after its rounding to the
        // displayed decimals and its limits.
        dspin->setValue(value);
    } else if (auto* ring = qobject_cast<QComboBox*>(w)) {
        const int wanted = int(value);
        int index = -1;
        for (int i = 0; i < ring->count(); ++i)
            if (ringItemValue(ring, i) == wanted) {
                // When several items have the same value, the first one is selected.
                index = i;
                break;
            }
        if (index < 0) {
            // A value the ring does not list (from a sensor or a file) is kept
            // as an extra item, so that reading the panel back loses nothing.
            ring->addItem(QString::number(wanted), wanted);
            index = ring->count() - 1;
        }
        ring->setCurrentIndex(index);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        // Any value other than 0 checks the button. A 3 shows as checked, which reads as 1, so 3
        // is held and read back.
        button->setChecked(value != 0.0);
        updateSwitchText(button);
        // A button that cannot be checked ignores setChecked, so its state says nothing about the
        // value and none is held.
        if (button->isCheckable())
            holdUnlessShown(w, std::trunc(value), button->isChecked() ? 1 : 0);
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
        slider->setValue(int(value));
        holdUnlessShown(w, std::trunc(value), slider->value());
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
        // Whole numbers are written in full. Others get QString's default of six significant
        // digits, so 1234567.0 appears as 1.23457e+06, and reading the line back gives that
        // rounded number.
        line->setText(integral ? QString::number((long long)value) : QString::number(value));
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(integral ? QString::number((long long)value) : QString::number(value));
    } else {
        return -1;
    }
    return 0;
}

// Reads any control setNumber can set, except labels, which give -1. On failure `value` is not
// written.
int getNumber(int panel, int control, double* value)
{
    QWidget* w = controlWidget(panel, control);
    if (!w || !value)
        return -1;
    // A held value takes precedence over what the control shows.
    if (const QVariant held = w->property(kHeldValue); held.isValid()) {
        *value = held.toDouble();
        return 0;
    }
    // A ring with nothing selected reads as 0. Text that is not a number also reads as 0, with
    // return value 0.
    if (auto* indicator = qobject_cast<NumericIndicator*>(w))
        *value = indicator->readBack();
    else if (auto* spin = qobject_cast<QSpinBox*>(w))
        *value = spin->value();
    else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(w))
        *value = dspin->value();
    else if (auto* ring = qobject_cast<QComboBox*>(w))
        *value = ring->currentIndex() < 0 ? 0 : ringItemValue(ring, ring->currentIndex());
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        *value = button->isChecked() ? 1 : 0;
    else if (auto* slider = qobject_cast<QAbstractSlider*>(w))
        *value = slider->value();
    else if (auto* line = qobject_cast<QLineEdit*>(w))
        *value = line->text().toDouble();
    else
        return -1;
    return 0;
}

} // namespace

// The three integer overloads pass through double, which represents every int and unsigned int
// exactly.
int SetCtrlVal(int panel, int control, int value)
{
    return setNumber(panel, control, value, true);
}
int SetCtrlVal(int panel, int control, unsigned short value)
{
    return setNumber(panel, control, value, true);
}
int SetCtrlVal(int panel, int control, unsigned int value)
{
    return setNumber(panel, control, value, true);
}
// Differs from the integer overloads only in how a line edit or label writes the number.
int SetCtrlVal(int panel, int control, double value)
{
    return setNumber(panel, control, value, false);
}

// Sets the text of line edits, text boxes, labels and buttons; numerics, rings and sliders give
// -1. A null text changes nothing.
int SetCtrlVal(int panel, int control, const char* value)
{
    QWidget* w = controlWidget(panel, control);
    if (!w || !value)
        return -1;
    const QString text = QString::fromUtf8(value);
    const QSignalBlocker block(w);
    if (auto* line = qobject_cast<QLineEdit*>(w))
        line->setText(text);
    else if (auto* box = qobject_cast<QPlainTextEdit*>(w))
        box->setPlainText(text);
    else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(text);
        // A label is refitted to its new text; other controls keep their size.
        label->adjustSize();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
    else
        return -1;
    // Each text set on a status line is also logged, even when it equals the one before.
    if (isStatusLine(w))
        logStatus(text);
    return 0;
}

int GetCtrlVal(int panel, int control, double* value)
{
    return getNumber(panel, control, value);
}

// With a null `value` this and the integer overloads return 0 if the control could be read,
// whereas the double overload returns -1.
int GetCtrlVal(int panel, int control, float* value)
{
    double v = 0;
    const int rc = getNumber(panel, control, &v);
    if (rc == 0 && value)
        *value = float(v);
    return rc;
}

int GetCtrlVal(int panel, int control, int* value)
{
    double v = 0;
    const int rc = getNumber(panel, control, &v);
    // Truncation is towards zero: 2.7 reads as 2 and -2.7 as -2.
    if (rc == 0 && value)
        *value = int(std::trunc(v));
    return rc;
}

int GetCtrlVal(int panel, int control, unsigned short* value)
{
    double v = 0;
    const int rc = getNumber(panel, control, &v);
    // Converting an out-of-range double straight to unsigned short is undefined; going through
    // long long makes it wrap modulo 65536. So -1 reads as 65535 and 70000 as 4464.
    if (rc == 0 && value)
        *value = (unsigned short)(long long)std::trunc(v);
    return rc;
}

int GetCtrlVal(int panel, int control, unsigned int* value)
{
    double v = 0;
    const int rc = getNumber(panel, control, &v);
    // The same detour through long long, so -1 wraps to the largest unsigned int.
    if (rc == 0 && value)
        *value = (unsigned int)(long long)std::trunc(v);
    return rc;
}

// Reads text from the four kinds of control that the text overload of SetCtrlVal can set.
int GetCtrlVal(int panel, int control, char* value, std::size_t size)
{
    QWidget* w = controlWidget(panel, control);
    if (!w || !value || size == 0)
        return -1;
    QString text;
    if (auto* line = qobject_cast<QLineEdit*>(w))
        text = line->text();
    else if (auto* box = qobject_cast<QPlainTextEdit*>(w))
        text = box->toPlainText();
    else if (auto* label = qobject_cast<QLabel*>(w))
        text = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        text = button->text();
    else
        return -1;
    copyOut(text, value, size);
    return 0;
}

int ClearListCtrl(int panel, int control)
{
    auto* ring = qobject_cast<QComboBox*>(controlWidget(panel, control));
    if (!ring)
        return -1;
    // Emptying a ring changes its current index to -1, which would otherwise be signalled as an
    // operator's choice.
    const QSignalBlocker block(ring);
    ring->clear();
    return 0;
}

int InsertListItem(int panel, int control, int index, const char* label, int value)
{
    auto* ring = qobject_cast<QComboBox*>(controlWidget(panel, control));
    if (!ring || !label)
        return -1;
    const QSignalBlocker block(ring);
    // An index outside the list appends: with three items, -1 and 7 both become 3, the end of the
    // list.
    const int at = index < 0 || index > ring->count() ? ring->count() : index;
    // The value is stored as item data, where ringItemValue looks first, so it need not match the
    // item's position.
    ring->insertItem(at, QString::fromUtf8(label), value);
    return 0;
}

// The count includes items that setNumber appended for values the ring did not list.
int GetNumListItems(int panel, int control, int* count)
{
    auto* ring = qobject_cast<QComboBox*>(controlWidget(panel, control));
    if (!ring || !count)
        return -1;
    *count = ring->count();
    return 0;
}

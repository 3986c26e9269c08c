// What an assistive tool finds in a numeric indicator: what it found in the
// read-only spin box before (a spin box with a name, the value's text, a
// value with its range and the text to read), always the value shown.
#include "platform/numeric_indicator.h"

#include <QAccessibleWidget>

namespace karvo::platform {

namespace {

class IndicatorAccess : public QAccessibleWidget,
                        public QAccessibleValueInterface,
                        public QAccessibleTextInterface {
public:
    explicit IndicatorAccess(NumericIndicator* indicator)
        : QAccessibleWidget(indicator, QAccessible::SpinBox)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return indicator()->text();
        return QAccessibleWidget::text(t);
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The value: a whole number as an int, a decimal one as a double, as
    // the spin boxes gave them. Nobody sets an indicator but the program.
    QVariant currentValue() const override { return number(indicator()->value()); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return number(indicator()->maximum()); }
    QVariant minimumValue() const override { return number(indicator()->minimum()); }
    QVariant minimumStepSize() const override { return {}; }

    // The text, read only; the cursor stays at its start.
    void selection(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        const QString& shown = indicator()->text();
        if (startOffset < 0 || endOffset < startOffset || startOffset > shown.size())
            return {};
        return shown.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(indicator()->text().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        return {};
    }

private:
    NumericIndicator* indicator() const { return static_cast<NumericIndicator*>(widget()); }
    QVariant number(double value) const
    {
        return indicator()->isDecimal() ? QVariant(value) : QVariant(int(value));
    }
};

QAccessibleInterface* accessIndicator(const QString& className, QObject* object)
{
    if (className != QLatin1String(NumericIndicator::staticMetaObject.className()))
        return nullptr;
    auto* indicator = qobject_cast<NumericIndicator*>(object);
    return indicator ? new IndicatorAccess(indicator) : nullptr;
}

} // namespace

void installIndicatorAccess()
{
    static const bool installed = [] {
        QAccessible::installFactory(accessIndicator);
        return true;
    }();
    (void)installed;
}

} // namespace karvo::platform

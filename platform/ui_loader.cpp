/*
 * Swaps in its own widgets for three class names as a panel loads and leaves the rest to
 * QUiLoader; the spin box formats through decimalText, and the ring calls ringListOpening before
 * its list opens.
 */
#include "platform/ui_loader.h"
#include "platform/graph_widget.h"

namespace karvo::platform {

QWidget* PanelLoader::createWidget(const QString& className, QWidget* parent, const QString& name)
{
    QWidget* w = nullptr;
    if (className == QLatin1String("QCustomPlot"))
        w = createGraphWidget(parent);
    else if (className == QLatin1String("QDoubleSpinBox"))
        w = new TrimmedDoubleSpinBox(parent);
    else if (className == QLatin1String("QComboBox"))
        w = new ListRing(parent);
    else
        return QUiLoader::createWidget(className, parent, name);
    // These widgets bypass QUiLoader's own creation, so their name has to be set here.
    w->setObjectName(name);
    return w;
}

void ListRing::showPopup()
{
    ringListOpening(this);
    QComboBox::showPopup();
}

QString TrimmedDoubleSpinBox::textFromValue(double value) const
{
    return decimalText(locale(), value, decimals(), isGroupSeparatorShown());
}

QString decimalText(const QLocale& locale, double value, int decimals, bool groupSeparatorShown)
{
    QString text = locale.toString(value, 'f', decimals);
    if (!groupSeparatorShown)
        text.remove(locale.groupSeparator());
    // Indicators keep their fixed decimals; only long fields are trimmed.
    if (decimals <= 6)
        return text;
    const QChar point = locale.decimalPoint().at(0);
    // Only zeros behind a decimal point may go: with 8 decimals, 1027.00000000 shrinks to "1027."
    // and then "1027", while 2.50000000 stops at "2.5".
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(1);
    }
    return text;
}

} // namespace karvo::platform

// Loader of the panel file: a QUiLoader that also builds the graph widgets,
// floating-point fields that draw without trailing zeros and rings that say
// when their list opens.
#pragma once

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QUiLoader>

namespace karvo::platform {

class PanelLoader : public QUiLoader {
public:
    using QUiLoader::QUiLoader;
    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override;
};

// A floating-point field that keeps many decimals (a stored slope of 1027
// must come back as 1027) but shows only the ones that matter.
class TrimmedDoubleSpinBox : public QDoubleSpinBox {
public:
    using QDoubleSpinBox::QDoubleSpinBox;
    QString textFromValue(double value) const override;
};

// The text of a decimal number as the program's numerics show it: fixed
// decimals up to six, and only the decimals that matter beyond that.
QString decimalText(const QLocale& locale, double value, int decimals, bool groupSeparatorShown);

// A ring that raises its left click when its list is about to open, by the
// mouse, the keyboard or an assistive tool, so that a list that follows the
// system (the serial ports) can be filled again first.
class ListRing : public QComboBox {
public:
    using QComboBox::QComboBox;
    void showPopup() override;
};

// Raises the left click of the ring `ring`, if it is a control with a
// callback (event_binding.cpp).
void ringListOpening(QComboBox* ring);

} // namespace karvo::platform

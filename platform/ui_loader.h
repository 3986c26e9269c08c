// Loader of the panel file: a QUiLoader that also builds the graph widgets and
// floating-point fields that draw without trailing zeros.
#pragma once

#include <QDoubleSpinBox>
#include <QUiLoader>

namespace karvo::platform {

class PanelLoader : public QUiLoader {
public:
    using QUiLoader::QUiLoader;
    QWidget* createWidget(const QString& className, QWidget* parent,
                          const QString& name) override;
};

// A floating-point field that keeps many decimals (a stored slope of 1027
// must come back as 1027) but shows only the ones that matter.
class TrimmedDoubleSpinBox : public QDoubleSpinBox {
public:
    using QDoubleSpinBox::QDoubleSpinBox;
    QString textFromValue(double value) const override;
};

} // namespace karvo::platform

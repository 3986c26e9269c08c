// A numeric indicator: a number the program shows and the operator cannot
// change (measured values, edges, tolerances). The panel file draws these as
// read-only spin boxes; the loader puts one of these in each one's place.
// A spin box hands every new value to an editor field, which lays out its
// text for editing (cursor, undo, checks) and paints it through that
// machinery; the live display sets the indicators on every frame. This
// widget holds the value, its range and its text, and paints the spin box's
// frame and the number where and as the spin box did, pixel for pixel.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStyle>
#include <QWidget>

#include <memory>
#include <optional>

class QAbstractSpinBox;
class QMenu;
class QStyleOptionSpinBox;

namespace karvo::platform {

class NumericIndicator : public QWidget {
    Q_OBJECT

public:
    // `decimals` < 0: a whole number (as a QSpinBox), else a decimal number
    // with that many decimals (as the program's QDoubleSpinBox).
    NumericIndicator(int decimals, QWidget* parent = nullptr);
    ~NumericIndicator() override;

    // Puts an indicator in the place of the read-only spin box `spin` (same
    // parent, place in the stacking order, geometry, name, look, range,
    // value and dynamic properties) and deletes the spin box.
    static NumericIndicator* replace(QAbstractSpinBox* spin);

    bool isDecimal() const { return decimals_ >= 0; }
    int decimals() const { return decimals_; }
    // The value shown: rounded to the decimals and kept within the range.
    double value() const { return value_; }
    // The value as the program reads it back: a whole number beyond the
    // range shows the range's end but reads back as it was set (truncated).
    double readBack() const { return readBack_.value_or(value_); }
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    const QString& text() const { return text_; }
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);
    bool hasFrame() const { return frame_; }

    // Shows `value` (cut to a whole number, or rounded to the decimals, and
    // kept within the range). A value that changes nothing costs nothing;
    // a new value costs its text and an update of the widget, and repaints
    // only when its text changed.
    void setValue(double value);
    // A new range; the value is kept within it (as a spin box does: a
    // minimum above the maximum moves the maximum, and the reverse).
    void setMinimum(double minimum);
    void setMaximum(double maximum);

    // The colour of the number; an invalid colour goes back to the palette's.
    // Kept apart from the palette: the style caches its frame by the
    // palette, and the number turns red and green with the measurement.
    void setTextColor(const QColor& color);

    // Puts the number shown on the clipboard, as the spin box's field let
    // the operator copy it.
    void copy() const;
    // The menu the indicator offers on a right click: one entry, Copy.
    QMenu* createContextMenu();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void initStyleOption(QStyleOptionSpinBox* option) const;
    QRect numberField(const QStyleOptionSpinBox& option) const;
    void updateNumber();
    QRect changedDigits() const;
    const QImage* fieldBackground(const QStyleOptionSpinBox& option, const QRect& field);
    double bounded(double value) const;
    double rounded(double value) const;
    QString textFromValue(double value) const;
    void showValue(double value);
    int lineHeight();
    struct NumberGlyphs;
    const NumberGlyphs* numberGlyphs();

    int decimals_;
    double value_ = 0;
    std::optional<double> readBack_;
    double minimum_ = 0;
    double maximum_ = 99;
    QString text_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    bool frame_ = true;
    QColor textColor_;
    // How far the text is moved left in its line, kept from paint to paint
    // as the spin box's field keeps it (a text wider than the field stays
    // where it was).
    int hscroll_ = 0;
    // The font's glyphs of a number's characters, with their advances and
    // the line height of any number, for the font they were measured with.
    std::shared_ptr<const NumberGlyphs> glyphs_;
    // Where the number is drawn (all of it is clipped to this rectangle),
    // as a paint found it; empty until a paint after a change of size,
    // style or direction.
    QRect numberField_;
    // The number as the last paint drew it: its text, where its line of
    // glyphs started, its width, whether that fitted the line, whether it
    // was drawn glyph by glyph. A new text that differs in a few digits
    // repaints only their columns.
    struct PaintedNumber {
        QString text;
        QPointF baseline;
        int widthUsed = 0;
        bool fits = false;
        bool byGlyphs = false;
    };
    PaintedNumber painted_;
    // The field's part of the frame as the style drew it, for a paint of
    // the number alone: copying it erases the old number. Kept with what
    // the style draws the frame by; null where the field is not opaque.
    struct FieldBackground {
        QSize size;
        qreal ratio = 0;
        qint64 palette = 0;
        QStyle::State state;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        const QStyle* style = nullptr;
        bool frame = true;
        QRect field;
        QImage image;
    };
    FieldBackground background_;
};

// Puts an indicator in the place of every read-only spin box under `root`
// (a panel just loaded).
void replaceReadOnlyNumerics(QWidget* root);

// Lets assistive tools find indicators (numeric_indicator_access.cpp); once
// is enough, more calls do nothing.
void installIndicatorAccess();

} // namespace karvo::platform

#include "platform/numeric_indicator.h"
#include "platform/ui_loader.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QGlyphRun>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QRawFont>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionSpinBox>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace karvo::platform {

namespace {

// Beyond a glyph's box: its smoothing and its rounding to pixels.
constexpr int kGlyphSpare = 2;

// A spin box's field keeps its line this far inside its contents.
constexpr int kVerticalMargin = 1;
constexpr int kHorizontalMargin = 2;

// Where the spin box's field sat: the style's edit field of the spin box.
QRect editField(const QWidget* w, QStyleOptionSpinBox option)
{
    option.subControls = QStyle::SC_SpinBoxEditField;
    return w->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, w);
}

// The characters a number is made of.
const QString& numberCharacters()
{
    static const QString characters = QStringLiteral("0123456789+-.,eE");
    return characters;
}

// Where `c` is among the number characters (in their order above), -1 when
// it is not one of them.
qsizetype numberIndex(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    switch (u) {
    case u'+': return 10;
    case u'-': return 11;
    case u'.': return 12;
    case u',': return 13;
    case u'e': return 14;
    case u'E': return 15;
    default: return -1;
    }
}

} // namespace

// A number's text drawn glyph by glyph: its characters' glyphs and advances
// looked up once per font, in place of shaping every new text twice (once
// to measure it, once to draw it). Only for a font whose number characters
// shape to exactly their own glyphs and advances, side by side (no kerning
// between them, nothing from another font); otherwise `usable` is false and
// the text is measured and drawn as any text.
struct NumericIndicator::NumberGlyphs {
    QFont font;
    bool usable = false;
    QRawFont raw;
    QList<quint32> glyph;
    QList<QPointF> advance;
    // Each glyph's box from its origin on the baseline: its edges.
    QList<qreal> top, bottom, left, right;
    // The line height of any number.
    int lineHeight = 0;
    bool lineHeightIsFontHeight = true;
    // The font's ascent, whole and exact.
    int ascent = 0;
    qreal exactAscent = 0;

    explicit NumberGlyphs(const QFont& f) : font(f)
    {
        const QString& characters = numberCharacters();
        const QFontMetrics fm(font);
        lineHeight = std::max(fm.boundingRect(characters).height(), fm.height());
        lineHeightIsFontHeight = lineHeight == fm.height();
        ascent = fm.ascent();
        exactAscent = QFontMetricsF(font).ascent();
        raw = QRawFont::fromFont(font);
        if (!raw.isValid())
            return;
        glyph = raw.glyphIndexesForString(characters);
        if (glyph.size() != characters.size() || glyph.contains(0u))
            return;
        advance = raw.advancesForGlyphIndexes(glyph);
        for (const quint32 g : std::as_const(glyph)) {
            const QRectF box = raw.boundingRect(g);
            top.append(box.top());
            bottom.append(box.bottom());
            left.append(box.left());
            right.append(box.right());
        }
        // Every character after every other, shaped once: each must come
        // out as its own glyph where the advances before it put it.
        QString pairs;
        for (const QChar a : characters)
            for (const QChar b : characters)
                pairs.append(a).append(b);
        QTextLayout layout(pairs, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        if (runs.size() != 1 || runs[0].glyphIndexes().size() != pairs.size())
            return;
        const QList<quint32> shapedGlyphs = runs[0].glyphIndexes();
        const QList<QPointF> shapedPositions = runs[0].positions();
        qreal x = shapedPositions[0].x();
        for (qsizetype i = 0; i < pairs.size(); ++i) {
            const qsizetype at = characters.indexOf(pairs[i]);
            if (shapedGlyphs[i] != glyph[at] || shapedPositions[i].x() != x)
                return;
            x += advance[at].x();
        }
        usable = true;
    }

    // The height of the text's bounding box, as the font measures it: from
    // the highest top of its glyphs to the lowest bottom. -1 when the text
    // is not made of the number characters alone.
    int boxHeight(const QString& text) const
    {
        qreal high = 0, low = 0;
        bool first = true;
        for (const QChar c : text) {
            const qsizetype at = numberIndex(c);
            if (at < 0)
                return -1;
            high = first ? top[at] : std::min(high, top[at]);
            low = first ? bottom[at] : std::max(low, bottom[at]);
            first = false;
        }
        return qRound(low - high);
    }

    // A number's width from its glyphs' advances; -1 when the text is not
    // made of the number characters alone.
    qreal width(const QString& text) const
    {
        qreal x = 0;
        for (const QChar c : text) {
            const qsizetype at = numberIndex(c);
            if (at < 0)
                return -1;
            x += advance[at].x();
        }
        return x;
    }

    // A number's glyph run, laid from its glyphs' advances, for a line that
    // starts at `origin`: only the glyphs whose boxes (and a spare pixel or
    // two around them) reach into the columns `from` to `to`.
    QGlyphRun run(const QString& text, qreal origin, int from, int to) const
    {
        QList<quint32> glyphs;
        QList<QPointF> positions;
        glyphs.reserve(text.size());
        positions.reserve(text.size());
        qreal x = 0;
        for (const QChar c : text) {
            const qsizetype at = numberIndex(c);
            if (origin + x + left[at] - kGlyphSpare <= to &&
                origin + x + right[at] + kGlyphSpare >= from) {
                glyphs.append(glyph[at]);
                positions.append(QPointF(x, 0));
            }
            x += advance[at].x();
        }
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        return run;
    }
};

NumericIndicator::~NumericIndicator() = default;

NumericIndicator::NumericIndicator(int decimals, QWidget* parent)
    : QWidget(parent), decimals_(decimals)
{
    // What a spin box sets on itself: its frame follows the mouse.
    setAttribute(Qt::WA_Hover);
    installIndicatorAccess();
    text_ = textFromValue(value_);
}

NumericIndicator* NumericIndicator::replace(QAbstractSpinBox* spin)
{
    auto* dspin = qobject_cast<QDoubleSpinBox*>(spin);
    auto* ispin = qobject_cast<QSpinBox*>(spin);
    if (!dspin && !ispin)
        return nullptr;
    QWidget* parent = spin->parentWidget();
    auto* indicator = new NumericIndicator(dspin ? dspin->decimals() : -1, parent);
    indicator->setObjectName(spin->objectName());
    for (const QByteArray& name : spin->dynamicPropertyNames())
        indicator->setProperty(name.constData(), spin->property(name.constData()));
    if (spin->testAttribute(Qt::WA_SetFont))
        indicator->setFont(spin->font());
    if (spin->testAttribute(Qt::WA_SetPalette))
        indicator->setPalette(spin->palette());
    if (spin->testAttribute(Qt::WA_SetLocale))
        indicator->setLocale(spin->locale());
    if (spin->testAttribute(Qt::WA_SetLayoutDirection))
        indicator->setLayoutDirection(spin->layoutDirection());
    indicator->setAttribute(Qt::WA_Hover, spin->testAttribute(Qt::WA_Hover));
    indicator->setToolTip(spin->toolTip());
    indicator->setStatusTip(spin->statusTip());
    indicator->setWhatsThis(spin->whatsThis());
    indicator->setAccessibleName(spin->accessibleName());
    indicator->setAccessibleDescription(spin->accessibleDescription());
    indicator->setFocusPolicy(spin->focusPolicy());
    indicator->setSizePolicy(spin->sizePolicy());
    indicator->setMinimumSize(spin->minimumSize());
    indicator->setMaximumSize(spin->maximumSize());
    indicator->frame_ = spin->hasFrame();
    indicator->alignment_ = spin->alignment();
    if (dspin) {
        indicator->minimum_ = dspin->minimum();
        indicator->maximum_ = dspin->maximum();
        indicator->showValue(dspin->value());
    } else {
        indicator->minimum_ = ispin->minimum();
        indicator->maximum_ = ispin->maximum();
        indicator->showValue(ispin->value());
    }
    indicator->setGeometry(spin->geometry());
    indicator->setEnabled(!spin->testAttribute(Qt::WA_ForceDisabled));
    if (parent && parent->layout())
        delete parent->layout()->replaceWidget(spin, indicator);
    indicator->stackUnder(spin);
    indicator->setVisible(!spin->isHidden());
    delete spin;
    return indicator;
}

void replaceReadOnlyNumerics(QWidget* root)
{
    const auto numerics = root->findChildren<QAbstractSpinBox*>();
    for (QAbstractSpinBox* numeric : numerics)
        if (numeric->isReadOnly())
            NumericIndicator::replace(numeric);
}

void NumericIndicator::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

double NumericIndicator::bounded(double value) const
{
    return std::min(std::max(value, minimum_), maximum_);
}

// A decimal spin box rounds every value to its decimals through their text.
double NumericIndicator::rounded(double value) const
{
    return isDecimal() ? QString::number(value, 'f', decimals_).toDouble() : value;
}

// The spin boxes' text of a value; the panel file shows no group separator.
QString NumericIndicator::textFromValue(double value) const
{
    if (isDecimal())
        return decimalText(locale(), value, decimals_, false);
    const int whole = int(value);
    QString text = locale().toString(whole);
    if (std::abs(double(whole)) >= 1000)
        text.remove(locale().groupSeparator());
    return text;
}

void NumericIndicator::setValue(double value)
{
    if (std::isnan(value))
        return;
    if (isDecimal()) {
        // A value held already is held again: rounding what is rounded
        // changes nothing.
        if (value == value_)
            return;
        showValue(bounded(rounded(value)));
        return;
    }
    const double whole = std::trunc(value);
    if (whole == readBack())
        return;
    showValue(bounded(whole));
    readBack_ = whole == value_ ? std::nullopt : std::optional<double>(whole);
}

void NumericIndicator::showValue(double value)
{
    if (value == value_ && !text_.isEmpty())
        return;
    value_ = value;
    QString text = textFromValue(value);
    if (text == text_)
        return;
    text_ = std::move(text);
    const QRect digits = changedDigits();
    if (digits.isEmpty())
        updateNumber();
    else
        update(digits);
    // An assistive tool that listens hears of the new value. (The spin box
    // told it only through its field's text, an object of its own.)
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this,
                                          isDecimal() ? QVariant(value_) : QVariant(int(value_)));
        QAccessible::updateAccessibility(&event);
    }
}

void NumericIndicator::setMinimum(double minimum)
{
    minimum = isDecimal() ? rounded(minimum) : std::trunc(minimum);
    minimum_ = minimum;
    maximum_ = std::max(maximum_, minimum);
    showValue(bounded(value_));
}

void NumericIndicator::setMaximum(double maximum)
{
    maximum = isDecimal() ? rounded(maximum) : std::trunc(maximum);
    maximum_ = maximum;
    minimum_ = std::min(minimum_, maximum);
    showValue(bounded(value_));
}

void NumericIndicator::setTextColor(const QColor& color)
{
    if (color == textColor_)
        return;
    textColor_ = color;
    updateNumber();
}

// A new number or colour repaints the number's field alone, once a paint
// has found where it is.
void NumericIndicator::updateNumber()
{
    if (numberField_.isEmpty())
        update();
    else
        update(numberField_);
}

// The columns of the number's field where the new text differs from the
// text the last paint drew, with its glyphs at the same places: the same
// number of characters, each changed one as wide as the one before it, the
// text as wide as before and not wider than its line (where it then lies
// depends on its width alone). Empty where that cannot be told: the whole
// field is painted then.
QRect NumericIndicator::changedDigits() const
{
    const NumberGlyphs* g = glyphs_.get();
    if (numberField_.isEmpty() || !painted_.byGlyphs || !g || !g->usable ||
        !g->lineHeightIsFontHeight || g->font != font() || painted_.text.size() != text_.size())
        return {};
    qreal x = painted_.baseline.x();
    qreal width = 0;
    int from = std::numeric_limits<int>::max();
    int to = std::numeric_limits<int>::min();
    for (qsizetype i = 0; i < text_.size(); ++i) {
        const qsizetype was = numberIndex(painted_.text[i]);
        const qsizetype is = numberIndex(text_[i]);
        if (was < 0 || is < 0)
            return {};
        if (was != is) {
            if (g->advance[was].x() != g->advance[is].x())
                return {};
            from = std::min(from,
                            int(std::floor(x + std::min(g->left[was], g->left[is]))) - kGlyphSpare);
            to = std::max(to,
                          int(std::ceil(x + std::max(g->right[was], g->right[is]))) + kGlyphSpare);
        }
        x += g->advance[is].x();
        width += g->advance[is].x();
    }
    if (qRound(width) + 1 != painted_.widthUsed || !painted_.fits || from > to)
        return {};
    return QRect(QPoint(from, numberField_.top()), QPoint(to, numberField_.bottom())) &
           numberField_;
}

void NumericIndicator::copy() const
{
    QGuiApplication::clipboard()->setText(text_);
}

QMenu* NumericIndicator::createContextMenu()
{
    auto* menu = new QMenu(this);
    // The words and the shortcut of the field's own menu entry.
    QAction* action = menu->addAction(QCoreApplication::translate("QLineEdit", "&Copy"));
    action->setShortcuts(QKeySequence::Copy);
    action->setShortcutVisibleInContextMenu(true);
    action->setEnabled(!text_.isEmpty());
    connect(action, &QAction::triggered, this, &NumericIndicator::copy);
    return menu;
}

void NumericIndicator::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// Ctrl+C (or what copies on this system) copies the number, before any
// shortcut of the window takes the keys.
bool NumericIndicator::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void NumericIndicator::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void NumericIndicator::resizeEvent(QResizeEvent* event)
{
    numberField_ = QRect();
    QWidget::resizeEvent(event);
}

void NumericIndicator::changeEvent(QEvent* event)
{
    // The text of a number follows the locale.
    if (event->type() == QEvent::LocaleChange) {
        text_ = textFromValue(value_);
        update();
    }
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::LayoutDirectionChange)
        numberField_ = QRect();
    QWidget::changeEvent(event);
}

// The options a read-only spin box without buttons paints its frame with.
void NumericIndicator::initStyleOption(QStyleOptionSpinBox* option) const
{
    option->initFrom(this);
    option->activeSubControls = QStyle::SC_None;
    option->buttonSymbols = QAbstractSpinBox::NoButtons;
    option->subControls = QStyle::SC_SpinBoxEditField;
    if (style()->styleHint(QStyle::SH_SpinBox_ButtonsInsideFrame, nullptr, this))
        option->subControls |= QStyle::SC_SpinBoxFrame;
    // A read-only spin box cannot step.
    option->stepEnabled =
        style()->styleHint(QStyle::SH_SpinControls_DisableOnBounds, nullptr, this)
            ? QAbstractSpinBox::StepNone
            : (QAbstractSpinBox::StepDownEnabled | QAbstractSpinBox::StepUpEnabled);
    option->frame = frame_;
}

// Where the spin box's field drew its text: the contents of the style's edit
// field.
QRect NumericIndicator::numberField(const QStyleOptionSpinBox& option) const
{
    QStyleOptionFrame fieldOption;
    fieldOption.initFrom(this);
    fieldOption.rect = editField(this, option);
    fieldOption.lineWidth = 0;
    fieldOption.midLineWidth = 0;
    fieldOption.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
    return style()->subElementRect(QStyle::SE_LineEditContents, &fieldOption, nullptr);
}

// The frame as the style draws it for `option`, drawn once on a clear image
// of the widget's size, and of it the part under `field`: a copy of opaque
// pixels, where the style blends its picture of the frame over the widget.
// Drawn again when anything the style draws the frame by changed; null when
// any pixel of the field lets the panel show through (the frame must then be
// drawn over the panel, as a whole paint does).
const QImage* NumericIndicator::fieldBackground(const QStyleOptionSpinBox& option,
                                                const QRect& field)
{
    FieldBackground& b = background_;
    const qreal ratio = devicePixelRatioF();
    const qint64 palette = option.palette.cacheKey();
    if (b.size != size() || b.ratio != ratio || b.palette != palette || b.state != option.state ||
        b.direction != option.direction || b.style != style() || b.frame != frame_ ||
        b.field != field) {
        b.size = size();
        b.ratio = ratio;
        b.palette = palette;
        b.state = option.state;
        b.direction = option.direction;
        b.style = style();
        b.frame = frame_;
        b.field = field;
        b.image = QImage();
        QImage frame(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(ratio);
        frame.fill(Qt::transparent);
        {
            QPainter framePainter(&frame);
            style()->drawComplexControl(QStyle::CC_SpinBox, &option, &framePainter, this);
        }
        const QRect pixels(field.topLeft() * ratio, field.size() * ratio);
        QImage part = frame.copy(pixels);
        bool opaque = !part.isNull();
        for (int y = 0; opaque && y < part.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(part.constScanLine(y));
            opaque = std::all_of(line, line + part.width(),
                                 [](QRgb pixel) { return qAlpha(pixel) == 255; });
        }
        if (opaque) {
            b.image = part.convertToFormat(QImage::Format_RGB32);
            b.image.setDevicePixelRatio(ratio);
        }
    }
    return b.image.isNull() ? nullptr : &b.image;
}

// Measured once per font for all indicators.
const NumericIndicator::NumberGlyphs* NumericIndicator::numberGlyphs()
{
    if (glyphs_ && glyphs_->font == font())
        return glyphs_.get();
    static QHash<QString, std::shared_ptr<const NumberGlyphs>> measured;
    std::shared_ptr<const NumberGlyphs>& known = measured[font().key()];
    if (!known)
        known = std::make_shared<const NumberGlyphs>(font());
    glyphs_ = known;
    return glyphs_.get();
}

// The height of the field's line for the text: the font's height, or the
// text's bounding box where that is taller. A number's characters are few:
// when all of them together fit in the font's height, any number made of
// them does, and the box need not be measured for each new text.
int NumericIndicator::lineHeight()
{
    const NumberGlyphs* g = numberGlyphs();
    const bool numberOnly =
        std::all_of(text_.begin(), text_.end(), [](QChar c) { return numberIndex(c) >= 0; });
    if (numberOnly && g->lineHeightIsFontHeight)
        return g->lineHeight;
    const QFontMetrics fm = fontMetrics();
    const int box = g->usable ? g->boxHeight(text_) : -1;
    return std::max(box >= 0 ? box : fm.boundingRect(text_).height(), fm.height());
}

// The frame as the spin box painted it, then the number as its field did:
// in the field's contents less its margins, the line centred (or set to the
// top or bottom) on the font's height, the text aligned in the line while it
// fits and kept at its start, where the field keeps its cursor, when not.
void NumericIndicator::paintEvent(QPaintEvent* event)
{
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    QPainter p(this);
    // Found again after a change of size, style or direction.
    if (numberField_.isEmpty())
        numberField_ = numberField(option);
    const QRect r = numberField_;
    // A paint of the number alone (a new value) puts back the field's
    // part of the frame, which erases the old number, where the field is
    // opaque; any other paint draws the frame through the style. (A paint
    // of the field alone is clipped to the field already.)
    const QImage* background = r.contains(event->rect()) ? fieldBackground(option, r) : nullptr;
    if (background) {
        p.drawImage(r.topLeft(), *background);
    } else {
        style()->drawComplexControl(QStyle::CC_SpinBox, &option, &p, this);
        p.setClipRect(r);
    }

    const int fmHeight = lineHeight();
    const Qt::Alignment va = QStyle::visualAlignment(layoutDirection(), alignment_);
    int vscroll = 0;
    switch (va & Qt::AlignVertical_Mask) {
    case Qt::AlignBottom: vscroll = r.y() + r.height() - fmHeight - kVerticalMargin; break;
    case Qt::AlignTop: vscroll = r.y() + kVerticalMargin; break;
    default: vscroll = r.y() + (r.height() - fmHeight + 1) / 2; break;
    }
    const QRect lineRect(r.x() + kHorizontalMargin, vscroll, r.width() - 2 * kHorizontalMargin,
                         fmHeight);

    const NumberGlyphs* g = numberGlyphs();
    const qreal width = g->usable ? g->width(text_) : -1;
    const bool byGlyphs = width >= 0;
    const int widthUsed = (byGlyphs ? qRound(width) : fontMetrics().horizontalAdvance(text_)) + 1;
    // The field's cursor stays at the start of its text.
    const int cursorX = 0;
    if (widthUsed <= lineRect.width()) {
        switch (va & ~(Qt::AlignAbsolute | Qt::AlignVertical_Mask)) {
        case Qt::AlignRight: hscroll_ = widthUsed - lineRect.width() + 1; break;
        case Qt::AlignHCenter: hscroll_ = (widthUsed - lineRect.width()) / 2; break;
        default: hscroll_ = 0; break;
        }
    } else if (cursorX - hscroll_ >= lineRect.width()) {
        hscroll_ = cursorX - lineRect.width() + 1;
    } else if (cursorX - hscroll_ < 0 && hscroll_ < widthUsed) {
        hscroll_ = cursorX;
    } else if (widthUsed - hscroll_ < lineRect.width()) {
        hscroll_ = widthUsed - lineRect.width() + 1;
    } else {
        hscroll_ = std::max(0, hscroll_);
    }
    p.setPen(textColor_.isValid() ? textColor_ : palette().text().color());
    const qreal ascent = g->exactAscent;
    const QPointF baseline(lineRect.x() - hscroll_,
                           lineRect.y() - (qRound(ascent) - g->ascent) + ascent);
    if (!byGlyphs) {
        p.drawText(baseline, text_);
    } else {
        // The glyphs that reach into what this paint repaints.
        const QRect repainted = event->rect();
        const QGlyphRun run = g->run(text_, baseline.x(), repainted.left(), repainted.right());
        if (!run.isEmpty())
            p.drawGlyphRun(baseline, run);
    }
    painted_ = {text_, baseline, widthUsed, widthUsed <= lineRect.width(), byGlyphs};
}

} // namespace karvo::platform

#include "platform/frame_plot.h"

#include <qcustomplot.h>

#include <QPaintEvent>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace karvo::platform {
namespace {

const QString& curvesLayerName()
{
    static const QString name = QStringLiteral("main");
    return name;
}

// Beyond the widest inward tick and the axis line, so that what the axes
// draw inside the plotting area is laid over the curves as before.
constexpr int kOverEdgeSpare = 2;

// QCustomPlot draws a layer through the layer's protected draw(), which it
// may call as a friend. This plot reaches it through a pointer to the member
// named in a class derived from QCPLayer, as C++ allows; such a class is
// never made.
struct LayerDrawing : QCPLayer {
    static void drawOnto(QCPLayer* layer, QCPPainter* painter)
    {
        (layer->*&LayerDrawing::draw)(painter);
    }
};

// Makes `to` a copy of `from` in the storage `to` has (the same size and
// format from frame to frame), line by line.
void copyPixels(const QImage& from, QImage& to)
{
    if (to.size() != from.size() || to.format() != from.format())
        to = QImage(from.size(), from.format());
    to.setDevicePixelRatio(from.devicePixelRatio());
    const auto bytes = std::size_t(from.bytesPerLine());
    for (int y = 0; y < from.height(); ++y)
        std::memcpy(to.scanLine(y), from.constScanLine(y), bytes);
}

// One layerable of a layer, drawn as its layer draws each of its children:
// clipped (to its own area, one pixel up, as the layer clips it, or to part
// of that), with its own antialiasing.
struct LayerableDrawing : QCPLayerable {
    static void drawOnto(QCPLayerable* child, QCPPainter* painter, const QRect& clip)
    {
        painter->save();
        painter->setClipRect(clip);
        (child->*&LayerableDrawing::applyDefaultAntialiasingHint)(painter);
        (child->*&LayerableDrawing::draw)(painter);
        painter->restore();
    }
    // Draws with the painter as it is, clipped already.
    static void drawAsItIs(QCPLayerable* child, QCPPainter* painter)
    {
        (child->*&LayerableDrawing::applyDefaultAntialiasingHint)(painter);
        (child->*&LayerableDrawing::draw)(painter);
    }
    static QRect clipOf(const QCPLayerable* child)
    {
        return (child->*&LayerableDrawing::clipRect)().translated(0, -1);
    }
};

} // namespace

FramePlot::FramePlot(QWidget* parent) : QCustomPlot(parent)
{
    // Whoever replots the whole plot may have changed anything.
    connect(this, &QCustomPlot::afterReplot, this, [this] { stale_ = true; });
}

void FramePlot::refreshContents()
{
    const QRegion changed = itemChanges_.note(layer(curvesLayerName()), curvesArea());
    if (stillPartsOutOfDate())
        update();
    else if (!changed.isEmpty())
        update(changed);
}

void FramePlot::refreshEverything()
{
    itemChanges_.forget();
    stale_ = true;
    update();
}

void FramePlot::paintEvent(QPaintEvent* event)
{
    if (stillPartsOutOfDate())
        drawStillParts();
    QCPPainter painter(this);
    if (!painter.isActive())
        return;
    // A few columns where items moved: each painted on its own, clipped to
    // a plain rectangle, and only with the items that reach into it. The
    // painter clipped to several parts at once would go through every row
    // of everything drawn, at the cost of drawing it all.
    const QRegion& region = event->region();
    constexpr int kMostParts = 8;
    if (region.rectCount() < 2 || region.rectCount() > kMostParts ||
        under_.devicePixelRatio() != 1.0) {
        painter.drawImage(QPointF(0, 0), under_);
        drawCurves(painter, rect(), {});
        layOverPicture(painter, rect());
        return;
    }
    reaches_.clear();
    if (const QCPLayer* curves = layer(curvesLayerName()))
        for (QCPLayerable* child : curves->children())
            reaches_.push_back(ItemChanges::reachOf(child));
    for (const QRect& part : region) {
        painter.setClipRect(part);
        painter.drawImage(part, under_, part);
        drawCurves(painter, part, reaches_);
        layOverPicture(painter, part);
    }
}

void FramePlot::resizeEvent(QResizeEvent*)
{
    // QCustomPlot would replot into its own buffers here; the next paint
    // draws the pictures at the new size instead.
    setViewport(rect());
    stale_ = true;
}

// The plotting area when the plot has only one, as every graph here has.
// QCustomPlot's axisRect() and axisRectCount() walk the whole layout and
// fill lists on every call, a twentieth of a frame's work at a dozen calls
// a frame; the usual layout (one cell, the legend in it) is seen directly.
QCPAxisRect* FramePlot::soleAxisRect() const
{
    const QCPLayoutGrid* layout = plotLayout();
    if (layout && layout->elementCount() == 1) {
        if (auto* area = qobject_cast<QCPAxisRect*>(layout->elementAt(0))) {
            const QCPLayoutInset* inset = area->insetLayout();
            bool plain = true;
            for (int i = 0; plain && i < inset->elementCount(); ++i) {
                const QCPLayoutElement* element = inset->elementAt(i);
                plain = !qobject_cast<const QCPAxisRect*>(element) &&
                        (!qobject_cast<const QCPLayout*>(element) ||
                         qobject_cast<const QCPLegend*>(element));
            }
            if (plain)
                return area;
        }
    }
    return axisRectCount() == 1 ? axisRect() : nullptr;
}

std::array<const QCPAxis*, 4> FramePlot::framingAxes() const
{
    return {xAxis, yAxis, xAxis2, yAxis2};
}

bool FramePlot::stillPartsOutOfDate() const
{
    if (stale_ || under_.isNull())
        return true;
    const qreal ratio = devicePixelRatioF();
    if (under_.devicePixelRatio() != ratio || under_.size() != (QSizeF(size()) * ratio).toSize())
        return true;
    const std::array<const QCPAxis*, 4> axes = framingAxes();
    for (std::size_t i = 0; i < axes.size(); ++i) {
        const QCPRange r = axes[i] ? axes[i]->range() : QCPRange();
        if (r.lower != drawnRanges_[i].lower || r.upper != drawnRanges_[i].upper)
            return true;
    }
    return false;
}

void FramePlot::drawStillParts()
{
    layOut();
    noteKeyParts();
    if (keyPartsOutOfDate())
        drawKeyParts();
    if (keyPartsKept_) {
        // The key axis's parts as kept; the rest drawn over them. When the
        // rest is the value axes and their grids alone, the pictures need
        // the kept parts back only where those drew before.
        if (composedOfAxes_) {
            eraseValueParts();
        } else {
            copyPixels(keyUnder_, under_);
            copyPixels(keyOver_, over_);
        }
        composedOfAxes_ = restIsValueAxes();
        if (!composedOfAxes_ || !stampValueGrids()) {
            QCPPainter painter(&under_);
            drawPass(painter, Pass::Under, Part::Rest);
            if (composedOfAxes_)
                noteValueGridRows();
        }
        {
            QCPPainter painter(&over_);
            if (composedOfAxes_)
                drawValueAxesOver(painter);
            else
                drawPass(painter, Pass::Over, Part::Rest);
        }
    }

    const std::array<const QCPAxis*, 4> axes = framingAxes();
    for (std::size_t i = 0; i < axes.size(); ++i)
        drawnRanges_[i] = axes[i] ? axes[i]->range() : QCPRange();
    stale_ = false;
    overPartsKnown_ = false;
}

namespace {

// A value axis's ticks and the margin its labels need, which QCustomPlot
// keeps to its layout; reached as LayerDrawing reaches a layer's draw().
struct AxisLayout : QCPAxis {
    static void setUpTicks(QCPAxis* axis) { (axis->*&AxisLayout::setupTickVectors)(); }
    static int margin(QCPAxis* axis) { return (axis->*&AxisLayout::calculateMargin)(); }
};

} // namespace

// QCustomPlot's layout sets up every axis's ticks and measures every
// margin. When only the value axes moved, only their ticks are set up and
// their margins measured; the whole layout runs when a margin changed.
void FramePlot::layOut()
{
    const std::array<QCPAxis*, 2> axes = {yAxis, yAxis2};
    if (!stale_ && keyPartsKept_ && composedOfAxes_ && !keyPartsOutOfDate()) {
        bool same = true;
        for (std::size_t i = 0; i < axes.size(); ++i) {
            if (!axes[i])
                continue;
            AxisLayout::setUpTicks(axes[i]);
            same = same && AxisLayout::margin(axes[i]) == valueMargins_[i];
        }
        if (same)
            return;
    }
    QCustomPlot::updateLayout();
    for (std::size_t i = 0; i < axes.size(); ++i)
        valueMargins_[i] = axes[i] ? AxisLayout::margin(axes[i]) : 0;
}

// The key axis's parts stay as drawn while the look, the size, the layout
// (which a value axis's wider labels change) and the key axes' ranges stay.
bool FramePlot::keyPartsOutOfDate() const
{
    if (stale_ || !keyPartsKept_ || !soleAxisRect())
        return true;
    const qreal ratio = devicePixelRatioF();
    if (keyUnder_.devicePixelRatio() != ratio ||
        keyUnder_.size() != (QSizeF(size()) * ratio).toSize() ||
        soleAxisRect()->rect() != keyLayout_)
        return true;
    const QCPRange ranges[2] = {xAxis ? xAxis->range() : QCPRange(),
                                xAxis2 ? xAxis2->range() : QCPRange()};
    for (std::size_t i = 0; i < keyRanges_.size(); ++i)
        if (ranges[i].lower != keyRanges_[i].lower || ranges[i].upper != keyRanges_[i].upper)
            return true;
    return false;
}

// Draws the pictures whole; where the key axis's parts come first in the
// drawing order, keeps them apart as the start of the next pictures.
void FramePlot::drawKeyParts()
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    const bool opaque =
        mBackgroundBrush.style() == Qt::SolidPattern && mBackgroundBrush.color().alpha() == 255;
    const QImage::Format underFormat =
        opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    keyPartsKept_ = soleAxisRect() && keyPartsDrawnFirst();
    composedOfAxes_ = false;
    const Part part = keyPartsKept_ ? Part::KeyBound : Part::All;
    QImage& under = keyPartsKept_ ? keyUnder_ : under_;
    QImage& over = keyPartsKept_ ? keyOver_ : over_;
    if (under.size() != pixels || under.format() != underFormat)
        under = QImage(pixels, underFormat);
    if (over.size() != pixels)
        over = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    under.setDevicePixelRatio(ratio);
    over.setDevicePixelRatio(ratio);

    if (opaque) {
        under.fill(mBackgroundBrush.color());
    } else {
        under.fill(Qt::transparent);
    }
    {
        QCPPainter painter(&under);
        if (!opaque && mBackgroundBrush.style() != Qt::NoBrush)
            painter.fillRect(mViewport, mBackgroundBrush);
        drawBackground(&painter);
        drawPass(painter, Pass::Under, part);
    }
    over.fill(Qt::transparent);
    {
        QCPPainter painter(&over);
        drawPass(painter, Pass::Over, part);
    }
    keyOverPartsKnown_ = false;
    if (keyPartsKept_) {
        keyLayout_ = soleAxisRect()->rect();
        keyRanges_ = {xAxis ? xAxis->range() : QCPRange(), xAxis2 ? xAxis2->range() : QCPRange()};
    }
}

// The plotting area's background, the key axes and their grids.
bool FramePlot::keyBound(const QCPLayerable* layerable) const
{
    return std::find(keyParts_.begin(), keyParts_.end(), layerable) != keyParts_.end();
}

void FramePlot::noteKeyParts()
{
    keyParts_ = {soleAxisRect(), xAxis, xAxis ? xAxis->grid() : nullptr, xAxis2,
                 xAxis2 ? xAxis2->grid() : nullptr};
}

namespace {

// A layerable that draws nothing now: the selection rectangle while no
// one drags it.
bool idle(const QCPLayerable* layerable)
{
    const auto* selection = qobject_cast<const QCPSelectionRect*>(layerable);
    return selection && !selection->isActive();
}

} // namespace

// A value axis or its grid.
bool FramePlot::valueAxisPart(const QCPLayerable* layerable) const
{
    for (const QCPAxis* axis : {yAxis, yAxis2})
        if (axis && (layerable == axis || layerable == axis->grid()))
            return true;
    return false;
}

// Whether what is drawn over the key parts is only the value axes (labels
// outside the plotting area) and their grids (no sub-grid): each draws in a
// place known beforehand, its side of the plotting area or its rows.
bool FramePlot::restIsValueAxes() const
{
    for (const QCPAxis* axis : {yAxis, yAxis2}) {
        if (!axis || !axis->realVisibility())
            continue;
        if ((axis->tickLabels() && axis->tickLabelSide() == QCPAxis::lsInside) ||
            (axis->grid()->realVisibility() && axis->grid()->subGridVisible()))
            return false;
    }
    const QCPLayer* curves = layer(curvesLayerName());
    for (const QCPLayer* l : mLayers) {
        if (l == curves)
            continue;
        for (const QCPLayerable* child : l->children())
            if (child->realVisibility() && !keyBound(child) && !valueAxisPart(child) &&
                !idle(child))
                return false;
    }
    return true;
}

// Notes the rows the value grids drew their lines on (and around them, as
// far as their pens reach).
void FramePlot::noteValueGridRows()
{
    valueGridRows_.clear();
    for (const QCPAxis* axis : {yAxis, yAxis2}) {
        if (!axis || !axis->grid()->realVisibility())
            continue;
        const QCPGrid* grid = axis->grid();
        const qreal pen = std::max({grid->pen().widthF(), grid->zeroLinePen().widthF(), 1.0});
        const int spread = int(std::ceil(pen));
        for (const double tick : axis->tickVector()) {
            const double y = axis->coordToPixel(tick);
            if (!std::isfinite(y) || y < -spread || y > height() + spread)
                continue;
            for (int row = int(std::floor(y)) - spread; row <= int(std::ceil(y)) + spread; ++row)
                valueGridRows_.push_back(row);
        }
    }
}

// Draws what lies under the curves besides the key parts when that is the
// value grids alone and each can copy its one row to its lines' rows
// (no zero line, no antialiasing); false, drawing nothing, otherwise.
bool FramePlot::stampValueGrids()
{
    const QCPLayer* curves = layer(curvesLayerName());
    const int curvesIndex = curves ? curves->index() : int(mLayers.size());
    const bool smooth = mAntialiasedElements.testFlag(QCP::aeGrid);
    const bool rough = mNotAntialiasedElements.testFlag(QCP::aeGrid);
    std::array<QCPAxis*, 2> stamped = {};
    std::size_t count = 0;
    for (const QCPLayer* l : mLayers) {
        if (l->index() >= curvesIndex)
            continue;
        for (QCPLayerable* child : l->children()) {
            if (!child->realVisibility() || keyBound(child) || idle(child))
                continue;
            const int which = yAxis && child == yAxis->grid()     ? 0
                              : yAxis2 && child == yAxis2->grid() ? 1
                                                                  : -1;
            if (which < 0 || count == stamped.size())
                return false;
            QCPAxis* axis = which == 0 ? yAxis : yAxis2;
            const QCPGrid* grid = axis->grid();
            const QCPRange range = axis->range();
            const bool zeroLine =
                grid->zeroLinePen().style() != Qt::NoPen && range.lower < 0 && range.upper > 0;
            const bool antialiased = !rough && (smooth || grid->antialiased());
            const QRect area = axis->axisRect()->rect();
            if (zeroLine || antialiased ||
                !valueGridLines_[std::size_t(which)].prepare(
                    grid->pen(), area.left(), area.right(), LayerableDrawing::clipOf(grid), under_))
                return false;
            stamped[count++] = axis;
        }
    }
    // The rows stamped are the only ones the grids changed.
    valueGridRows_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        GridRow& line = valueGridLines_[stamped[i] == yAxis ? 0 : 1];
        for (const double tick : stamped[i]->tickVector()) {
            const double y = stamped[i]->coordToPixel(tick);
            if (!std::isfinite(y) || std::abs(y) > 1e6)
                continue;
            const int row = line.stamp(QPointF(0, y).toPoint().y(), under_);
            if (row >= 0)
                valueGridRows_.push_back(row);
        }
    }
    return true;
}

namespace {

// An axis's sub-ticks, which QCustomPlot keeps to itself.
struct AxisTicks : QCPAxis {
    static const QVector<double>& subTicks(const QCPAxis* axis)
    {
        return axis->*&AxisTicks::mSubTickVector;
    }
};

} // namespace

// Draws the value axes over the kept key parts. The left value axis's
// ticks and sub-ticks are short lines of one pen at the same columns: when
// they may be copied (no antialiasing, no line endings that are drawn after
// them), the axis is drawn without them and each tick's row is copied in,
// the ticks first, then the sub-ticks, as the axis draws them.
void FramePlot::drawValueAxesOver(QCPPainter& painter)
{
    QCPAxis* axis = yAxis;
    const bool smooth = mAntialiasedElements.testFlag(QCP::aeAxes);
    const bool rough = mNotAntialiasedElements.testFlag(QCP::aeAxes);
    const bool copied =
        axis && axis->realVisibility() && axis->axisType() == QCPAxis::atLeft && axis->ticks() &&
        !axis->tickVector().isEmpty() && !(!rough && (smooth || axis->antialiased())) &&
        axis->lowerEnding().style() == QCPLineEnding::esNone &&
        axis->upperEnding().style() == QCPLineEnding::esNone && axis->tickLabelPadding() > 0;
    if (!copied) {
        drawPass(painter, Pass::Over, Part::Rest);
        return;
    }
    const QRect area = soleAxisRect()->rect();
    const int origin = area.left() - axis->offset();
    const QRect clip = LayerableDrawing::clipOf(axis);
    const QPen tickPen = axis->tickPen();
    const QPen subTickPen = axis->subTickPen();
    const bool subTicks = axis->subTicks() && !AxisTicks::subTicks(axis).isEmpty();
    if (!tickLines_[0].prepare(tickPen, origin - axis->tickLengthOut(),
                               origin + axis->tickLengthIn(), clip, over_) ||
        (subTicks && !tickLines_[1].prepare(subTickPen, origin - axis->subTickLengthOut(),
                                            origin + axis->subTickLengthIn(), clip, over_))) {
        drawPass(painter, Pass::Over, Part::Rest);
        return;
    }
    axis->setTickPen(Qt::NoPen);
    axis->setSubTickPen(Qt::NoPen);
    drawPass(painter, Pass::Over, Part::Rest);
    axis->setTickPen(tickPen);
    axis->setSubTickPen(subTickPen);
    painter.end();
    for (const double tick : axis->tickVector()) {
        const double y = axis->coordToPixel(tick);
        if (std::isfinite(y) && std::abs(y) < 1e6)
            tickLines_[0].stamp(QPointF(0, y).toPoint().y(), over_);
    }
    if (subTicks)
        for (const double tick : AxisTicks::subTicks(axis)) {
            const double y = axis->coordToPixel(tick);
            if (std::isfinite(y) && std::abs(y) < 1e6)
                tickLines_[1].stamp(QPointF(0, y).toPoint().y(), over_);
        }
}

// Puts the kept key parts back where the value axes and their grids drew:
// the grids' rows in the picture under the curves, the axes' sides of the
// plotting area (line, ticks, labels) in the picture over them.
void FramePlot::eraseValueParts()
{
    const qreal ratio = under_.devicePixelRatio();
    auto restore = [ratio](const QImage& from, QImage& to, const QRect& part) {
        const QRect pixels =
            QRect(int(part.x() * ratio), int(part.y() * ratio),
                  int(std::ceil(part.width() * ratio)), int(std::ceil(part.height() * ratio))) &
            from.rect();
        if (pixels.isEmpty())
            return;
        // The lines' start once: a line looked up each time would check
        // whether the picture is shared, line by line.
        const int depth = from.depth() / 8;
        const qsizetype toLine = to.bytesPerLine();
        const qsizetype fromLine = from.bytesPerLine();
        uchar* toRow = to.bits() + pixels.top() * toLine + pixels.left() * depth;
        const uchar* fromRow = from.constBits() + pixels.top() * fromLine + pixels.left() * depth;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y, toRow += toLine, fromRow += fromLine)
            std::memcpy(toRow, fromRow, std::size_t(pixels.width() * depth));
    };
    const QRect area = soleAxisRect()->rect();
    for (const int row : valueGridRows_)
        restore(keyUnder_, under_,
                QRect(area.left() - kOverEdgeSpare, row, area.width() + 2 * kOverEdgeSpare, 1));
    for (const QCPAxis* axis : {yAxis, yAxis2})
        if (axis)
            restore(keyOver_, over_, valueAxisSide(axis));
}

// A value axis's side of the plot, from its inward ticks to the edge: all
// it draws (line, ticks, labels, name).
QRect FramePlot::valueAxisSide(const QCPAxis* axis) const
{
    const QRect area = soleAxisRect()->rect();
    const int inward = std::max(axis->tickLengthIn(), axis->subTickLengthIn()) +
                       int(std::ceil(std::max({axis->basePen().widthF(), axis->tickPen().widthF(),
                                               axis->subTickPen().widthF(), 1.0}))) +
                       kOverEdgeSpare;
    return axis->axisType() == QCPAxis::atLeft
               ? QRect(QPoint(0, 0), QPoint(area.left() + inward, height() - 1))
               : QRect(QPoint(area.right() - inward, 0), QPoint(width() - 1, height() - 1));
}

// Whether, in each layer under and over the curves, every shown key-bound
// layerable is drawn before every other shown one: only then can the key
// parts be kept as the start of a picture and the rest drawn over them.
bool FramePlot::keyPartsDrawnFirst() const
{
    const QCPLayer* curves = layer(curvesLayerName());
    const int curvesIndex = curves ? curves->index() : int(mLayers.size());
    bool restSeen = false;
    for (int pass = 0; pass < 2; ++pass) {
        restSeen = false;
        for (const QCPLayer* l : mLayers) {
            if ((pass == 0) != (l->index() < curvesIndex) || l->index() == curvesIndex)
                continue;
            for (const QCPLayerable* child : l->children()) {
                if (!child->realVisibility())
                    continue;
                if (!keyBound(child))
                    restSeen = true;
                else if (restSeen)
                    return false;
            }
        }
    }
    return true;
}

// Draws the layers of one pass: those under the curves' layer, the curves'
// layer, or those over it; of the still passes all layerables, only the key
// axis's parts, or only the rest.
void FramePlot::drawPass(QCPPainter& painter, Pass pass, Part part)
{
    const QCPLayer* curves = layer(curvesLayerName());
    const int curvesIndex = curves ? curves->index() : int(mLayers.size());
    for (int i = 0; i < mLayers.size(); ++i) {
        QCPLayer* l = mLayers.at(i);
        const int index = l->index();
        const bool inPass = pass == Pass::Under    ? index < curvesIndex
                            : pass == Pass::Curves ? index == curvesIndex
                                                   : index > curvesIndex;
        if (!inPass)
            continue;
        if (part == Part::All) {
            LayerDrawing::drawOnto(l, &painter);
            continue;
        }
        for (QCPLayerable* child : l->children())
            if (child->realVisibility() && keyBound(child) == (part == Part::KeyBound))
                LayerableDrawing::drawOnto(child, &painter, LayerableDrawing::clipOf(child));
    }
}

namespace {

// A curve, rectangle, cursor or straight line: each sets the pen, brush and
// antialiasing it draws with and leaves the rest of the painter as it was.
bool setsItsOwnPainter(const QCPLayerable* layerable)
{
    return qobject_cast<const QCPGraph*>(layerable) ||
           qobject_cast<const QCPItemRect*>(layerable) ||
           qobject_cast<const QCPItemTracer*>(layerable) ||
           qobject_cast<const QCPItemStraightLine*>(layerable);
}

} // namespace

// Draws the curves' layer as the layer draws itself, but sets the clip only
// when it changes and saves and restores the painter only around what may
// leave it changed: the layer's own way cost a tenth of drawing the curves.
void FramePlot::drawCurves(QCPPainter& painter, const QRect& part,
                           const std::vector<ItemChanges::Reach>& reaches)
{
    QCPLayer* curves = layer(curvesLayerName());
    if (!curves)
        return;
    const bool whole = part == rect();
    const QList<QCPLayerable*>& children = curves->children();
    const bool reachesKnown = !whole && std::size_t(children.size()) == reaches.size();
    painter.save();
    QRect clip;
    bool clipped = false;
    for (qsizetype i = 0; i < children.size(); ++i) {
        QCPLayerable* child = children[i];
        if (!child->realVisibility())
            continue;
        if (reachesKnown && !reaches[std::size_t(i)].anywhere &&
            !reaches[std::size_t(i)].box.intersects(part))
            continue;
        const QRect own =
            whole ? LayerableDrawing::clipOf(child) : LayerableDrawing::clipOf(child) & part;
        if (!setsItsOwnPainter(child)) {
            LayerableDrawing::drawOnto(child, &painter, own);
            continue;
        }
        if (!clipped || own != clip) {
            painter.setClipRect(own);
            clip = own;
            clipped = true;
        }
        LayerableDrawing::drawAsItIs(child, &painter);
    }
    painter.restore();
}

// Where the curves' layer may draw: its items and curves keep inside the
// plotting area (one pixel up, as QCustomPlot clips them).
QRect FramePlot::curvesArea() const
{
    const QCPAxisRect* area = soleAxisRect();
    if (!area)
        return rect();
    return area->rect().adjusted(-kOverEdgeSpare, -kOverEdgeSpare, kOverEdgeSpare, kOverEdgeSpare) &
           rect();
}

// The part of the plotting area where the picture over the curves is empty:
// the axes draw only their inward ticks and their line there. Empty when
// the axes put tick labels inside or a legend is shown.
QRect FramePlot::clearOfOverPicture() const
{
    const QCPAxisRect* area = soleAxisRect();
    if (!area || (legend && legend->visible()))
        return {};
    int edge = 0;
    for (const QCPAxis* axis : framingAxes()) {
        if (!axis || !axis->visible())
            continue;
        if (axis->tickLabels() && axis->tickLabelSide() == QCPAxis::lsInside)
            return {};
        const qreal pen = std::max(
            {axis->basePen().widthF(), axis->tickPen().widthF(), axis->subTickPen().widthF(), 1.0});
        edge = std::max(edge, std::max(axis->tickLengthIn(), axis->subTickLengthIn()) +
                                  int(std::ceil(pen)));
    }
    edge += kOverEdgeSpare;
    return area->rect().adjusted(edge, edge, -edge, -edge);
}

namespace {

// The smallest box around the pixels of `part` that are not wholly
// transparent (all four bytes zero in a premultiplied picture, which
// drawing over something leaves as it was); empty when there are none.
QRect heldPixels(const QImage& image, const QRect& part)
{
    const QRect area = part & image.rect();
    int top = -1;
    int bottom = -1;
    int left = area.right() + 1;
    int right = area.left() - 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        // Most rows hold nothing: one pass without a branch tells.
        quint32 any = 0;
        for (int x = area.left(); x <= area.right(); ++x)
            any |= line[x];
        if (any == 0)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        int x = area.left();
        while (x < left && line[x] == 0)
            ++x;
        left = std::min(left, x);
        int end = area.right();
        while (end > right && line[end] == 0)
            --end;
        right = std::max(right, end);
    }
    if (top < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Above, below, left and right of the clear part.
std::array<QRect, 4> partsAround(const QRect& all, const QRect& clear)
{
    return {
        QRect(QPoint(all.left(), all.top()), QPoint(all.right(), clear.top() - 1)),
        QRect(QPoint(all.left(), clear.bottom() + 1), QPoint(all.right(), all.bottom())),
        QRect(QPoint(all.left(), clear.top()), QPoint(clear.left() - 1, clear.bottom())),
        QRect(QPoint(clear.right() + 1, clear.top()), QPoint(all.right(), clear.bottom())),
    };
}

void narrowToHeld(const QImage& image, std::array<QRect, 4>& parts)
{
    for (QRect& part : parts)
        part = part.isEmpty() ? QRect() : heldPixels(image, part);
}

} // namespace

// The parts of the picture over the curves around the clear part, each
// narrowed to what it holds where the picture has one pixel a point
// (otherwise whole). When the picture is the kept key parts with the value
// axes drawn over them, the key parts' boxes (found once) grow by the
// value axes' sides rather than the picture being looked through again.
void FramePlot::findOverParts(const QRect& clear)
{
    const QRect all = rect();
    overParts_ = partsAround(all, clear);
    overPartsClear_ = clear;
    overPartsKnown_ = true;
    if (over_.devicePixelRatio() != 1.0 || over_.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    if (!keyPartsKept_ || !composedOfAxes_) {
        narrowToHeld(over_, overParts_);
        return;
    }
    if (!keyOverPartsKnown_ || keyOverPartsClear_ != clear) {
        keyOverParts_ = partsAround(all, clear);
        narrowToHeld(keyOver_, keyOverParts_);
        keyOverPartsClear_ = clear;
        keyOverPartsKnown_ = true;
    }
    for (std::size_t i = 0; i < overParts_.size(); ++i) {
        QRect held = keyOverParts_[i];
        for (const QCPAxis* axis : {yAxis, yAxis2})
            if (axis && axis->realVisibility())
                held |= overParts_[i] & valueAxisSide(axis);
        overParts_[i] = held;
    }
}

void FramePlot::layOverPicture(QCPPainter& painter, const QRect& within)
{
    const QRect clear = clearOfOverPicture();
    if (clear.isEmpty()) {
        if (within == rect())
            painter.drawImage(QPointF(0, 0), over_);
        else
            painter.drawImage(within, over_, within);
        return;
    }
    if (!overPartsKnown_ || clear != overPartsClear_)
        findOverParts(clear);
    const qreal ratio = over_.devicePixelRatio();
    for (const QRect& held : overParts_) {
        const QRect part = held & within;
        if (part.isEmpty())
            continue;
        const QRectF source(part.x() * ratio, part.y() * ratio, part.width() * ratio,
                            part.height() * ratio);
        painter.drawImage(QRectF(part), over_, source);
    }
}

} // namespace karvo::platform

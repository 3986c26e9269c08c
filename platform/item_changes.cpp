#include "platform/item_changes.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace karvo::platform {
namespace {

using Shape = ItemChanges::Look::Shape;

template <class Item>
QPen shownPen(const Item* item)
{
    return item->selected() ? item->selectedPen() : item->pen();
}

template <class Item>
QBrush shownBrush(const Item* item)
{
    return item->selected() ? item->selectedBrush() : item->brush();
}

// Where an item may draw: its axis rectangle, or the whole plot.
QRect clipOf(const QCPAbstractItem* item)
{
    if (item->clipToAxisRect() && item->clipAxisRect())
        return item->clipAxisRect()->rect();
    return item->parentPlot()->viewport();
}

ItemChanges::Look lookOf(QCPLayerable* child)
{
    ItemChanges::Look look;
    look.item = child;
    // A layout (the plot's own lies on the curves' layer) draws nothing
    // itself; a legend is a layout that does.
    const bool drawsNothing =
        qobject_cast<const QCPLayout*>(child) && !qobject_cast<const QCPLegend*>(child);
    if (!child->realVisibility() || drawsNothing) {
        look.shape = Shape::Hidden;
        return look;
    }
    // As the item itself decides before it draws: the plot's say first.
    const QCustomPlot* plot = child->parentPlot();
    look.antialiased = plot && plot->notAntialiasedElements().testFlag(QCP::aeItems) ? false
                       : plot && plot->antialiasedElements().testFlag(QCP::aeItems)
                           ? true
                           : child->antialiased();
    if (const auto* rect = qobject_cast<const QCPItemRect*>(child)) {
        look.shape = Shape::Box;
        look.place =
            QRectF(rect->topLeft->pixelPosition(), rect->bottomRight->pixelPosition()).normalized();
        look.pen = shownPen(rect);
        look.brush = shownBrush(rect);
        look.clip = clipOf(rect);
    } else if (const auto* mark = qobject_cast<const QCPItemTracer*>(child)) {
        // A cursor mark on a curve finds its place only while it is drawn;
        // a crosshair spans the whole area.
        const auto style = mark->style();
        if (mark->graph() ||
            !(style == QCPItemTracer::tsNone || style == QCPItemTracer::tsPlus ||
              style == QCPItemTracer::tsCircle || style == QCPItemTracer::tsSquare))
            return look;
        const QPointF centre = mark->position->pixelPosition();
        const double half = mark->size() / 2.0;
        look.shape = Shape::Mark;
        look.place = QRectF(centre.x() - half, centre.y() - half, 2 * half, 2 * half);
        look.markStyle = int(style);
        look.pen = shownPen(mark);
        look.brush = shownBrush(mark);
        look.clip = clipOf(mark);
    } else if (const auto* line = qobject_cast<const QCPItemStraightLine*>(child)) {
        const QPointF a = line->point1->pixelPosition();
        const QPointF b = line->point2->pixelPosition();
        if (a.x() == b.x() && a.y() != b.y()) {
            look.shape = Shape::Upright;
            look.place = QRectF(a.x(), 0, 0, 0);
        } else if (a.y() == b.y() && a.x() != b.x()) {
            look.shape = Shape::Level;
            look.place = QRectF(0, a.y(), 0, 0);
        } else {
            return look;
        }
        look.pen = shownPen(line);
        look.clip = clipOf(line);
    }
    // A place far off the screen or not a number (an item at a coordinate
    // an axis cannot map) is not bounded here.
    const double far = 1e6;
    const QRectF& p = look.place;
    for (const double v : {p.left(), p.top(), p.right(), p.bottom()})
        if (!(std::abs(v) < far))
            look.shape = Shape::Unknown;
    return look;
}

// How far beyond its place an item's pen (and its smoothing) may reach.
int penReach(const ItemChanges::Look& look)
{
    return int(std::ceil(std::max(look.pen.widthF(), 1.0))) + (look.antialiased ? 2 : 1);
}

// All pixels an item may paint. A straight line runs across its clip (one
// pixel up, as the layer clips it, and as far as its pen reaches beyond).
QRect boundOf(const ItemChanges::Look& look)
{
    const int reach = penReach(look);
    const QRect across = look.clip.adjusted(-reach, -reach - 1, reach, reach);
    switch (look.shape) {
    case Shape::Box:
    case Shape::Mark: return look.place.adjusted(-reach, -reach, reach, reach).toAlignedRect();
    case Shape::Upright: {
        const int x = int(std::floor(look.place.left()));
        return QRect(QPoint(x - reach, across.top()), QPoint(x + reach + 1, across.bottom()));
    }
    case Shape::Level: {
        const int y = int(std::floor(look.place.top()));
        return QRect(QPoint(across.left(), y - reach), QPoint(across.right(), y + reach + 1));
    }
    default: return {};
    }
}

// A rectangle of one solid pen no wider than a pixel over one solid fill
// (or none of either), drawn without smoothing: moving one of its ends
// changes only the pixels around that end.
bool plainBox(const ItemChanges::Look& look)
{
    const Qt::PenStyle pen = look.pen.style();
    const Qt::BrushStyle brush = look.brush.style();
    return look.shape == Shape::Box && !look.antialiased &&
           (pen == Qt::NoPen || (pen == Qt::SolidLine && look.pen.widthF() <= 1.0)) &&
           (brush == Qt::NoBrush || brush == Qt::SolidPattern);
}

// The pixels a rectangle's moved ends touched, when it kept its look and
// two of its sides; otherwise both its places whole.
void addMovedEnds(const ItemChanges::Look& was, const ItemChanges::Look& is,
                  std::vector<QRect>& touched)
{
    const QRect after = boundOf(is);
    const int reach = penReach(is);
    const QRectF a = was.place;
    const QRectF b = is.place;
    auto around = [&](double from, double to, bool columns) {
        if (from == to)
            return;
        const int low = int(std::floor(std::min(from, to))) - reach;
        const int high = int(std::ceil(std::max(from, to))) + reach;
        touched.push_back(columns ? QRect(QPoint(low, after.top()), QPoint(high, after.bottom()))
                                  : QRect(QPoint(after.left(), low), QPoint(after.right(), high)));
    };
    if (a.top() == b.top() && a.bottom() == b.bottom()) {
        around(a.left(), b.left(), true);
        around(a.right(), b.right(), true);
    } else if (a.left() == b.left() && a.right() == b.right()) {
        around(a.top(), b.top(), false);
        around(a.bottom(), b.bottom(), false);
    } else {
        touched.push_back(boundOf(was));
        touched.push_back(after);
    }
}

// Adds what changed between two looks of one item; false when that cannot
// be told.
bool addChange(const ItemChanges::Look& was, const ItemChanges::Look& is,
               std::vector<QRect>& touched)
{
    if (was == is)
        return true;
    if (was.shape == Shape::Unknown || is.shape == Shape::Unknown)
        return false;
    if (plainBox(was) && plainBox(is) && was.pen == is.pen && was.brush == is.brush &&
        was.clip == is.clip) {
        addMovedEnds(was, is, touched);
    } else {
        touched.push_back(boundOf(was));
        touched.push_back(boundOf(is));
    }
    return true;
}

// The columns of `whole` the touched boxes lie in, merged where they
// overlap or nearly meet: a few plain rectangles paint for less than many
// or one of many parts.
QRegion columnsOf(std::vector<QRect>& touched, const QRect& whole)
{
    constexpr int kNearlyMeet = 4;
    std::vector<QRect> columns;
    for (const QRect& box : touched)
        if (!box.isEmpty() && box.intersects(whole))
            columns.push_back(QRect(QPoint(std::max(box.left(), whole.left()), whole.top()),
                                    QPoint(std::min(box.right(), whole.right()), whole.bottom())));
    std::sort(columns.begin(), columns.end(),
              [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    std::vector<QRect> merged;
    for (const QRect& column : columns) {
        if (!merged.empty() && column.left() <= merged.back().right() + kNearlyMeet)
            merged.back().setRight(std::max(merged.back().right(), column.right()));
        else
            merged.push_back(column);
    }
    QRegion region;
    if (!merged.empty())
        region.setRects(merged.data(), int(merged.size()));
    return region;
}

} // namespace

bool ItemChanges::Look::operator==(const Look& other) const
{
    // What cannot be bounded may have changed in any way.
    if (item != other.item || shape != other.shape || shape == Shape::Unknown)
        return false;
    if (shape == Shape::Hidden)
        return true;
    return place == other.place && markStyle == other.markStyle && pen == other.pen &&
           brush == other.brush && clip == other.clip && antialiased == other.antialiased;
}

QRegion ItemChanges::note(const QCPLayer* layer, const QRect& whole)
{
    next_.clear();
    if (layer)
        for (QCPLayerable* child : layer->children())
            next_.push_back(lookOf(child));
    const QCustomPlot* plot = layer ? layer->parentPlot() : nullptr;
    const QCP::AntialiasedElements antialiased =
        plot ? plot->antialiasedElements() : QCP::AntialiasedElements();
    const QCP::AntialiasedElements notAntialiased =
        plot ? plot->notAntialiasedElements() : QCP::AntialiasedElements();

    bool told = known_ && next_.size() == looks_.size() && antialiased == antialiased_ &&
                notAntialiased == notAntialiased_;
    touched_.clear();
    for (std::size_t i = 0; told && i < next_.size(); ++i)
        told = next_[i].item == looks_[i].item && addChange(looks_[i], next_[i], touched_);
    looks_.swap(next_);
    antialiased_ = antialiased;
    notAntialiased_ = notAntialiased;
    known_ = true;
    return told ? columnsOf(touched_, whole) : QRegion(whole);
}

ItemChanges::Reach ItemChanges::reachOf(QCPLayerable* child)
{
    const Look look = lookOf(child);
    Reach reach;
    reach.anywhere = look.shape == Look::Shape::Unknown;
    if (!reach.anywhere)
        reach.box = boundOf(look);
    return reach;
}

} // namespace karvo::platform

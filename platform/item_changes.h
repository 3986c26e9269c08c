// Where the items of a graph's curves layer changed since they were last
// looked at, and where each may paint.
//
// The bar graph moves an edge bar's end, a cursor or the tolerance band by
// a few pixels a frame and leaves the rest as it was. Painting the whole
// plotting area for that fills the wide edge bars again on every frame.
// This notes, item by item, what each rectangle, cursor mark and upright
// or level straight line looks like and where it lies in pixels, and tells
// the columns whose pixels a change can have touched: around a rectangle's
// moved end, the old and the new place of a moved cursor. Any item it
// cannot bound (a curve, a text, a cursor on a curve), items added or
// removed, or a changed drawing order make it answer the whole area.
#pragma once

#include <qcustomplot.h>

#include <QBrush>
#include <QPen>
#include <QRectF>
#include <QRegion>

#include <vector>

namespace karvo::platform {

class ItemChanges {
public:
    // Notes how the layer's items look now; returns the columns of `whole`
    // (each as high as `whole`, apart from each other, left to right) whose
    // pixels may differ from what the items as last noted painted: empty
    // when nothing changed, `whole` the first time.
    QRegion note(const QCPLayer* layer, const QRect& whole);
    // The next note() answers the whole area.
    void forget() { known_ = false; }

    // Where an item may paint now: nowhere (an empty box), within `box`,
    // or anywhere.
    struct Reach {
        bool anywhere = true;
        QRect box;
    };
    static Reach reachOf(QCPLayerable* child);

    // How one item looks, as far as its pixels go.
    struct Look {
        enum class Shape { Hidden, Box, Mark, Upright, Level, Unknown };
        const QCPLayerable* item = nullptr;
        Shape shape = Shape::Unknown;
        // A rectangle's or a mark's extent; a line's place in left() or top().
        QRectF place;
        int markStyle = 0;
        QPen pen;
        QBrush brush;
        QRect clip;
        bool antialiased = false;
        bool operator==(const Look& other) const;
    };

private:
    std::vector<Look> looks_;
    std::vector<Look> next_;
    std::vector<QRect> touched_;
    QCP::AntialiasedElements antialiased_;
    QCP::AntialiasedElements notAntialiased_;
    bool known_ = false;
};

} // namespace karvo::platform

// One horizontal grid line, drawn once and copied to every row it is
// drawn on.
//
// A grid's horizontal lines all span the same columns with the same pen, so
// a line drawn without antialiasing paints the same pixels in its row
// wherever that row lies. The row is drawn once (per pen, columns, clip and
// picture) and copied onto each line's row: a dotted line drawn by the
// painter costs as much as a few thousand such copies.
#pragma once

#include <QImage>
#include <QPen>
#include <QRect>

#include <cstdint>
#include <vector>

namespace karvo::platform {

class GridRow {
public:
    // Draws the row of a line from column `left` to `right` with `pen`, as
    // the painter draws it into `picture` clipped to `clip`, unless that is
    // the row already kept. False when such a line cannot be copied: a pen
    // that is not opaque, paints more than one row, or a pattern that
    // depends on where the line lies.
    bool prepare(const QPen& pen, int left, int right, const QRect& clip, const QImage& picture);
    // Puts the kept row's pixels on the row of a line drawn at `y` (in
    // whole pixels, as the line's ends are rounded), within the clip.
    // Returns that row, or -1 when it lies outside the clip or picture.
    int stamp(int y, QImage& picture) const;

private:
    bool draw(const QImage& picture);

    QPen pen_;
    int left_ = 0;
    int right_ = -1;
    QRect clip_;
    int width_ = 0;
    QImage::Format format_ = QImage::Format_Invalid;
    bool usable_ = false;
    // The painted row lies this far below the line's y.
    int rowOffset_ = 0;
    std::vector<std::uint32_t> pixels_;
    // The first and last painted column.
    int firstPainted_ = 0;
    int lastPainted_ = -1;
};

} // namespace karvo::platform

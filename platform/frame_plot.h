// A QCustomPlot that keeps what stands still and draws only what moves.
//
// A graph on a measurement panel changes its curves, rectangles and cursors
// with every frame (all on the "main" layer), while background, grid, axes
// and tick labels change only with an axis range, the size or the look.
// This plot keeps the still parts as two pictures: what lies under the
// curves (background and grid, opaque) and what lies over them (axes, tick
// labels). A paint copies the picture under, draws the curves straight onto
// the widget and lays the picture over only where it has something (the
// margins and the inward ticks along the plotting area's edges, each part
// narrowed to the box of its pixels that are not transparent, found when the
// picture is drawn). That is the
// same picture QCustomPlot draws, layer for layer, without clearing and
// blending three widget-sized buffers on every paint.
//
// A change of curves repaints only the plotting area; a moved rectangle
// end or cursor only the pixels around its old and new place
// (item_changes.h), and nothing changed nothing. The pictures are drawn
// again at the next paint after refreshEverything(), a new size, or a change
// of any axis range. What belongs to the key axis (the plotting area's
// background, the key axis and its grid) is kept apart as well, so that a
// graph whose value axis follows the value (the zoomed strip chart) draws
// only its value axis and grid again while its layout stays (QCustomPlot's
// layout runs only when a value axis's margin changed). A value grid
// without antialiasing draws its line once and copies that row to each of
// its lines' rows (grid_row.h); so do the left value axis's ticks and
// sub-ticks when the value axis alone is drawn again. The curves' layer is
// drawn with its clip set once rather than the painter saved and restored
// around every curve.
#pragma once

#include "platform/grid_row.h"
#include "platform/item_changes.h"

#include <qcustomplot.h>

#include <array>
#include <vector>

#include <QImage>

namespace karvo::platform {

class FramePlot : public QCustomPlot {
public:
    explicit FramePlot(QWidget* parent = nullptr);

    // The curves, rectangles or cursors changed.
    void refreshContents();
    // The axes, grid, labels or colours may have changed too.
    void refreshEverything();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Pass { Under, Curves, Over };
    // Which of a pass's layerables to draw.
    enum class Part { All, KeyBound, Rest };

    // The four axes around the plotting area, in the order of drawnRanges_.
    QCPAxisRect* soleAxisRect() const;
    std::array<const QCPAxis*, 4> framingAxes() const;
    bool stillPartsOutOfDate() const;
    void layOut();
    void drawStillParts();
    bool keyPartsOutOfDate() const;
    void drawKeyParts();
    bool keyBound(const QCPLayerable* layerable) const;
    void noteKeyParts();
    bool valueAxisPart(const QCPLayerable* layerable) const;
    bool restIsValueAxes() const;
    void eraseValueParts();
    QRect valueAxisSide(const QCPAxis* axis) const;
    void noteValueGridRows();
    bool stampValueGrids();
    void drawValueAxesOver(QCPPainter& painter);
    bool keyPartsDrawnFirst() const;
    void drawPass(QCPPainter& painter, Pass pass, Part part = Part::All);
    void drawCurves(QCPPainter& painter, const QRect& part,
                    const std::vector<ItemChanges::Reach>& reaches);
    QRect curvesArea() const;
    QRect clearOfOverPicture() const;
    void findOverParts(const QRect& clear);
    void layOverPicture(QCPPainter& painter, const QRect& within);

    QImage under_;
    QImage over_;
    // What belongs to the key axis alone: the start of each picture.
    QImage keyUnder_;
    QImage keyOver_;
    bool keyPartsKept_ = false;
    // The plotting area, the key axes and their grids, as of the last layout.
    std::array<const QCPLayerable*, 5> keyParts_ = {};
    // The pictures hold the kept key parts and, over them, the value axes
    // and their grids alone; the rows of those grid lines.
    bool composedOfAxes_ = false;
    std::vector<int> valueGridRows_;
    // The row of each value grid's lines (left and right value axis).
    std::array<GridRow, 2> valueGridLines_;
    // The row of the left value axis's ticks and of its sub-ticks.
    std::array<GridRow, 2> tickLines_;
    QRect keyLayout_;
    std::array<QCPRange, 2> keyRanges_;
    bool stale_ = true;
    // The value axes' margins as of QCustomPlot's last layout.
    std::array<int, 2> valueMargins_ = {};
    // The four parts of the picture over the curves around its clear part,
    // each narrowed to what it holds (empty when nothing), for the picture
    // and the clear part they were found for.
    std::array<QRect, 4> overParts_;
    QRect overPartsClear_;
    bool overPartsKnown_ = false;
    // The same for the kept key parts' picture over the curves; the picture
    // made of them and the value axes holds what they hold and whatever
    // lies on the value axes' sides.
    std::array<QRect, 4> keyOverParts_;
    QRect keyOverPartsClear_;
    bool keyOverPartsKnown_ = false;
    // The ranges of the framing axes the pictures show.
    std::array<QCPRange, 4> drawnRanges_;
    // What the curves' layer's items looked like at the last refresh.
    ItemChanges itemChanges_;
    // Where each of the curves' layer's items may paint, for a paint in parts.
    std::vector<ItemChanges::Reach> reaches_;
};

} // namespace karvo::platform

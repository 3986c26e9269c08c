// A QCustomPlot that keeps what stands still and draws only what moves.
//
// A graph on a measurement panel changes its curves, rectangles and cursors
// with every frame (all on the "main" layer), while background, grid, axes
// and tick labels change only with an axis range, the size or the look.
// This plot keeps the still parts as two pictures: what lies under the
// curves (background and grid, opaque) and what lies over them (axes, tick
// labels). A paint copies the picture under, draws the curves straight onto
// the widget and lays the picture over only where it has something (the
// margins and the inward ticks along the plotting area's edges). That is the
// same picture QCustomPlot draws, layer for layer, without clearing and
// blending three widget-sized buffers on every paint.
//
// A change of curves repaints only the plotting area. The pictures are drawn
// again at the next paint after refreshEverything(), a new size, or a change
// of any axis range.
#pragma once

#include <qcustomplot.h>

#include <array>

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

    // The four axes around the plotting area, in the order of drawnRanges_.
    std::array<const QCPAxis*, 4> framingAxes() const;
    bool stillPartsOutOfDate() const;
    void drawStillParts();
    void drawPass(QCPPainter& painter, Pass pass);
    QRect curvesArea() const;
    QRect clearOfOverPicture() const;
    void layOverPicture(QCPPainter& painter);

    QImage under_;
    QImage over_;
    bool stale_ = true;
    // The ranges of the framing axes the pictures show.
    std::array<QCPRange, 4> drawnRanges_;
};

} // namespace karvo::platform

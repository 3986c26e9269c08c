#include "platform/frame_plot.h"

#include <QPaintEvent>
#include <algorithm>
#include <cmath>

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

} // namespace

FramePlot::FramePlot(QWidget* parent) : QCustomPlot(parent)
{
    // Whoever replots the whole plot may have changed anything.
    connect(this, &QCustomPlot::afterReplot, this, [this] { stale_ = true; });
}

void FramePlot::refreshContents()
{
    if (stillPartsOutOfDate())
        update();
    else
        update(curvesArea());
}

void FramePlot::refreshEverything()
{
    stale_ = true;
    update();
}

void FramePlot::paintEvent(QPaintEvent*)
{
    if (stillPartsOutOfDate())
        drawStillParts();
    QCPPainter painter(this);
    if (!painter.isActive())
        return;
    painter.drawImage(QPointF(0, 0), under_);
    drawPass(painter, Pass::Curves);
    layOverPicture(painter);
}

void FramePlot::resizeEvent(QResizeEvent*)
{
    // QCustomPlot would replot into its own buffers here; the next paint
    // draws the pictures at the new size instead.
    setViewport(rect());
    stale_ = true;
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
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    const bool opaque =
        mBackgroundBrush.style() == Qt::SolidPattern && mBackgroundBrush.color().alpha() == 255;
    const QImage::Format underFormat =
        opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    if (under_.size() != pixels || under_.format() != underFormat)
        under_ = QImage(pixels, underFormat);
    if (over_.size() != pixels)
        over_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    under_.setDevicePixelRatio(ratio);
    over_.setDevicePixelRatio(ratio);

    if (opaque) {
        under_.fill(mBackgroundBrush.color());
    } else {
        under_.fill(Qt::transparent);
    }
    {
        QCPPainter painter(&under_);
        if (!opaque && mBackgroundBrush.style() != Qt::NoBrush)
            painter.fillRect(mViewport, mBackgroundBrush);
        drawPass(painter, Pass::Under);
    }
    over_.fill(Qt::transparent);
    {
        QCPPainter painter(&over_);
        drawPass(painter, Pass::Over);
    }

    const std::array<const QCPAxis*, 4> axes = framingAxes();
    for (std::size_t i = 0; i < axes.size(); ++i)
        drawnRanges_[i] = axes[i] ? axes[i]->range() : QCPRange();
    stale_ = false;
}

// Draws the layers of one pass: those under the curves' layer (after the
// layout and the background picture, as QCustomPlot draws them), the
// curves' layer, or those over it.
void FramePlot::drawPass(QCPPainter& painter, Pass pass)
{
    const QCPLayer* curves = layer(curvesLayerName());
    const int curvesIndex = curves ? curves->index() : int(mLayers.size());
    if (pass == Pass::Under) {
        QCustomPlot::updateLayout();
        drawBackground(&painter);
    }
    for (int i = 0; i < mLayers.size(); ++i) {
        QCPLayer* l = mLayers.at(i);
        const int index = l->index();
        const bool inPass = pass == Pass::Under    ? index < curvesIndex
                            : pass == Pass::Curves ? index == curvesIndex
                                                   : index > curvesIndex;
        if (inPass)
            LayerDrawing::drawOnto(l, &painter);
    }
}

// Where the curves' layer may draw: its items and curves keep inside the
// plotting area (one pixel up, as QCustomPlot clips them).
QRect FramePlot::curvesArea() const
{
    if (axisRectCount() != 1)
        return rect();
    return axisRect()->rect().adjusted(-kOverEdgeSpare, -kOverEdgeSpare, kOverEdgeSpare,
                                       kOverEdgeSpare) &
           rect();
}

// The part of the plotting area where the picture over the curves is empty:
// the axes draw only their inward ticks and their line there. Empty when
// the axes put tick labels inside or a legend is shown.
QRect FramePlot::clearOfOverPicture() const
{
    if (axisRectCount() != 1 || (legend && legend->visible()))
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
    return axisRect()->rect().adjusted(edge, edge, -edge, -edge);
}

void FramePlot::layOverPicture(QCPPainter& painter)
{
    const QRect all = rect();
    const QRect clear = clearOfOverPicture();
    if (clear.isEmpty()) {
        painter.drawImage(QPointF(0, 0), over_);
        return;
    }
    // Above, below, left and right of the clear part.
    const QRect parts[4] = {
        QRect(QPoint(all.left(), all.top()), QPoint(all.right(), clear.top() - 1)),
        QRect(QPoint(all.left(), clear.bottom() + 1), QPoint(all.right(), all.bottom())),
        QRect(QPoint(all.left(), clear.top()), QPoint(clear.left() - 1, clear.bottom())),
        QRect(QPoint(clear.right() + 1, clear.top()), QPoint(all.right(), clear.bottom())),
    };
    const qreal ratio = over_.devicePixelRatio();
    for (const QRect& part : parts) {
        if (part.isEmpty())
            continue;
        const QRectF source(part.x() * ratio, part.y() * ratio, part.width() * ratio,
                            part.height() * ratio);
        painter.drawImage(QRectF(part), over_, source);
    }
}

} // namespace karvo::platform

/*
 * Tries to paint a horizontal polyline as one rectangle a pixel high. The painter's state, its
 * transform and then the points are tested in turn, and a failed test returns false before
 * anything is painted, so the caller can still draw the line the ordinary way. Ends that pass
 * become whole device columns through 1/64 pixel arithmetic.
 */
#include "platform/level_line.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace karvo::platform {
namespace {

// Far enough inside the engine's 26.6 fixed-point range.
constexpr double kFarthest = 1 << 22;

// A coordinate in 1/64 pixel, truncated as the engine does.
int sixtyFourths(double v)
{
    // Callers check the range first: below kFarthest (2^22) the product stays under 2^28 and fits
    // an int.
    return int(v * 64.);
}

bool wholePixels(double v)
{
    return v == std::floor(v);
}

bool plainPainter(const QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return false;
    if (painter.testRenderHint(QPainter::Antialiasing) || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QPen& pen = painter.pen();
    return pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern &&
           pen.color().alpha() == 255 && (pen.widthF() == 0.0 || pen.widthF() == 1.0);
}

} // namespace

bool drawLevelLine(QPainter& painter, const QPointF* points, int count)
{
    if (!points || count < 2 || !plainPainter(painter))
        return false;
    const QTransform& toDevice = painter.deviceTransform();
    // An infinite offset equals its own floor and so passes wholePixels; the kFarthest bounds
    // reject it and keep the int casts below valid.
    if (toDevice.type() > QTransform::TxTranslate || !wholePixels(toDevice.dx()) ||
        !wholePixels(toDevice.dy()) || std::abs(toDevice.dx()) >= kFarthest ||
        std::abs(toDevice.dy()) >= kFarthest)
        return false;
    // The engine draws from the device's points and truncates them, so a
    // point left of or above the device's corner would round the other way.
    const double y = points[0].y() + toDevice.dy();
    const double firstX = points[0].x() + toDevice.dx();
    double previousX = firstX;
    for (int i = 0; i < count; ++i) {
        const double x = points[i].x() + toDevice.dx();
        // The comparisons are negated so that a NaN coordinate fails them too.
        if (points[i].y() != points[0].y() || !(x >= 0 && x < kFarthest) ||
            (i > 0 && !(x - previousX >= 1.0)))
            return false;
        previousX = x;
    }
    if (!(y >= 0 && y < kFarthest))
        return false;
    const int left = sixtyFourths(firstX);
    const int right = sixtyFourths(previousX);
    const bool flatEnds = painter.pen().capStyle() == Qt::FlatCap;
    // From 2.5 to 6.5 the ends are 160 and 416: a flat cap gives columns 3 to 6, another cap 2 to
    // 6.
    const int first = flatEnds ? (left + 32) >> 6 : left >> 6;
    const int last = flatEnds ? ((right + 32) >> 6) - 1 : right >> 6;
    // fillRect applies the painter's offset again, so it is subtracted there: with dx 10, device
    // column 12 is passed as 2.
    const int row = sixtyFourths(y) >> 6;
    if (last >= first)
        painter.fillRect(
            QRect(first - int(toDevice.dx()), row - int(toDevice.dy()), last - first + 1, 1),
            painter.pen().color());
    return true;
}

} // namespace karvo::platform

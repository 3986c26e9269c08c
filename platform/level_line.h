// A level line drawn as the one row of pixels it covers.
//
// The raster engine draws a thin line without antialiasing pixel by pixel,
// some forty instructions a pixel: a strip chart's limits and setpoint took
// a thirteenth of a live frame's instructions so. A level line covers one
// row from its first column to its last, which one rectangle fill paints at
// memory speed. The row and columns follow the engine's own rules for such
// a line: its points in 1/64 pixel, truncated; the row that holds that
// height; with a square or round cap (QPen's default) from the column of
// its left end to that of its right end, with a flat cap half a pixel in
// from each end.
#pragma once

#include <QPointF>

class QPainter;

namespace karvo::platform {

// Draws the polyline through `points` as QPainter::drawPolyline would with
// the painter's pen, when it is a level line those rules cover: its points
// at one height and, on the device, left to right at least a pixel apart;
// the painter drawing on a raster device without antialiasing, unscaled and
// moved by whole pixels alone, its opacity whole and its composition the
// usual one; the pen solid, opaque and one pixel wide (or cosmetic). False,
// having drawn nothing, for anything else.
bool drawLevelLine(QPainter& painter, const QPointF* points, int count);

} // namespace karvo::platform

#include "platform/grid_row.h"

#include <qcustomplot.h>

#include <cstring>

namespace karvo::platform {
namespace {

// Two lines drawn this far apart in a scratch picture of this height.
constexpr int kFirstLine = 2;
constexpr int kSecondLine = 6;
constexpr int kScratchHeight = 9;

bool opaqueFormat(QImage::Format format)
{
    // Formats whose opaque pixel is 0xffRRGGBB, whatever the pixel was.
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied ||
           format == QImage::Format_ARGB32;
}

} // namespace

bool GridRow::prepare(const QPen& pen, int left, int right, const QRect& clip,
                      const QImage& picture)
{
    if (pen == pen_ && left == left_ && right == right_ && clip == clip_ &&
        picture.width() == width_ && picture.format() == format_)
        return usable_;
    pen_ = pen;
    left_ = left;
    right_ = right;
    clip_ = clip;
    width_ = picture.width();
    format_ = picture.format();
    usable_ = draw(picture);
    return usable_;
}

// Draws two such lines into a scratch picture and keeps their row if both
// painted the very same pixels in one row each, all of them opaque and inside
// the clip's columns.
bool GridRow::draw(const QImage& picture)
{
    pixels_.clear();
    if (!opaqueFormat(picture.format()) || picture.devicePixelRatio() != 1.0 || width_ <= 0 ||
        right_ < left_)
        return false;
    QImage scratch(width_, kScratchHeight, QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    {
        QCPPainter painter(&scratch);
        painter.setAntialiasing(false);
        painter.setPen(pen_);
        painter.drawLine(QLineF(left_, kFirstLine, right_, kFirstLine));
        painter.drawLine(QLineF(left_, kSecondLine, right_, kSecondLine));
    }
    std::vector<int> painted;
    for (int y = 0; y < kScratchHeight; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(scratch.constScanLine(y));
        for (int x = 0; x < width_; ++x) {
            if (row[x] == 0)
                continue;
            if (qAlpha(row[x]) != 255 || x < clip_.left() || x > clip_.right())
                return false;
            if (painted.empty() || painted.back() != y)
                painted.push_back(y);
        }
    }
    if (painted.size() != 2 || painted[0] - kFirstLine != painted[1] - kSecondLine)
        return false;
    const auto* first = reinterpret_cast<const std::uint32_t*>(scratch.constScanLine(painted[0]));
    const auto* second = reinterpret_cast<const std::uint32_t*>(scratch.constScanLine(painted[1]));
    if (std::memcmp(first, second, std::size_t(width_) * sizeof(std::uint32_t)) != 0)
        return false;
    rowOffset_ = painted[0] - kFirstLine;
    pixels_.assign(first, first + width_);
    firstPainted_ = 0;
    while (pixels_[std::size_t(firstPainted_)] == 0)
        ++firstPainted_;
    lastPainted_ = width_ - 1;
    while (pixels_[std::size_t(lastPainted_)] == 0)
        --lastPainted_;
    return true;
}

int GridRow::stamp(int y, QImage& picture) const
{
    const int row = y + rowOffset_;
    if (!usable_ || row < clip_.top() || row > clip_.bottom() || row < 0 ||
        row >= picture.height() || picture.width() != width_)
        return -1;
    // The line's start looked up once: scanLine() would check on every call
    // whether the picture is shared. A painted pixel is never 0 (opaque).
    auto* to = reinterpret_cast<std::uint32_t*>(picture.bits() + row * picture.bytesPerLine());
    const std::uint32_t* from = pixels_.data();
    for (int x = firstPainted_; x <= lastPainted_; ++x)
        if (from[x] != 0)
            to[x] = from[x];
    return row;
}

} // namespace karvo::platform

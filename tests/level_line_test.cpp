// Level lines (a strip chart's limits and setpoint) are drawn as the row of
// pixels they cover. These check, against the painter's own line, that the
// row and columns are exactly the painter's for every kind of level line
// taken that way, that anything else is left to the painter, and that a
// graph looks the same drawn either way.
#include "platform/level_line.h"
#include "platform/trace_graph.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <qcustomplot.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using karvo::platform::addTraceGraph;
using karvo::platform::drawLevelLine;

namespace {

struct Painting {
    QImage::Format format = QImage::Format_RGB32;
    QPen pen;
    QPointF shift;
    QRect clip;
};

QImage blank(QImage::Format format)
{
    QImage image(700, 40, format);
    image.fill(Qt::white);
    return image;
}

void prepare(QPainter& painter, const Painting& how)
{
    painter.translate(how.shift);
    if (!how.clip.isNull())
        painter.setClipRect(how.clip);
    painter.setPen(how.pen);
}

QImage byPainter(const QPolygonF& line, const Painting& how)
{
    QImage image = blank(how.format);
    QPainter painter(&image);
    prepare(painter, how);
    painter.drawPolyline(line);
    return image;
}

// The picture drawLevelLine() leaves, or a null one when it declined.
QImage byRow(const QPolygonF& line, const Painting& how)
{
    QImage image = blank(how.format);
    QPainter painter(&image);
    prepare(painter, how);
    if (!drawLevelLine(painter, line.constData(), int(line.size())))
        return {};
    return image;
}

} // namespace

// Level lines of every length, height and place, through 1/64 pixel and
// whole and half pixels, with each cap, both pen widths, moved by whole
// pixels and clipped: the row fill paints the painter's very pixels.
TEST(LevelLine, PaintsThePaintersPixels)
{
    std::mt19937 rng(20261218);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const Qt::PenCapStyle caps[] = {Qt::SquareCap, Qt::FlatCap, Qt::RoundCap};
    for (int k = 0; k < 3000; ++k) {
        Painting how;
        how.format = k % 2 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
        how.pen = QPen(QColor(0, 100 + k % 100, 0), k % 4 == 0 ? 1.0 : 0.0);
        how.pen.setCapStyle(caps[k % 3]);
        how.shift = QPointF(k % 5, -(k % 3));
        if (k % 4 == 1)
            how.clip = QRect(int(unit(rng) * 60), 0, 400 + int(unit(rng) * 200), 40);
        // Heights anywhere in a pixel, on its 64ths, on its edge.
        double y = 3 + unit(rng) * 30;
        if (k % 7 == 0)
            y = std::floor(y * 64) / 64;
        else if (k % 7 == 1)
            y = std::floor(y);
        double left = unit(rng) * 80;
        if (k % 5 == 0)
            left = std::floor(left * 2) / 2;
        const int points = 2 + k % 120;
        const double step = 1.0 + unit(rng) * (k % 3 == 0 ? 0.5 : 8.0);
        QPolygonF line;
        for (int i = 0; i < points && left + i * step < 690; ++i)
            line << QPointF(left + i * step, y);
        if (line.size() < 2)
            continue;
        const QImage rowFill = byRow(line, how);
        ASSERT_FALSE(rowFill.isNull()) << "case " << k << " was declined";
        ASSERT_EQ(rowFill, byPainter(line, how))
            << "case " << k << ": from " << line.first().x() << " to " << line.last().x() << " at "
            << y << ", cap " << how.pen.capStyle() << ", width " << how.pen.widthF() << ", moved "
            << how.shift.x() << "," << how.shift.y();
    }
}

// What the rules do not cover stays the painter's: nothing is drawn and the
// caller draws the line as before.
TEST(LevelLine, LeavesEverythingElseToThePainter)
{
    const QPolygonF level{{10.3, 12.4}, {60.7, 12.4}, {120.1, 12.4}};
    struct Case {
        std::string what;
        QPolygonF line;
        std::function<void(QPainter&)> set;
    };
    const std::vector<Case> cases = {
        {"a sloping line", {{10.3, 12.4}, {60.7, 12.4}, {120.1, 12.5}}, [](QPainter&) {}},
        {"right to left", {{120.1, 12.4}, {60.7, 12.4}, {10.3, 12.4}}, [](QPainter&) {}},
        {"points closer than a pixel",
         {{10.3, 12.4}, {10.9, 12.4}, {40.0, 12.4}},
         [](QPainter&) {}},
        {"a point repeated", {{10.3, 12.4}, {10.3, 12.4}, {40.0, 12.4}}, [](QPainter&) {}},
        {"one point", {{10.3, 12.4}}, [](QPainter&) {}},
        {"a gap (not a number)", {{10.3, 12.4}, {20.0, qQNaN()}, {40.0, 12.4}}, [](QPainter&) {}},
        {"left of the device", {{-3.5, 12.4}, {40.0, 12.4}}, [](QPainter&) {}},
        {"antialiased", level, [](QPainter& p) { p.setRenderHint(QPainter::Antialiasing); }},
        {"dashed", level, [](QPainter& p) { p.setPen(QPen(Qt::black, 0, Qt::DashLine)); }},
        {"translucent", level, [](QPainter& p) { p.setPen(QPen(QColor(0, 0, 0, 128), 0)); }},
        {"two pixels wide", level, [](QPainter& p) { p.setPen(QPen(Qt::black, 2)); }},
        {"a gradient pen", level,
         [](QPainter& p) { p.setPen(QPen(QBrush(QLinearGradient(0, 0, 100, 0)), 0)); }},
        {"half opaque painter", level, [](QPainter& p) { p.setOpacity(0.5); }},
        {"another composition", level,
         [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Xor); }},
        {"scaled", level, [](QPainter& p) { p.scale(2, 1); }},
        {"moved by half a pixel", level, [](QPainter& p) { p.translate(0.5, 0); }},
        {"moved beyond any device",
         {{-1e10 + 10.3, 12.4}, {-1e10 + 60.7, 12.4}},
         [](QPainter& p) { p.translate(1e10, 0); }},
    };
    for (const Case& c : cases) {
        QImage image = blank(QImage::Format_RGB32);
        const QImage before = image;
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 0));
        c.set(painter);
        EXPECT_FALSE(drawLevelLine(painter, c.line.constData(), int(c.line.size()))) << c.what;
        painter.end();
        EXPECT_EQ(image, before) << c.what << ": nothing drawn";
    }
}

// A strip chart's traces (limits, setpoint, a moving value, a gap) look the
// same drawn by the trace graph as by QCustomPlot's own graph.
TEST(LevelLine, TraceGraphLooksLikeQCustomPlotsGraph)
{
    static char name[] = "karvo_tests";
    static char* argv[] = {name, nullptr};
    ASSERT_EQ(InitRunTime(1, argv), 0);
    auto plotWith = [](bool traceGraphs) {
        auto plot = std::make_unique<QCustomPlot>();
        plot->resize(600, 260);
        plot->setNotAntialiasedElements(QCP::aeAll);
        plot->xAxis->setRange(-99, 0);
        plot->yAxis->setRange(480, 620);
        const double levels[] = {540, 500, 520};
        const QColor colours[] = {Qt::darkGreen, Qt::darkGreen, Qt::black, Qt::red};
        for (int t = 0; t < 4; ++t) {
            QCPGraph* graph = traceGraphs ? addTraceGraph(plot.get()) : plot->addGraph();
            graph->setPen(QPen(colours[t]));
            for (int i = -99; i <= 0; ++i) {
                double value = t < 3 ? levels[t] : 560 + 30 * std::sin(i / 9.0);
                if (t == 3 && i == -50)
                    value = qQNaN();
                graph->addData(i, value);
            }
        }
        // A flat stretch past the range's end, clipped by the plotting area.
        QCPGraph* beyond = traceGraphs ? addTraceGraph(plot.get()) : plot->addGraph();
        beyond->setPen(QPen(Qt::blue, 1, Qt::SolidLine, Qt::FlatCap));
        beyond->addData(-150, 600.37);
        beyond->addData(30, 600.37);
        return plot;
    };
    for (const QSize size : {QSize(600, 260), QSize(613, 251), QSize(300, 140)}) {
        auto plain = plotWith(false);
        auto traced = plotWith(true);
        const QImage expected = plain->toPixmap(size.width(), size.height()).toImage();
        const QImage drawn = traced->toPixmap(size.width(), size.height()).toImage();
        EXPECT_EQ(drawn, expected) << size.width() << "x" << size.height();
    }
}

// The graphs keep their still parts (background, grid, axes, labels) as
// pictures and draw only the curves anew. These check that what the
// operator sees is still exactly what QCustomPlot itself paints, through
// changes of curves, ranges, size and look, and that a change of curves
// repaints only the plotting area.
#include "platform/frame_plot.h"
#include "platform/ui.h"

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using karvo::platform::FramePlot;

namespace {

void startApplication()
{
    static char name[] = "karvo_tests";
    static char* argv[] = {name, nullptr};
    ASSERT_EQ(InitRunTime(1, argv), 0);
}

// A strip-chart-like picture: traces that cross the ticks of the left axis
// and leave the range at the top and bottom, a rectangle, a text, a
// straight line and a cursor on a trace.
void setUp(QCustomPlot& plot)
{
    plot.resize(640, 300);
    plot.setNotAntialiasedElements(QCP::aeAll);
    plot.setPlottingHints(QCP::phCacheLabels);
    plot.setAutoAddPlottableToLegend(false);
    const QColor colours[3] = {Qt::red, Qt::darkGreen, Qt::black};
    for (int g = 0; g < 4; ++g) {
        plot.addGraph()->setPen(QPen(colours[g % 3]));
    }
    auto* rect = new QCPItemRect(&plot);
    rect->setPen(QPen(Qt::green));
    rect->setBrush(QBrush(Qt::green));
    rect->topLeft->setCoords(-60, 560);
    rect->bottomRight->setCoords(-40, 540);
    // A text (drawn with the painter saved around it) between the cursors.
    auto* text = new QCPItemText(&plot);
    text->position->setCoords(-70, 600);
    text->setText(QStringLiteral("limit"));
    text->setColor(Qt::blue);
    auto* line = new QCPItemStraightLine(&plot);
    line->setPen(QPen(Qt::blue, 1, Qt::DashLine));
    line->point1->setCoords(-20, 0);
    line->point2->setCoords(-20, 1);
    auto* tracer = new QCPItemTracer(&plot);
    tracer->setGraph(plot.graph(1));
    tracer->setGraphKey(-30);
    tracer->setStyle(QCPItemTracer::tsCircle);
    tracer->setPen(QPen(Qt::magenta));
    tracer->setBrush(QBrush(Qt::yellow));
    plot.xAxis->setRange(-99, 0);
    plot.yAxis->setRange(450, 650);
}

// Curves for frame `n`: one flat on a tick value, the others wandering
// beyond the range.
void setCurves(QCustomPlot& plot, int n)
{
    QVector<double> keys;
    for (int i = 0; i < 100; ++i)
        keys << i - 99;
    for (int g = 0; g < plot.graphCount(); ++g) {
        QVector<double> values;
        for (int i = 0; i < 100; ++i)
            values << (g == 0 ? 500.0 : 550 + 130 * std::sin((i + n * 3) * 0.21 + g));
        plot.graph(g)->setData(keys, values, true);
    }
}

// Differing pixels between the framed plot and QCustomPlot's own paint.
int differingFromQCustomPlot(FramePlot& framed, QCustomPlot& plain)
{
    plain.replot();
    // What the window shows: the plot repaints only what changed and
    // relies on the rest staying as painted before.
    const QImage a =
        framed.screen()->grabWindow(framed.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage b = plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (a.size() != b.size())
        return a.width() * a.height();
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

class FramePlotTest : public ::testing::Test {
protected:
    // The plots are members: the application must come first.
    static void SetUpTestSuite() { startApplication(); }

    void SetUp() override
    {
        setUp(framed);
        setUp(plain);
        setCurves(framed, 0);
        setCurves(plain, 0);
        // Apart on the screen, so that what the framed plot's window shows
        // can be read from the screen.
        framed.move(0, 0);
        plain.move(0, 400);
        framed.show();
        plain.show();
        QCoreApplication::processEvents();
    }

    int differingPixels() { return differingFromQCustomPlot(framed, plain); }

    FramePlot framed;
    QCustomPlot plain;
};

// Notes the region of every paint of a widget.
class PaintRegions : public QObject {
public:
    std::vector<QRegion> painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted.push_back(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

} // namespace

TEST_F(FramePlotTest, PaintsExactlyWhatQCustomPlotPaints)
{
    struct Step {
        std::string name;
        std::function<void(QCustomPlot&)> change;
        bool lookChanged; // told with refreshEverything, else refreshContents
    };
    const std::vector<Step> steps = {
        {"first paint", [](QCustomPlot&) {}, false},
        {"curves of the next frame", [](QCustomPlot& p) { setCurves(p, 1); }, false},
        {"value axis follows the value",
         [](QCustomPlot& p) {
             setCurves(p, 2);
             p.yAxis->setRange(470, 690);
         },
         false},
        {"value axis follows on, its grid lines move",
         [](QCustomPlot& p) {
             setCurves(p, 3);
             p.yAxis->setRange(483.5, 702.25);
         },
         false},
        {"value axis back down by a few", [](QCustomPlot& p) { p.yAxis->setRange(470, 690); },
         false},
        {"wider labels move the plotting area",
         [](QCustomPlot& p) { p.yAxis->setRange(99950, 100200); }, false},
        {"value axis follows there", [](QCustomPlot& p) { p.yAxis->setRange(99960.5, 100211.5); },
         false},
        {"narrower labels again", [](QCustomPlot& p) { p.yAxis->setRange(470, 690); }, false},
        {"key axis", [](QCustomPlot& p) { p.xAxis->setRange(-49, 0); }, false},
        {"new size", [](QCustomPlot& p) { p.resize(500, 260); }, false},
        {"longer inward ticks",
         [](QCustomPlot& p) {
             p.yAxis->setTickLength(12, 0);
             p.xAxis->setSubTickLength(9, 0);
         },
         true},
        {"axis label and grid colour",
         [](QCustomPlot& p) {
             p.xAxis->setLabel(QStringLiteral("frames ago"));
             p.yAxis->grid()->setPen(QPen(Qt::blue, 0, Qt::DotLine));
         },
         true},
        {"value axis moves under the blue grid",
         [](QCustomPlot& p) { p.yAxis->setRange(471.3, 688.9); }, false},
        {"value range across zero: the zero line",
         [](QCustomPlot& p) { p.yAxis->setRange(-120.5, 95.25); }, false},
        {"value range off zero again", [](QCustomPlot& p) { p.yAxis->setRange(10.5, 230.75); },
         false},
        {"wide dashed grid",
         [](QCustomPlot& p) { p.yAxis->grid()->setPen(QPen(Qt::darkCyan, 2, Qt::DashLine)); },
         true},
        {"value axis moves under the wide grid",
         [](QCustomPlot& p) { p.yAxis->setRange(20.25, 240.5); }, false},
        {"see-through dotted grid",
         [](QCustomPlot& p) {
             p.yAxis->grid()->setPen(QPen(QColor(0, 0, 255, 100), 0, Qt::DotLine));
         },
         true},
        {"value axis moves under the see-through grid",
         [](QCustomPlot& p) { p.yAxis->setRange(33.3, 250.5); }, false},
        {"dotted grid again, the axis moving",
         [](QCustomPlot& p) {
             p.yAxis->grid()->setPen(QPen(QColor(200, 200, 200), 0, Qt::DotLine));
             p.yAxis->setRange(461.7, 662.2);
         },
         true},
        {"and moving on", [](QCustomPlot& p) { p.yAxis->setRange(466.05, 667.6); }, false},
        {"tick labels inside the plotting area",
         [](QCustomPlot& p) { p.yAxis->setTickLabelSide(QCPAxis::lsInside); }, true},
        {"curves after all that", [](QCustomPlot& p) { setCurves(p, 3); }, false},
    };
    for (const Step& step : steps) {
        step.change(framed);
        step.change(plain);
        if (step.lookChanged)
            framed.refreshEverything();
        else
            framed.refreshContents();
        QCoreApplication::processEvents();
        EXPECT_EQ(differingPixels(), 0) << step.name;
    }
}

TEST_F(FramePlotTest, NewCurvesRepaintOnlyThePlottingAreaAndANewRangeEverything)
{
    framed.refreshContents();
    QCoreApplication::processEvents();
    PaintRegions regions;
    framed.installEventFilter(&regions);
    const QRect area = framed.axisRect()->rect();
    auto paintAfter = [&](const std::function<void()>& change) {
        regions.painted.clear();
        change();
        framed.refreshContents();
        QCoreApplication::processEvents();
        EXPECT_EQ(regions.painted.size(), 1u);
        return regions.painted.empty() ? QRegion() : regions.painted.back();
    };

    // New curves: the plotting area alone.
    const QRegion curves = paintAfter([&] { setCurves(framed, 1); });
    EXPECT_TRUE(area.adjusted(-2, -2, 2, 2).contains(curves.boundingRect()));
    EXPECT_TRUE((QRegion(area) - curves).isEmpty());

    // A new range or wider labels: everything.
    EXPECT_EQ(paintAfter([&] { framed.yAxis->setRange(452.5, 652.5); }), QRegion(framed.rect()));
    EXPECT_EQ(paintAfter([&] { framed.yAxis->setRange(99950, 100200); }), QRegion(framed.rect()));
    EXPECT_EQ(paintAfter([&] { framed.xAxis->setRange(-49, 0); }), QRegion(framed.rect()));
    framed.removeEventFilter(&regions);
}

namespace {

// A bar graph: two edge bars and a band (pen and fill of one colour), a
// solid cursor and two dashed window limits, each with a circle.
struct Bars {
    double left = 300;
    double right = 700;
    double bandLow = 450;
    double bandHigh = 520;
    bool bandShown = true;
    double cursor = 500;
    double window = 100;
    double barTop = 1.0;
    QColor edge = Qt::red;
};

void setUpBars(QCustomPlot& plot)
{
    plot.resize(640, 110);
    plot.setNotAntialiasedElements(QCP::aeAll);
    plot.setPlottingHints(QCP::phCacheLabels);
    plot.xAxis->setRange(1, 1024);
    plot.yAxis->setRange(0, 1);
    for (int i = 0; i < 3; ++i)
        new QCPItemRect(&plot);
    for (int i = 0; i < 3; ++i) {
        auto* line = new QCPItemStraightLine(&plot);
        line->setPen(QPen(QColor(0, 64, 200), 1, i == 0 ? Qt::SolidLine : Qt::DashLine));
        auto* mark = new QCPItemTracer(&plot);
        mark->setStyle(QCPItemTracer::tsCircle);
        mark->setSize(7);
        mark->setPen(QPen(QColor(0, 64, 200)));
    }
}

void showBars(QCustomPlot& plot, const Bars& bars)
{
    auto rect = [&](int i, double x1, double x2, double y1, double y2, QColor colour) {
        auto* r = static_cast<QCPItemRect*>(plot.item(i));
        r->topLeft->setCoords(x1, y2);
        r->bottomRight->setCoords(x2, y1);
        r->setPen(QPen(colour));
        r->setBrush(QBrush(colour));
    };
    rect(0, 1, bars.left, 0.25, bars.barTop, bars.edge);
    rect(1, bars.right, 1024, 0.25, bars.barTop, bars.edge);
    rect(2, bars.bandLow, bars.bandHigh, 0.0, 0.35, Qt::green);
    plot.item(2)->setVisible(bars.bandShown);
    const double cursors[3] = {bars.cursor, bars.window, 1024 - bars.window};
    for (int c = 0; c < 3; ++c) {
        auto* line = static_cast<QCPItemStraightLine*>(plot.item(3 + 2 * c));
        line->point1->setCoords(cursors[c], 0);
        line->point2->setCoords(cursors[c], 1);
        static_cast<QCPItemTracer*>(plot.item(4 + 2 * c))->position->setCoords(cursors[c], 0.75);
    }
}

} // namespace

// Moving a bar's end or a cursor repaints only the columns around the old
// and new place, and what the window shows is still exactly what
// QCustomPlot paints; a change it cannot bound repaints the whole area.
TEST(FramePlotItems, MovedEndsAndCursorsRepaintTheirColumnsAlone)
{
    startApplication();
    FramePlot framed;
    QCustomPlot plain;
    setUpBars(framed);
    setUpBars(plain);
    Bars bars;
    showBars(framed, bars);
    showBars(plain, bars);
    framed.move(0, 0);
    plain.move(0, 400);
    framed.show();
    plain.show();
    framed.refreshContents();
    QCoreApplication::processEvents();
    ASSERT_EQ(differingFromQCustomPlot(framed, plain), 0);
    // The first refresh notes the items before the plot's first layout,
    // which the first paint runs: the next refresh repaints what it moved.
    framed.refreshContents();
    QCoreApplication::processEvents();

    PaintRegions regions;
    framed.installEventFilter(&regions);
    const QRect area = framed.axisRect()->rect();
    // A change that cannot be bounded repaints the whole plotting area.
    constexpr double kWholeArea = -1.0;
    const struct Step {
        const char* name;
        std::function<void(Bars&)> change;
        // At most this share of the plotting area repainted; 0: nothing;
        // kWholeArea: all of it.
        double mostRepainted;
    } steps[] = {
        {"nothing changed", [](Bars&) {}, 0.0},
        {"the left bar's end a fraction of a pixel on", [](Bars& b) { b.left += 0.4; }, 0.1},
        {"both ends on, the cursor with them",
         [](Bars& b) {
             b.left += 3.7;
             b.right += 5.2;
             b.cursor += 4.4;
         },
         0.2},
        {"the cursor far away", [](Bars& b) { b.cursor = 880; }, 0.2},
        {"a bar's end onto a dashed window limit", [](Bars& b) { b.left = 100; }, 0.3},
        {"a window limit through the band", [](Bars& b) { b.window = 480; }, 0.3},
        {"the window limits back", [](Bars& b) { b.window = 100; }, 0.3},
        {"the band hidden", [](Bars& b) { b.bandShown = false; }, 0.2},
        {"the band shown elsewhere",
         [](Bars& b) {
             b.bandShown = true;
             b.bandLow = 600;
             b.bandHigh = 690;
         },
         0.3},
        {"a bar's end far beyond the axis", [](Bars& b) { b.left = 1e12; }, kWholeArea},
        {"and back", [](Bars& b) { b.left = 300; }, kWholeArea},
        // A new look for the bars repaints their columns, both ends' too.
        {"the bars' colour", [](Bars& b) { b.edge = Qt::darkRed; }, 0.7},
        {"the bars' top", [](Bars& b) { b.barTop = 0.9; }, 0.7},
        {"the bars cross over",
         [](Bars& b) {
             b.left = 800;
             b.right = 200;
         },
         0.7},
        {"and apart again",
         [](Bars& b) {
             b.left = 350;
             b.right = 640;
         },
         0.7},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        regions.painted.clear();
        step.change(bars);
        showBars(framed, bars);
        showBars(plain, bars);
        framed.refreshContents();
        QCoreApplication::processEvents();
        EXPECT_EQ(differingFromQCustomPlot(framed, plain), 0);
        long repainted = 0;
        QRegion all;
        for (const QRegion& region : regions.painted) {
            all += region;
            for (const QRect& r : region)
                repainted += long(r.width()) * r.height();
        }
        const double share = double(repainted) / (double(area.width()) * area.height());
        if (step.mostRepainted == 0.0)
            EXPECT_TRUE(regions.painted.empty());
        else if (step.mostRepainted == kWholeArea)
            EXPECT_TRUE((QRegion(area) - all).isEmpty()); // contains() only asks for overlap
        else
            EXPECT_LE(share, step.mostRepainted);
    }

    // A text among the items cannot be bounded: a change repaints the area.
    auto* text = new QCPItemText(&framed);
    text->position->setCoords(500, 0.5);
    text->setText(QStringLiteral("limit"));
    framed.refreshContents();
    QCoreApplication::processEvents();
    regions.painted.clear();
    text->setText(QStringLiteral("limits"));
    framed.refreshContents();
    QCoreApplication::processEvents();
    ASSERT_EQ(regions.painted.size(), 1u);
    EXPECT_TRUE((QRegion(area) - regions.painted.back()).isEmpty());
    framed.removeEventFilter(&regions);
}

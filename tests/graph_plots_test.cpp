// Curves, rectangles and cursors on a graph that the program clears and
// plots again on every frame: the graph reuses what it drew before, so these
// check that a reused curve holds exactly the new points and that the drawing
// order (later plots above earlier ones, cursors above all) is kept, on the
// pixels as drawn.
#include "tests/support/program_fixture.h"

#include "platform/ui.h"

#include <QImage>
#include <QWidget>
#include <qcustomplot.h>

#include <vector>

using namespace karvo::test;

namespace {

class GraphPlotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadProgramPanels();
        DisplayPanel(pHandle);
        SetCtrlAttribute(pHandle, PANEL_GRAPHVIDEO, ATTR_VISIBLE, 0);
        SetCtrlAttribute(pHandle, PANEL_STRIPCHART, ATTR_VISIBLE, 1);
        SetAxisScalingMode(pHandle, PANEL_GRAPHBAR, VAL_XAXIS, VAL_MANUAL, 0.0, 100.0);
        SetAxisScalingMode(pHandle, PANEL_GRAPHBAR, VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, 1.0);
        DeleteGraphPlot(pHandle, PANEL_GRAPHBAR, -1, VAL_DELAYED_DRAW);
    }

    // The bar graph as drawn now, and the pixel colour at a graph position.
    QRgb colourAt(double x, double y) { return colourNear(x, y, 0); }

    // The colour at a graph position moved by `dx` pixels.
    static QRgb colourNear(double x, double y, int dx)
    {
        auto* panel = static_cast<QWidget*>(PanelWidget(pHandle)); // draws what waits
        auto* plot = panel->findChild<QCustomPlot*>(QStringLiteral("PANEL_GRAPHBAR"));
        const QImage image = plot->grab().toImage();
        const QPoint at(int(plot->xAxis->coordToPixel(x)) + dx, int(plot->yAxis->coordToPixel(y)));
        return image.pixel(at) & 0xFFFFFFu;
    }

    // Whether the cursor line shows at x (within a pixel: where a line
    // falls between pixels is the painter's choice).
    static bool cursorLineAt(double x, double y)
    {
        for (int dx = -1; dx <= 1; ++dx)
            if (colourNear(x, y, dx) == QRgb(VAL_BLACK))
                return true;
        return false;
    }

    static int plotRect(double x1, double x2, int colour)
    {
        return PlotRectangle(pHandle, PANEL_GRAPHBAR, x1, 0.1, x2, 0.9, colour, colour);
    }
};

} // namespace

TEST_F(GraphPlotsTest, AReusedCurveHoldsExactlyTheNewPointsInTheOrderGiven)
{
    const double x5[] = {1, 2, 3, 4, 5};
    const unsigned short y5[] = {10, 20, 30, 40, 50};
    PlotXY(pHandle, PANEL_GRAPHVIDEO, x5, y5, 5, VAL_THIN_STEP, VAL_RED);
    DeleteGraphPlot(pHandle, PANEL_GRAPHVIDEO, -1, VAL_IMMEDIATE_DRAW);
    const double x3[] = {9, 7, 8}; // sample positions need not be sorted
    const unsigned short y3[] = {90, 70, 80};
    PlotXY(pHandle, PANEL_GRAPHVIDEO, x3, y3, 3, VAL_THIN_LINE, VAL_DK_GREEN);

    ASSERT_EQ(GetGraphPlotCount(pHandle, PANEL_GRAPHVIDEO), 1);
    GraphPlotInfo info{};
    GetGraphPlot(pHandle, PANEL_GRAPHVIDEO, 0, &info);
    EXPECT_EQ(info.count, 3);
    EXPECT_EQ(info.color, VAL_DK_GREEN);
    EXPECT_EQ(info.style, VAL_THIN_LINE);
    for (int i = 0; i < 3; ++i) {
        double x = 0, y = 0;
        ASSERT_EQ(GetGraphPlotPoint(pHandle, PANEL_GRAPHVIDEO, 0, i, &x, &y), 0) << i;
        EXPECT_EQ(x, x3[i]);
        EXPECT_EQ(y, y3[i]);
    }
    EXPECT_EQ(GetGraphPlotPoint(pHandle, PANEL_GRAPHVIDEO, 0, 3, nullptr, nullptr), -1);
}

TEST_F(GraphPlotsTest, LaterPlotsLieAboveEarlierOnesAndCursorsAboveAll)
{
    SetGraphCursor(pHandle, PANEL_GRAPHBAR, 1, 70.0, 0.5);
    // Red, then green over it where they overlap (40..60).
    plotRect(10, 60, VAL_RED);
    plotRect(40, 90, VAL_GREEN);
    EXPECT_EQ(colourAt(50, 0.5), QRgb(VAL_GREEN));
    EXPECT_EQ(colourAt(20, 0.5), QRgb(VAL_RED));
    EXPECT_TRUE(cursorLineAt(70, 0.3)); // the cursor line over the green

    // Next frame in the other order: the red lies above now.
    DeleteGraphPlot(pHandle, PANEL_GRAPHBAR, -1, VAL_DELAYED_DRAW);
    plotRect(40, 90, VAL_GREEN);
    plotRect(10, 60, VAL_RED);
    EXPECT_EQ(colourAt(50, 0.5), QRgb(VAL_RED));
    EXPECT_EQ(colourAt(80, 0.5), QRgb(VAL_GREEN));
    EXPECT_TRUE(cursorLineAt(70, 0.3));

    // One more plot than before: made new, and still under the cursor.
    DeleteGraphPlot(pHandle, PANEL_GRAPHBAR, -1, VAL_DELAYED_DRAW);
    plotRect(10, 30, VAL_RED);
    const int middle = plotRect(40, 60, VAL_RED);
    plotRect(65, 75, VAL_GREEN);
    EXPECT_EQ(colourAt(68, 0.5), QRgb(VAL_GREEN));
    EXPECT_TRUE(cursorLineAt(70, 0.3));
    EXPECT_EQ(GetGraphPlotCount(pHandle, PANEL_GRAPHBAR), 3);

    // One plot deleted: the others stay, and a new plot lies above them all
    // although the deleted one lay below some.
    DeleteGraphPlot(pHandle, PANEL_GRAPHBAR, middle, VAL_DELAYED_DRAW);
    EXPECT_EQ(GetGraphPlotCount(pHandle, PANEL_GRAPHBAR), 2);
    EXPECT_NE(colourAt(50, 0.5), QRgb(VAL_RED));
    plotRect(15, 25, VAL_GREEN);
    EXPECT_EQ(colourAt(20, 0.5), QRgb(VAL_GREEN));
    EXPECT_EQ(colourAt(12, 0.5), QRgb(VAL_RED));
    EXPECT_EQ(colourAt(68, 0.5), QRgb(VAL_GREEN));
}

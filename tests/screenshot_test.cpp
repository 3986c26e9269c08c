// Pictures of the real window, connected to the simulated sensor: the main
// window with each page. Under Xvfb (ctest runs this test there too) they
// show what an operator sees; the files land in KARVO_SCREENSHOT_DIR, or in
// the build folder's screenshots/.
#include "tests/support/calibration_steps.h"
#include "tests/support/program_fixture.h"

#include "gui/strip_chart.h"
#include "link/video_arrays.h"
#include "link/line.h"
#include "link/status_line.h"
#include "platform/screen_fit.h"

#include <QColor>
#include <QImage>
#include <QScrollArea>
#include <QSet>
#include <QSize>
#include <QWidget>
#include <qcustomplot.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace karvo;
using namespace karvo::test;

namespace {

std::string screenshotDir()
{
    const char* dir = std::getenv("KARVO_SCREENSHOT_DIR");
    std::string path = dir ? dir : KARVO_DEFAULT_SCREENSHOT_DIR;
    mkdir(path.c_str(), 0755);
    return path;
}

// Saves the main window and checks that the file is a picture of it: the
// window's size, drawn (many colours, not one blank fill), and with the
// vendor label's blue frame on it. Returns the picture for the tests' own
// checks of what the graphs show.
QImage saveMainWindow(const std::string& file)
{
    const std::string path = screenshotDir() + "/" + file;
    EXPECT_EQ(SavePanelImage(pHandle, path.c_str()), 0) << path;
    QImage image(QString::fromStdString(path));
    EXPECT_FALSE(image.isNull()) << path;
    int width = 0, height = 0;
    GetPanelAttribute(pHandle, ATTR_WIDTH, &width);
    GetPanelAttribute(pHandle, ATTR_HEIGHT, &height);
    EXPECT_EQ(image.width(), width) << path;
    EXPECT_EQ(image.height(), height) << path;

    QSet<QRgb> colours;
    bool labelBlue = false;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb rgb = image.pixel(x, y) & 0xFFFFFF;
            colours.insert(rgb);
            labelBlue = labelBlue || rgb == 0x0080FF;
        }
    }
    EXPECT_GT(colours.size(), 20) << path << ": a drawn window has many colours";
    EXPECT_TRUE(labelBlue) << path << ": the vendor label's frame is on it";
    return image;
}

void stopRun(void*)
{
    stop_flag = 1;
}

// Whether the picture has a pixel of exactly `rgb` within `reach` pixels of
// `at`.
bool colourNear(const QImage& image, QPoint at, QRgb rgb, int reach = 2)
{
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (image.rect().contains(p) && (image.pixel(p) & 0xFFFFFFu) == (rgb & 0xFFFFFFu))
                return true;
        }
    return false;
}

// Where a graph's point (key, value) lies on a picture of the main window.
QPoint onPicture(QCustomPlot* graph, double key, double value)
{
    auto* panel = static_cast<QWidget*>(PanelWidget(pHandle));
    const QPoint origin = graph->mapTo(panel, QPoint(0, 0));
    return origin +
           QPoint(int(graph->xAxis->coordToPixel(key)), int(graph->yAxis->coordToPixel(value)));
}

QCustomPlot* graphNamed(const char* name)
{
    auto* panel = static_cast<QWidget*>(PanelWidget(pHandle));
    return panel->findChild<QCustomPlot*>(QString::fromLatin1(name));
}

// Pixels of exactly `rgb` in a graph's plotting area on the picture.
int pixelsOf(const QImage& image, QCustomPlot* graph, QRgb rgb)
{
    auto* panel = static_cast<QWidget*>(PanelWidget(pHandle));
    const QRect area =
        graph->axisRect()->rect().translated(graph->mapTo(panel, QPoint(0, 0))) & image.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFFu) == (rgb & 0xFFFFFFu);
    return n;
}

} // namespace

class Screenshot : public ProgramTest {};

TEST_F(Screenshot, HelpBesideTheAveragingField)
{
    const QImage before = saveMainWindow("main-window-before-help.png");
    SimulateCtrlEvent(pPara1, PARA1_DROPAVERAGE, EVENT_RIGHT_CLICK);
    Pump(0.1);
    const QImage withHelp = saveMainWindow("main-window-help.png");
    EXPECT_NE(before, withHelp) << "the help box shows on the picture";
}

TEST_F(Screenshot, MainWindowWhileMeasuring)
{
    // Analog mode 4 shows the analog displays too; the zoomed chart.
    SimulateUserValue(pPara1, PARA1_DROPANAMODE, 4);
    SetCtrlVal(pHandle, PANEL_CHARTSELECT, 1);
    const QImage idle = saveMainWindow("main-window-idle.png");
    CallAfter(3.0, stopRun, nullptr);
    SimulateCtrlEvent(pHandle, PANEL_STARTFOCUS, EVENT_COMMIT); // Run, until the stop
    const QImage image = saveMainWindow("main-window-running.png");
    EXPECT_NE(idle, image) << "the chart and the values were drawn";

    // The traces are where their values are: the limits in dark green and
    // the measured value in red, at the newest set, the oldest and one
    // between, on the picture as saved. The limits lie inside the zoomed
    // view and are always compared; the measured value is compared where
    // the view shows it away from its top and bottom edge (a line on the
    // plotting area's edge is clipped).
    QCustomPlot* chart = graphNamed("PANEL_STRIPCHART");
    ASSERT_NE(chart, nullptr);
    const QRect area = chart->axisRect()->rect();
    const struct {
        int value; // place in a set
        QRgb colour;
        const char* trace;
        bool always;
    } traces[] = {{0, 0x008000, "upper limit", true},
                  {1, 0x008000, "lower limit", true},
                  {3, 0xFF0000, "measured value", false}};
    // The oldest set lies on the left axis line, which is drawn over it; the
    // next one is the leftmost the picture shows for sure.
    int compared = 0;
    for (const int set : {1, 50, kHistorySets - 1}) {
        const double key = double(set - (kHistorySets - 1));
        for (const auto& t : traces) {
            SCOPED_TRACE(std::string(t.trace) + ", set " + std::to_string(set));
            const double value = arrayNORM[set * kTracesPerSet + t.value];
            const double y = chart->yAxis->coordToPixel(value);
            const bool inView = y >= area.top() + 2 && y <= area.bottom() - 2;
            if (!t.always && !inView)
                continue;
            EXPECT_TRUE(inView) << value << " in the view";
            const QPoint at = onPicture(chart, key, value);
            EXPECT_TRUE(colourNear(image, at, t.colour)) << "at " << at.x() << "," << at.y();
            ++compared;
        }
    }
    EXPECT_GE(compared, 6) << "both limits at three sets";
}

TEST_F(Screenshot, MainWindowWithEachPage)
{
    Pump(0.3);
    const struct {
        int toggle;
        const char* file;
    } pages[] = {
        {PANEL_TOGGBTN_PARA1, "main-window-parameters.png"},
        {PANEL_TOGGBTN_PARA2, "main-window-video-threshold.png"},
        {PANEL_TOGGBTN_CALIB, "main-window-calibration.png"},
    };
    std::vector<QImage> images;
    for (const auto& page : pages) {
        SimulateCtrlEvent(pHandle, page.toggle, EVENT_COMMIT);
        Pump(0.2);
        images.push_back(saveMainWindow(page.file));
    }
    EXPECT_NE(images[0], images[1]) << "each page looks different";
    EXPECT_NE(images[1], images[2]);
    EXPECT_NE(images[0], images[2]);
}

TEST_F(Screenshot, CalibrationPageFitted)
{
    // Both objects measured and accepted, the fit shown, Save offered.
    SimulateCtrlEvent(pHandle, PANEL_TOGGBTN_CALIB, EVENT_LEFT_CLICK);
    CalibrateToFit(*sensor, 241, 7960, 662, 21960);
    Pump(0.2);
    saveMainWindow("main-window-calibration-fitted.png");
}

namespace {
void pressStop(void*)
{
    SimulateCtrlEvent(pHandle, PANEL_BTNSTOP, EVENT_LEFT_CLICK);
}
} // namespace

// The video graph after a few passes of the video loop, in each tracking
// state the sensor can report, with page PARA2 beside it.
TEST_F(Screenshot, VideoGraphInEachTrackingState)
{
    SimulateCtrlEvent(pHandle, PANEL_TOGGBTN_PARA2, EVENT_COMMIT);
    sim::LiveOverride live = sensor->liveOverride();
    live.object = sim::LiveOverride::Object::Frozen;
    live.left = 380;
    live.right = 620;
    // The sensor's own dynamic power, which the page follows in tracking state 1.
    sim::Bank bank0 = sensor->ramBank(0);
    bank0[sim::kDynPower] = 640;
    sensor->setRamBank(0, bank0);
    for (int tracking : {0, 1, 2}) {
        live.tracking = std::uint16_t(tracking);
        sensor->setLive(live);
        CallAfter(1.0, pressStop, nullptr);
        SimulateCtrlEvent(pHandle, PANEL_BTNVIDEO, EVENT_COMMIT); // until the stop
        Pump(0.2);
        const QImage image = saveMainWindow("video-tracking-" + std::to_string(tracking) + ".png");
        // The curves are drawn: the video signal red over the threshold in
        // state 0, red in state 1 (over a line along 0, under the axis), and
        // dark green in state 2 (over a red line along 0). A curve across
        // the graph covers at least half its width in pixels where the
        // other lies over it.
        QCustomPlot* video = graphNamed("PANEL_GRAPHVIDEO");
        ASSERT_NE(video, nullptr);
        ASSERT_TRUE(video->isVisible());
        const int width = video->axisRect()->width();
        SCOPED_TRACE(tracking);
        if (tracking != 2) {
            EXPECT_GE(pixelsOf(image, video, 0xFF0000), width / 2) << "the red curve";
        }
        if (tracking != 1) {
            EXPECT_GE(pixelsOf(image, video, 0x008000), width / 2) << "the green curve";
        }
    }
}

// Threshold mode 1: the stored curve (step line) and, while the slider moves,
// the dynamic preview (thin solid line) over the last video scan.
TEST_F(Screenshot, ThresholdPreviewOverTheStoredCurve)
{
    SimulateCtrlEvent(pHandle, PANEL_TOGGBTN_PARA2, EVENT_COMMIT);
    sim::LiveOverride live = sensor->liveOverride();
    live.object = sim::LiveOverride::Object::Frozen;
    live.left = 380;
    live.right = 620;
    sensor->setLive(live);
    CallAfter(0.6, pressStop, nullptr);
    SimulateCtrlEvent(pHandle, PANEL_BTNVIDEO, EVENT_COMMIT);
    SimulateUserValue(pPara2, PARA2_DROPVTHDMODE, 1);
    SimulateUserValue(pPara2, PARA2_SLIDEVIDEOTHRESHOLD, 75);
    Pump(0.2);
    const QImage image = saveMainWindow("threshold-preview.png");
    // The preview is shown above the two curves, and its line lies where
    // its points are: every 32nd point, away from the plotting area's top
    // and bottom edge.
    ASSERT_EQ(GetGraphPlotCount(pHandle, PANEL_GRAPHVIDEO), 3);
    QCustomPlot* video = graphNamed("PANEL_GRAPHVIDEO");
    ASSERT_NE(video, nullptr);
    const QRect area = video->axisRect()->rect();
    int compared = 0;
    for (int i = 16; i < kVideoPoints; i += 32) {
        const double y = video->yAxis->coordToPixel(thdArrayDYN[i]);
        ASSERT_TRUE(y >= area.top() + 2 && y <= area.bottom() - 2) << "point " << i;
        const QPoint at = onPicture(video, xArray[i], thdArrayDYN[i]);
        EXPECT_TRUE(colourNear(image, at, 0x008000)) << "point " << i;
        ++compared;
    }
    EXPECT_EQ(compared, kVideoPoints / 32);
}

// A service laptop's screen, smaller than the window: the window fits it,
// the controls scroll and the status line stays in view at its bottom
// edge. Under Xvfb with a screen of that size (ctest runs that too) the
// window was fitted when it was shown; elsewhere the test fits it.
class SmallScreen : public ProgramTest, public ::testing::WithParamInterface<QSize> {};

TEST_P(SmallScreen, WindowFitsAndTheStatusLineStaysInView)
{
    const QSize screen = GetParam();
    auto* window = static_cast<QWidget*>(PanelWidget(pHandle));
    ASSERT_EQ(FitPanelToScreen(pHandle, screen.width(), screen.height()), 0);
    Pump(0.2);
    EXPECT_LE(window->width(), screen.width());
    EXPECT_LE(window->height(), screen.height() - 30) << "room for the title bar";

    QWidget* status = nullptr;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->property("statusLine").toBool())
            status = w;
    ASSERT_NE(status, nullptr);
    const QRect statusRect(status->mapTo(window, QPoint(0, 0)), status->size());
    EXPECT_TRUE(window->rect().contains(statusRect))
        << statusRect.y() << " in " << window->height();
    EXPECT_TRUE(status->isVisible());
    SetStatusText("Shown on a small screen");
    ShowStatusText();
    EXPECT_EQ(StatusText(), "Shown on a small screen");

    // What lies below the fold is reached by scrolling.
    auto* area = window->findChild<QScrollArea*>(QStringLiteral("karvoScrollArea"));
    ASSERT_NE(area, nullptr);
    auto* record = window->findChild<QWidget*>(QStringLiteral("PANEL_TOGGBTN_RECORD"));
    ASSERT_NE(record, nullptr);
    area->ensureWidgetVisible(record);
    Pump(0.1);
    const QRect recordRect(record->mapTo(window, QPoint(0, 0)), record->size());
    EXPECT_TRUE(area->geometry().contains(recordRect));
    area->ensureWidgetVisible(window->findChild<QWidget*>(QStringLiteral("PANEL_TOGGBTN_PARA1")));
    Pump(0.1);

    saveMainWindow("main-window-" + std::to_string(screen.width()) + "x" +
                   std::to_string(screen.height()) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Laptops, SmallScreen,
                         ::testing::Values(QSize(1366, 768), QSize(1280, 720)),
                         [](const ::testing::TestParamInfo<QSize>& p) {
                             return std::to_string(p.param.width()) + "x" +
                                    std::to_string(p.param.height());
                         });

// On a screen the window fits, it stays as it was designed.
TEST_F(Screenshot, WindowOnALargeScreenKeepsItsSize)
{
    auto* window = static_cast<QWidget*>(PanelWidget(pHandle));
    const QSize before = window->size();
    ASSERT_EQ(FitPanelToScreen(pHandle, 1920, 1080), 0);
    EXPECT_EQ(window->size(), before);
    EXPECT_EQ(window->findChild<QScrollArea*>(QStringLiteral("karvoScrollArea")), nullptr);
}

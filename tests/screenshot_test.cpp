// Pictures of the real window, connected to the simulated sensor: the main
// window with each page. Under Xvfb (ctest runs this test there too) they
// show what an operator sees; the files land in KARVO_SCREENSHOT_DIR.
#include "tests/support/calibration_steps.h"
#include "tests/support/program_fixture.h"

#include "gui/strip_chart.h"

#include <QImage>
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
    std::string path = dir ? dir : "/tmp/karvo-screenshots";
    mkdir(path.c_str(), 0755);
    return path;
}

long fileSize(const std::string& path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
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

} // namespace

class Screenshot : public ProgramTest {};

namespace {
void stopRun(void*)
{
    stop_flag = 1;
}
} // namespace

TEST_F(Screenshot, HelpBesideTheAveragingField)
{
    SimulateCtrlEvent(pPara1, PARA1_DROPAVERAGE, EVENT_RIGHT_CLICK);
    Pump(0.1);
    const std::string path = screenshotDir() + "/main-window-help.png";
    ASSERT_EQ(SavePanelImage(pHandle, path.c_str()), 0) << path;
    EXPECT_GT(fileSize(path), 10000) << path;
}

TEST_F(Screenshot, MainWindowWhileMeasuring)
{
    // Analog mode 4 shows the analog displays too; the zoomed chart.
    SimulateUserValue(pPara1, PARA1_DROPANAMODE, 4);
    SetCtrlVal(pHandle, PANEL_CHARTSELECT, 1);
    CallAfter(3.0, stopRun, nullptr);
    SimulateCtrlEvent(pHandle, PANEL_STARTFOCUS, EVENT_COMMIT); // Run, until the stop
    const std::string path = screenshotDir() + "/main-window-running.png";
    ASSERT_EQ(SavePanelImage(pHandle, path.c_str()), 0) << path;
    EXPECT_GT(fileSize(path), 10000) << path;

    // The traces are where their values are: the limits in dark green and
    // the measured value in red, at the newest set, the oldest and one
    // between, on the picture as saved (a value outside the zoomed view is
    // not drawn).
    const QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    auto* panel = static_cast<QWidget*>(PanelWidget(pHandle));
    auto* chart = panel->findChild<QCustomPlot*>(QStringLiteral("PANEL_STRIPCHART"));
    ASSERT_NE(chart, nullptr);
    const QPoint origin = chart->mapTo(panel, QPoint(0, 0));
    const struct {
        int value; // place in a set
        QRgb colour;
        const char* trace;
    } traces[] = {{0, 0x008000, "upper limit"}, {1, 0x008000, "lower limit"}, {3, 0xFF0000, "measured value"}};
    // The oldest set lies on the left axis line, which is drawn over it; the
    // next one is the leftmost the picture shows for sure.
    for (const int set : {1, 50, kHistorySets - 1}) {
        const double key = double(set - (kHistorySets - 1));
        for (const auto& t : traces) {
            SCOPED_TRACE(std::string(t.trace) + ", set " + std::to_string(set));
            const double value = arrayNORM[set * kTracesPerSet + t.value];
            if (!chart->yAxis->range().contains(value))
                continue;
            const QPoint at = origin + QPoint(int(chart->xAxis->coordToPixel(key)),
                                              int(chart->yAxis->coordToPixel(value)));
            EXPECT_TRUE(colourNear(image, at, t.colour)) << "at " << at.x() << "," << at.y();
        }
    }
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
    for (const auto& page : pages) {
        SimulateCtrlEvent(pHandle, page.toggle, EVENT_COMMIT);
        Pump(0.2);
        const std::string path = screenshotDir() + "/" + page.file;
        ASSERT_EQ(SavePanelImage(pHandle, path.c_str()), 0) << path;
        EXPECT_GT(fileSize(path), 10000) << path;
    }
}

TEST_F(Screenshot, CalibrationPageFitted)
{
    // Both objects measured and accepted, the fit shown, Save offered.
    SimulateCtrlEvent(pHandle, PANEL_TOGGBTN_CALIB, EVENT_LEFT_CLICK);
    CalibrateToFit(*sensor, 241, 7960, 662, 21960);
    Pump(0.2);
    const std::string path = screenshotDir() + "/main-window-calibration-fitted.png";
    ASSERT_EQ(SavePanelImage(pHandle, path.c_str()), 0) << path;
    EXPECT_GT(fileSize(path), 10000) << path;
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
        const std::string path =
            screenshotDir() + "/video-tracking-" + std::to_string(tracking) + ".png";
        ASSERT_EQ(SavePanelImage(pHandle, path.c_str()), 0) << path;
        EXPECT_GT(fileSize(path), 10000) << path;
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
    const std::string path = screenshotDir() + "/threshold-preview.png";
    ASSERT_EQ(SavePanelImage(pHandle, path.c_str()), 0) << path;
    EXPECT_GT(fileSize(path), 10000) << path;
}

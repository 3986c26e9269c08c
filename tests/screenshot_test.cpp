// Pictures of the real window, connected to the simulated sensor: the main
// window with each page. Under Xvfb (ctest runs this test there too) they
// show what an operator sees; the files land in KARVO_SCREENSHOT_DIR, or in
// the build folder's screenshots/.
#include "tests/support/program_fixture.h"

#include <QColor>
#include <QImage>
#include <QSet>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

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
// vendor label's blue frame on it. Returns the picture for comparisons.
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
    const QImage running = saveMainWindow("main-window-running.png");
    EXPECT_NE(idle, running) << "the chart and the values were drawn";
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

// The parameter controls: help pop-ups beside the control, the shared help
// box, dimming and visibility that follow a mode, millimetre tolerances, the
// limits of the evaluation edges and the page buttons.
#include "tests/support/program_fixture.h"

#include "link/sensor_identity.h"
#include "platform/ui.h"
#include "popup/help_popups.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QWidget>

using namespace karvo::test;

namespace {

// Each help control, its box and the heading its text starts with (the texts
// themselves live in the program's own table).
struct Help {
    // control is on page PARA1, while box lies on the main panel, so the two belong to different
    // panel handles.
    int control;
    int box;
    const char* heading;
};

// Averaging is the one control with the second box; the other seven share the first, so a click on
// one of them can meet a box another has opened.
const Help kHelp[] = {
    {PARA1_DROPEVALMODE, PANEL_HELPTEXT1, "EVALUATION-MODE:\n"},
    {PARA1_NEDITTOLUP, PANEL_HELPTEXT1, "TOLERANCE-HIGH:\n"},
    {PARA1_NEDITTOLLO, PANEL_HELPTEXT1, "TOLERANCE-LOW:\n"},
    {PARA1_DROPHARDWARE, PANEL_HELPTEXT1, "HARDWARE OPERATION-MODE:\n"},
    {PARA1_DROPTRIGMODE, PANEL_HELPTEXT1, "TRIGGER-MODE:\n"},
    {PARA1_DROPPOLARITY, PANEL_HELPTEXT1, "POLARITY:\n"},
    {PARA1_DROPAVERAGE, PANEL_HELPTEXT2, "AVERAGE:\n"},
    {PARA1_DROPANAMODE, PANEL_HELPTEXT1, "ANALOG-OUT:\n"},
};

int pageVisible(int page)
{
    // A failed read leaves -1, which matches neither the 0 nor the 1 the tests expect.
    int v = -1;
    GetPanelAttribute(page, ATTR_VISIBLE, &v);
    return v;
}

std::string text(int panel, int control)
{
    char buf[1024] = {};
    GetCtrlVal(panel, control, buf, sizeof buf);
    return buf;
}

void rightClick(int control)
{
    SimulateCtrlEvent(pPara1, control, EVENT_RIGHT_CLICK);
}

// Where the box of `control` belongs on the main panel: right of the control
// with a gap of 20, its top 10 above the control's, page PARA1 at (8, 105).
void expectBeside(int box, int control)
{
    int top = 0, left = 0, height = 0, width = 0;
    // The rectangle is relative to the page, so the page's own position, 8 and 105, is added to
    // reach main panel coordinates.
    GetCtrlBoundingRect(pPara1, control, &top, &left, &height, &width);
    // A width of 0 would let a box placed without regard to the control's size pass.
    EXPECT_GT(width, 0);
    EXPECT_EQ(Attribute(pHandle, box, ATTR_LEFT), 8 + left + width + 20);
    EXPECT_EQ(Attribute(pHandle, box, ATTR_TOP), 105 + top - 10);
}

} // namespace

TEST_F(ProgramTest, RightClickTogglesTheHelpBesideEachControl)
{
    // Each round ends with its box closed, as the next one needs: a box left open would be closed
    // by the next control's first click.
    for (const Help& h : kHelp) {
        SCOPED_TRACE(h.heading);
        ASSERT_EQ(Attribute(pHandle, h.box, ATTR_VISIBLE), 0);
        rightClick(h.control);
        EXPECT_EQ(Attribute(pHandle, h.box, ATTR_VISIBLE), 1);
        const std::string shown = text(pHandle, h.box);
        // Asserted first because the comparison below must not be given a null pointer.
        ASSERT_NE(ParameterHelpText(h.control), nullptr);
        EXPECT_EQ(shown, ParameterHelpText(h.control));
        // rfind with start 0 can match only at the beginning, so 0 means the text starts with the
        // heading.
        EXPECT_EQ(shown.rfind(h.heading, 0), 0u) << shown;
        expectBeside(h.box, h.control);
        rightClick(h.control);
        EXPECT_EQ(Attribute(pHandle, h.box, ATTR_VISIBLE), 0);
    }
}

TEST_F(ProgramTest, HelpBoxOfTheEvaluationRingSitsAtItsRight)
{
    // The ring is 234 wide at (190, 34) on PARA1; PARA1 lies at (8, 105).
    rightClick(PARA1_DROPEVALMODE);
    // Fixed numbers, 452 and 129 in all, without asking for the control's rectangle as
    // expectBeside does, so a wrong rectangle is noticed too.
    EXPECT_EQ(Attribute(pHandle, PANEL_HELPTEXT1, ATTR_LEFT), 8 + 190 + 234 + 20);
    EXPECT_EQ(Attribute(pHandle, PANEL_HELPTEXT1, ATTR_TOP), 105 + 34 - 10);
}

TEST_F(ProgramTest, SevenControlsShareOneHelpBox)
{
    rightClick(PARA1_DROPEVALMODE);
    EXPECT_EQ(Attribute(pHandle, PANEL_HELPTEXT1, ATTR_VISIBLE), 1);
    rightClick(PARA1_DROPPOLARITY); // same box: it closes
    EXPECT_EQ(Attribute(pHandle, PANEL_HELPTEXT1, ATTR_VISIBLE), 0);
    // With the box closed, the same click opens it again, now with this control's text and at its
    // place. Going from one control's help to another's therefore takes two clicks.
    rightClick(PARA1_DROPPOLARITY);
    EXPECT_EQ(Attribute(pHandle, PANEL_HELPTEXT1, ATTR_VISIBLE), 1);
    EXPECT_EQ(text(pHandle, PANEL_HELPTEXT1), ParameterHelpText(PARA1_DROPPOLARITY));
    expectBeside(PANEL_HELPTEXT1, PARA1_DROPPOLARITY);
}

TEST_F(ProgramTest, AveragingHasItsOwnHelpBox)
{
    // Two different boxes, so the second click leaves the first one open.
    rightClick(PARA1_DROPAVERAGE);
    rightClick(PARA1_DROPTRIGMODE);
    EXPECT_EQ(Attribute(pHandle, PANEL_HELPTEXT2, ATTR_VISIBLE), 1);
    EXPECT_EQ(Attribute(pHandle, PANEL_HELPTEXT1, ATTR_VISIBLE), 1);
    EXPECT_EQ(text(pHandle, PANEL_HELPTEXT1), ParameterHelpText(PARA1_DROPTRIGMODE));
}

TEST_F(ProgramTest, AClickOnAHelpBoxClosesIt)
{
    const struct {
        int control, box, event;
    } cases[] = {{PARA1_DROPEVALMODE, PANEL_HELPTEXT1, EVENT_LEFT_CLICK},
                 {PARA1_DROPANAMODE, PANEL_HELPTEXT1, EVENT_RIGHT_CLICK},
                 {PARA1_DROPAVERAGE, PANEL_HELPTEXT2, EVENT_LEFT_CLICK},
                 {PARA1_DROPAVERAGE, PANEL_HELPTEXT2, EVENT_RIGHT_CLICK}};
    for (const auto& c : cases) {
        rightClick(c.control);
        ASSERT_EQ(Attribute(pHandle, c.box, ATTR_VISIBLE), 1);
        SimulateCtrlEvent(pHandle, c.box, c.event);
        EXPECT_EQ(Attribute(pHandle, c.box, ATTR_VISIBLE), 0);
    }
}

TEST_F(ProgramTest, ModesSetDimmingAndVisibilityAtOnce)
{
    const auto before = parameter[kRecHardwareMode];
    const struct {
        // Each step reverses the result of the one before, so a control left as it was fails:
        // modes 3 and 1 dim the tolerances, 2 and 0 free them.
        int mode, dimmed;
    } hardware[] = {{3, 1}, {2, 0}, {1, 1}, {0, 0}};
    for (const auto& c : hardware) {
        SCOPED_TRACE(testing::Message() << "hardware mode " << c.mode);
        // No SetPanelValues follows; the dimming has to come from the control's own event.
        SimulateUserValue(pPara1, PARA1_DROPHARDWARE, c.mode);
        EXPECT_EQ(Attribute(pPara1, PARA1_NEDITTOLUP, ATTR_DIMMED), c.dimmed);
        EXPECT_EQ(Attribute(pPara1, PARA1_NEDITTOLLO, ATTR_DIMMED), c.dimmed);
    }
    const struct {
        int mode, shown;
    } analog[] = {{2, 1}, {1, 0}, {3, 1}, {0, 0}, {4, 1}};
    for (const auto& c : analog) {
        SCOPED_TRACE(testing::Message() << "analog mode " << c.mode);
        SimulateUserValue(pPara1, PARA1_DROPANAMODE, c.mode);
        for (int display : {PANEL_ANAVALUE, PANEL_ANAMAX, PANEL_ANAMIN, PANEL_ANADECO})
            EXPECT_EQ(Attribute(pHandle, display, ATTR_VISIBLE), c.shown);
    }
    EXPECT_EQ(parameter[kRecHardwareMode], before); // only GetPanelValues writes the record
}

TEST_F(ProgramTest, TolerancesShowInMillimetres)
{
    // mm is pixels x slope / 1000, the slope being stored / 1024: 100 x 1.5 / 1000 = 0.15. Type
    // 104 divides by 512, so 1024 means 2.0 and 50 pixels give 0.1.
    const struct {
        unsigned short type;
        unsigned int storedSlope;
        int pixels;
        double mm;
    } cases[] = {
        {1, 1024, 50, 0.05},
        {1, 1024, 0, 0.0},
        {1, 1536, 100, 0.15},
        {104, 1024, 50, 0.1}, // type 104 keeps its slope against 512
    };
    const auto tolUp = parameter[kRecTolUp], tolLo = parameter[kRecTolLo];
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.type << " slope " << c.storedSlope << " pixels " << c.pixels);
        ccdtype = c.type;
        SetStoredSlope(c.storedSlope);
        // A value none of the rows uses, so each entry is a real change.
        SetCtrlVal(pPara1, PARA1_NEDITTOLUP, 999);
        SetCtrlVal(pPara1, PARA1_NEDITTOLLO, 999);
        ASSERT_EQ(SimulateUserValue(pPara1, PARA1_NEDITTOLUP, c.pixels), 0);
        ASSERT_EQ(SimulateUserValue(pPara1, PARA1_NEDITTOLLO, c.pixels), 0);
        // A small margin, since values such as 0.05 have no exact binary form.
        EXPECT_NEAR(DoubleValue(pHandle, PANEL_TOLUP), c.mm, 1e-12);
        EXPECT_NEAR(DoubleValue(pHandle, PANEL_TOLLO), c.mm, 1e-12);
    }
    EXPECT_EQ(parameter[kRecTolUp], tolUp);
    EXPECT_EQ(parameter[kRecTolLo], tolLo);
}

TEST_F(ProgramTest, EvaluationEdgesStayOnTheLine)
{
    // The expected values below hold only for a line from 1 to 1024.
    ASSERT_EQ(pixB, 1);
    ASSERT_EQ(pixE, 1024);
    // An entry off the line is pulled in and recorded at once, leaving a pixel for the other edge:
    // left 2000 becomes 1023, right 0 becomes 2. An entry on the line stays as typed, even 1024 on
    // the left, and the record is not touched.
    const struct {
        int control;
        int entered;
        int shown;
        int word;
        int recorded; // -1: the record keeps its value
    } cases[] = {
        {PANEL_NEDITEDGELEFT, 0, 1, 7, 1},
        {PANEL_NEDITEDGELEFT, 2000, 1023, 7, 1023},
        {PANEL_NEDITEDGERIGHT, 2000, 1024, 8, 1024},
        {PANEL_NEDITEDGERIGHT, 0, 2, 8, 2},
        {PANEL_NEDITEDGELEFT, 600, 600, 7, -1},
        {PANEL_NEDITEDGERIGHT, 500, 500, 8, -1}, // not compared with the left edge
        {PANEL_NEDITEDGELEFT, 1024, 1024, 7, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "entered " << c.entered);
        // No row expects 77 from a correction, so it tells an untouched record word from a written
        // one.
        parameter[c.word] = 77;
        SetCtrlVal(pHandle, c.control, 300);
        SimulateUserValue(pHandle, c.control, c.entered);
        EXPECT_EQ(IntValue(pHandle, c.control), c.shown);
        EXPECT_EQ(parameter[c.word], c.recorded < 0 ? 77 : c.recorded);
    }
}

TEST_F(ProgramTest, PageButtonsShowOnePageAtATime)
{
    // PARA1 and CALIB are pressed twice in a row: the second press must not turn the page off.
    const struct {
        int button;
        int* page;
    } steps[] = {{PANEL_TOGGBTN_PARA2, &pPara2}, {PANEL_TOGGBTN_CALIB, &pCalib},
                 {PANEL_TOGGBTN_PARA1, &pPara1}, {PANEL_TOGGBTN_PARA1, &pPara1},
                 {PANEL_TOGGBTN_CALIB, &pCalib}, {PANEL_TOGGBTN_CALIB, &pCalib}};
    EXPECT_EQ(pageVisible(pPara1), 1);
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "button " << s.button);
        SimulateCtrlEvent(pHandle, s.button, EVENT_LEFT_CLICK);
        for (int* page : {&pPara1, &pPara2, &pCalib})
            EXPECT_EQ(pageVisible(*page), page == s.page ? 1 : 0);
        // Only the button of the page shown is lit, also after a press on a
        // lit button.
        for (int button : {PANEL_TOGGBTN_PARA1, PANEL_TOGGBTN_PARA2, PANEL_TOGGBTN_CALIB})
            EXPECT_EQ(IntValue(pHandle, button), button == s.button ? 1 : 0);
    }
}

// A screen reader's toggle action works the page and store buttons as a
// keyboard does: the program follows, and the buttons show what it did.
TEST_F(ProgramTest, PageAndStoreButtonsFollowAScreenReadersToggle)
{
    // Goes through the widget's accessibility interface, found by object name, in place of a
    // simulated panel event. A failed ASSERT_NE leaves just this lambda, not the test.
    auto toggle = [](const char* name) {
        auto* w = static_cast<QWidget*>(PanelWidget(pHandle))
                      ->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        QAccessible::queryAccessibleInterface(w)->actionInterface()->doAction(
            QAccessibleActionInterface::toggleAction());
    };
    toggle("PANEL_TOGGBTN_CALIB");
    EXPECT_EQ(pageVisible(pCalib), 1);
    EXPECT_EQ(pageVisible(pPara1), 0);
    EXPECT_EQ(IntValue(pHandle, PANEL_TOGGBTN_PARA1), 0);
    toggle("PANEL_TOGGBTN_CALIB"); // toggling the lit one off keeps its page and its light
    EXPECT_EQ(pageVisible(pCalib), 1);
    EXPECT_EQ(IntValue(pHandle, PANEL_TOGGBTN_CALIB), 1);

    // Lighting one store button puts out RAM, and target follows. Unlike a page button, a lit
    // store button can be switched off.
    toggle("PANEL_RBTFILE");
    EXPECT_EQ(target, DATFILE);
    EXPECT_EQ(IntValue(pHandle, PANEL_RBTRAM), 0);
    toggle("PANEL_RBTFILE"); // off falls back to RAM
    EXPECT_EQ(target, RAM);
    EXPECT_EQ(IntValue(pHandle, PANEL_RBTRAM), 1);
    EXPECT_EQ(IntValue(pHandle, PANEL_RBTFILE), 0);
}

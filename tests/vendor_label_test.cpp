// The vendor label, selector by selector: frame colour, picture and the
// info lines created on the main panel.
#include "logo/logo.h"
#include "tests/support/program_fixture.h"

#include <cstring>
#include <string>
#include <vector>

using namespace karvo::test;

namespace {

// The test counts on controls created at run time being numbered upwards from here in order of
// creation, so line i of a label is control 10000 + i.
constexpr int kFirstRuntimeControl = 10000;

// Besides the two placeholders, the text "*" accepts whatever isn't empty.
struct Line {
    std::string text;
    int left, top, pointSize;
};

// When drawn is false the fields after it are not compared, and when picture is false its position
// isn't either.
struct LabelCase {
    int selector;
    bool drawn;
    int frameColor;
    bool picture;
    int pictureLeft, pictureTop;
    int textColor, backgroundColor;
    std::vector<Line> lines; // "NAME" and "VERSION" stand for the program's texts
};

void PrintTo(const LabelCase& c, std::ostream* os)
{
    *os << "selector " << c.selector;
}

// These texts must match what SetUp copies into the program's globals; other texts pass through
// unchanged.
std::string lineText(const std::string& text)
{
    if (text == "NAME")
        return "KARVO-Divar";
    if (text == "VERSION")
        return "Version 3.02";
    return text;
}

// For labels without vendor lines: the name is control 10000 and the version 10001.
const std::vector<Line> kPlainLines = {{"NAME", 20, 20, 18}, {"VERSION", 170, 26, 11}};

// Gives each label a freshly loaded main panel, so the lines made for one selector are not there
// to be counted for the next.
class VendorLabel : public ::testing::TestWithParam<LabelCase> {
protected:
    void SetUp() override
    {
        ForgetProgram();
        // Static, so the pointers stay valid after SetUp returns, and a writable array because
        // argv holds char*, not const char*.
        static char arg0[] = "karvo_tests";
        static char* argv[] = {arg0, nullptr};
        ASSERT_EQ(InitRunTime(1, argv), 0);
        std::size_t count = 0;
        const ControlInfo* list = ControlList(&count);
        RegisterControls(list, count);
        pHandle = LoadPanel(0, kPanelFile, PANEL);
        // A fatal failure in SetUp skips the test body, so the checks don't run on a panel that
        // failed to load.
        ASSERT_GT(pHandle, 0);
        // ShowLogo takes no texts, only a selector, so the name and version have to be in place
        // before the test body calls it.
        std::strcpy(szSoftName, "KARVO-Divar");
        std::strcpy(szSoftVersion, "Version 3.02");
    }
    void TearDown() override
    {
        DiscardPanel(pHandle);
        pHandle = 0;
    }
};

} // namespace

TEST_P(VendorLabel, DrawsItsFramePictureAndLines)
{
    const LabelCase& c = GetParam();
    // Read before the call, because a selector that draws nothing must leave the picture as the
    // panel file set it.
    int pictureVisibleBefore = 0;
    GetCtrlAttribute(pHandle, PANEL_PICLOGO, ATTR_VISIBLE, &pictureVisibleBefore);
    int leftBefore = 0;
    GetCtrlAttribute(pHandle, PANEL_PICLOGO, ATTR_LEFT, &leftBefore);

    ShowLogo(c.selector);

    // None of the table's values is -1, so an attribute that could not be read fails the
    // comparison instead of matching by chance.
    int frame = -1;
    GetCtrlAttribute(pHandle, PANEL_LOGOFRAME, ATTR_FRAME_COLOR, &frame);
    int visible = -1, left = -1, top = -1;
    GetCtrlAttribute(pHandle, PANEL_PICLOGO, ATTR_VISIBLE, &visible);
    GetCtrlAttribute(pHandle, PANEL_PICLOGO, ATTR_LEFT, &left);
    GetCtrlAttribute(pHandle, PANEL_PICLOGO, ATTR_TOP, &top);
    char text[128];
    // An undrawn selector has to leave no trace: frame, picture and controls stay as loaded. The
    // return keeps the unused fields of the case out of the checks below.
    if (!c.drawn) {
        EXPECT_EQ(frame, 0) << "frame colour untouched";
        EXPECT_EQ(visible, pictureVisibleBefore);
        EXPECT_EQ(left, leftBefore);
        EXPECT_NE(GetCtrlVal(pHandle, kFirstRuntimeControl, text, sizeof text), 0)
            << "no line made";
        return;
    }
    EXPECT_EQ(frame, c.frameColor);
    EXPECT_EQ(visible, c.picture ? 1 : 0);
    if (c.picture) {
        EXPECT_EQ(left, c.pictureLeft);
        EXPECT_EQ(top, c.pictureTop);
        int width = 0;
        GetCtrlAttribute(pHandle, PANEL_PICLOGO, ATTR_WIDTH, &width);
        EXPECT_GT(width, 20) << "the bitmap was loaded";
    }
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        const int id = kFirstRuntimeControl + int(i);
        // Fatal, since without this control the text and attributes read below would say nothing
        // about the line.
        ASSERT_EQ(GetCtrlVal(pHandle, id, text, sizeof text), 0) << "line " << i;
        if (c.lines[i].text == "*")
            EXPECT_STRNE(text, "") << "telephone and web lines have text";
        else
            EXPECT_EQ(text, lineText(c.lines[i].text));
        // Reused for each attribute in turn; the line's text goes with every message to show which
        // line is wrong.
        int value = 0;
        GetCtrlAttribute(pHandle, id, ATTR_LEFT, &value);
        EXPECT_EQ(value, c.lines[i].left) << text;
        GetCtrlAttribute(pHandle, id, ATTR_TOP, &value);
        EXPECT_EQ(value, c.lines[i].top) << text;
        GetCtrlAttribute(pHandle, id, ATTR_TEXT_POINT_SIZE, &value);
        EXPECT_EQ(value, c.lines[i].pointSize) << text;
        GetCtrlAttribute(pHandle, id, ATTR_TEXT_COLOR, &value);
        EXPECT_EQ(value, c.textColor) << text;
        GetCtrlAttribute(pHandle, id, ATTR_TEXT_BGCOLOR, &value);
        EXPECT_EQ(value, c.backgroundColor) << text;
    }
    // Asks for the control just past the last line: 10002 for a plain label, 10005 for one with
    // five vendor lines.
    EXPECT_NE(GetCtrlVal(pHandle, kFirstRuntimeControl + int(c.lines.size()), text, sizeof text), 0)
        << "no more lines than the label has";
}

namespace {
// Used in pairs: W text on G, or B text on W. The frame has the text's colour in each drawn row.
const int W = 0xFFFFFF, G = 0x808080, B = 0x0080FF;
// Company, telephone and web lines 15 pixels apart, then name and version.
std::vector<Line> vendorLines(const std::string& company, int top, int nameLeft, int nameTop,
                              int versionLeft, int versionTop)
{
    // The order is the order of creation, which the test turns into control numbers. With top 10
    // the first three lines lie at 10, 25 and 40.
    return {{company, 15, top, 11},
            {"*", 15, top + 15, 11},
            {"*", 15, top + 30, 11},
            {"NAME", nameLeft, nameTop, 18},
            {"VERSION", versionLeft, versionTop, 11}};
}
} // namespace

// No name generator is given, so the tests are numbered by position, not by selector: selector -1
// is test 7 and selector 7 is test 8. Selectors 5, -1 and 7 draw nothing, and selector 3 has a
// picture but only the plain lines.
INSTANTIATE_TEST_SUITE_P(
    Table, VendorLabel,
    ::testing::Values(
        LabelCase{0, true, W, false, 0, 0, W, G, kPlainLines},
        LabelCase{1, true, B, false, 0, 0, B, W, kPlainLines},
        LabelCase{2, true, B, true, 300, 10, B, W,
                  vendorLines("Halvesta GmbH", 10, 300, 35, 450, 40)},
        LabelCase{3, true, W, true, 470, 8, W, G, kPlainLines},
        LabelCase{4, true, B, true, 470, 7, B, W, vendorLines("Fenward GmbH", 7, 220, 30, 370, 36)},
        LabelCase{5, false, 0, false, 0, 0, 0, 0, {}},
        LabelCase{6, true, W, true, 470, 7, W, G, vendorLines("Oskarin GmbH", 7, 220, 30, 370, 36)},
        LabelCase{-1, false, 0, false, 0, 0, 0, 0, {}},
        LabelCase{7, false, 0, false, 0, 0, 0, 0, {}}));

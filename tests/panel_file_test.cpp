// The panel file against the control list: every control the program
// addresses exists on its panel, built as its kind, with a unique accessible
// name; the events of the operator reach the callbacks.
#include "app/callback_tables.h"
#include "gui/controls.h"
#include "link/line.h"
#include "tests/support/program_fixture.h"

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

using namespace karvo::test;

namespace {

// Reads the handles at each call, so the panels have to be loaded first. Any resource number other
// than the three listed ends up at the calibration panel's handle.
int panelHandleOf(int resource)
{
    switch (resource) {
    case PANEL: return pHandle;
    case PARA1: return pPara1;
    case PARA2: return pPara2;
    default: return pCalib;
    }
}

// Several kinds share a class, so this map cannot tell a button from a toggle or a switch.
// CTRL_DECORATION is left out because two classes are allowed for it; any other kind without an
// entry makes at() throw and fails the test.
const std::map<ControlKind, std::string> kClassOfKind = {
    {CTRL_TEXT, "QLineEdit"},
    {CTRL_RING, "QComboBox"},
    {CTRL_NUMERIC, "QSpinBox"},
    {CTRL_NUMERIC_DBL, "QDoubleSpinBox"},
    {CTRL_INDICATOR, "karvo::platform::NumericIndicator"},
    {CTRL_INDICATOR_DBL, "karvo::platform::NumericIndicator"},
    {CTRL_BUTTON, "QPushButton"},
    {CTRL_TOGGLE, "QPushButton"},
    {CTRL_RADIO, "QRadioButton"},
    {CTRL_CHECKBOX, "QCheckBox"},
    {CTRL_SLIDER, "QSlider"},
    {CTRL_SWITCH, "QPushButton"},
    {CTRL_GRAPH, "QCustomPlot"},
    {CTRL_STRIPCHART, "QCustomPlot"},
    {CTRL_TEXTBOX, "QPlainTextEdit"},
    {CTRL_PICTURE, "QLabel"},
};

} // namespace

TEST(PanelFile, HoldsEveryListedControlAsItsKind)
{
    LoadProgramPanels();
    std::size_t count = 0;
    const ControlInfo* list = ControlList(&count);
    // Keyed by panel, so the same accessible name may appear on two different panels but not twice
    // on one.
    std::map<int, std::set<std::string>> namesPerPanel;
    for (std::size_t i = 0; i < count; ++i) {
        const ControlInfo& c = list[i];
        const int panel = panelHandleOf(c.panelResource);
        const std::string className = ControlClassName(panel, c.id);
        // Stops at the first missing control, since there would be no label to read from it; wrong
        // classes and names are only noted, and the loop goes on.
        ASSERT_FALSE(className.empty()) << c.name << " is missing";
        if (c.kind == CTRL_DECORATION)
            EXPECT_TRUE(className == "QFrame" || className == "QGroupBox")
                << c.name << ": " << className;
        else
            EXPECT_EQ(className, kClassOfKind.at(c.kind)) << c.name;
        char name[256] = {};
        GetCtrlAttribute(panel, c.id, ATTR_LABEL_TEXT, name, sizeof name);
        EXPECT_STRNE(name, "") << c.name << " has no accessible name";
        EXPECT_TRUE(namesPerPanel[c.panelResource].insert(name).second)
            << c.name << ": accessible name \"" << name << "\" used twice on its panel";
    }
}

TEST(PanelFile, ValuesSetFromCodeRaiseNoEvent)
{
    LoadProgramPanels();
    // The port ring's callback would reconnect: setting it from code must not.
    InsertListItem(pHandle, PANEL_DROPDCOM, -1, "2: test", 2);
    // Set after the item is inserted, so the final check covers the value change alone. It also
    // differs from the 2 set next, so a callback that took over the new port would show.
    com = 1;
    SetCtrlVal(pHandle, PANEL_DROPDCOM, 2);
    // Gives an event that was queued instead of delivered at once the time to arrive before com is
    // checked.
    Pump(0.05);
    EXPECT_EQ(com, 1);
}

TEST(PanelFile, LoadingAMissingPanelFails)
{
    LoadProgramPanels();
    EXPECT_LT(LoadPanel(0, "no-such-file.uir", PANEL), 0);
    // Uses the real panel file, so only the resource number can be the cause of the failure.
    EXPECT_LT(LoadPanel(0, kPanelFile, 99), 0) << "no panel with that resource number";
}

// Every callback the panel file names is one the program binds: a name no
// table resolves would leave its control doing nothing.
TEST(PanelFile, NamesOnlyCallbacksTheProgramBinds)
{
    std::set<std::string> bound;
    for (auto module : {ShellCallbacks, ParameterCallbacks, MeasurementCallbacks,
                        CalibrationCallbacks, ExportCallbacks}) {
        std::size_t n = 0;
        const CallbackBinding* table = module(&n);
        for (std::size_t i = 0; i < n; ++i)
            bound.insert(table[i].name);
    }
    std::ifstream in(std::string(KARVO_TEST_SOURCE_DIR) + "/../resources/KARVOZuvodE302.uir");
    ASSERT_TRUE(in.good());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // <property name="callback" ...><string ...>CC_Name</string>
    std::set<std::string> named;
    // Left without its closing bracket because further attributes may follow the name.
    const std::string property = "<property name=\"callback\"";
    for (std::size_t at = text.find(property); at != std::string::npos;
         at = text.find(property, at + 1)) {
        // Each search starts where the last one ended, and find() given npos returns npos again,
        // so one check after all three is enough. For <string notr="true">CC_Name</string>, start
        // is the bracket that closes the opening tag and the text between it and end is CC_Name.
        const std::size_t string = text.find("<string", at);
        const std::size_t start = text.find('>', string);
        const std::size_t end = text.find("</string>", start);
        if (string == std::string::npos || start == std::string::npos || end == std::string::npos)
            break;
        named.insert(text.substr(start + 1, end - start - 1));
    }
    // Guards against a scan that finds little or nothing, for instance after a change in the
    // file's layout: with an empty set the loop below would pass without checking a single name.
    ASSERT_GT(named.size(), 30u);
    for (const std::string& name : named)
        EXPECT_TRUE(bound.count(name))
            << name << " is named in the panel file but bound by no table";
}

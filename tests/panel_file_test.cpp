// The panel file against the control list: every control the program
// addresses exists on its panel, built as its kind, with a unique accessible
// name; the events of the operator reach the callbacks.
#include "app/controls.h"
#include "tests/support/program_fixture.h"

#include <map>
#include <set>
#include <string>

using namespace karvo::test;

namespace {

int panelHandleOf(int resource)
{
    switch (resource) {
    case PANEL: return pHandle;
    case PARA1: return pPara1;
    case PARA2: return pPara2;
    default: return pCalib;
    }
}

const std::map<ControlKind, std::string> kClassOfKind = {
    {CTRL_TEXT, "QLineEdit"},          {CTRL_RING, "QComboBox"},
    {CTRL_NUMERIC, "QSpinBox"},        {CTRL_NUMERIC_DBL, "QDoubleSpinBox"},
    {CTRL_INDICATOR, "QSpinBox"},      {CTRL_INDICATOR_DBL, "QDoubleSpinBox"},
    {CTRL_BUTTON, "QPushButton"},      {CTRL_TOGGLE, "QPushButton"},
    {CTRL_RADIO, "QRadioButton"},      {CTRL_CHECKBOX, "QCheckBox"},
    {CTRL_SLIDER, "QSlider"},          {CTRL_SWITCH, "QPushButton"},
    {CTRL_GRAPH, "QCustomPlot"},       {CTRL_STRIPCHART, "QCustomPlot"},
    {CTRL_TEXTBOX, "QPlainTextEdit"},  {CTRL_PICTURE, "QLabel"},
};

} // namespace

TEST(PanelFile, HoldsEveryListedControlAsItsKind)
{
    LoadProgramPanels();
    std::size_t count = 0;
    const ControlInfo* list = ControlList(&count);
    std::map<int, std::set<std::string>> namesPerPanel;
    for (std::size_t i = 0; i < count; ++i) {
        const ControlInfo& c = list[i];
        const int panel = panelHandleOf(c.panelResource);
        const std::string className = ControlClassName(panel, c.id);
        ASSERT_FALSE(className.empty()) << c.name << " is missing";
        if (c.kind == CTRL_DECORATION)
            EXPECT_TRUE(className == "QFrame" || className == "QGroupBox") << c.name << ": " << className;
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
    com = 1;
    SetCtrlVal(pHandle, PANEL_DROPDCOM, 2);
    Pump(0.05);
    EXPECT_EQ(com, 1);
}

TEST(PanelFile, LoadingAMissingPanelFails)
{
    LoadProgramPanels();
    EXPECT_LT(LoadPanel(0, "no-such-file.uir", PANEL), 0);
    EXPECT_LT(LoadPanel(0, kPanelFile, 99), 0) << "no panel with that resource number";
}

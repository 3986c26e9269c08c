// The parameter rows of the control list: every row reaches its control in the
// panel file and its record words, both ways; its Compare name and help text
// exist; its callback is the one the panel file names.
#include "tests/support/program_fixture.h"

#include "gui/calibration_scale.h"
#include "gui/panel_values.h"
#include "gui/parameter_compare.h"
#include "gui/parameter_table.h"
#include "platform/test_hooks.h"
#include "platform/ui.h"
#include "popup/help_popups.h"

#include <QVariant>
#include <QWidget>

#include <map>
#include <string>

using namespace karvo::test;

namespace {

class ParameterTableTest : public ::testing::Test {
protected:
    void SetUp() override { LoadProgramPanels(); }
    void TearDown() override { ShutDown(); }
};

std::string controlName(int control)
{
    std::size_t count = 0;
    const ControlInfo* list = ControlList(&count);
    for (std::size_t i = 0; i < count; ++i)
        if (list[i].id == control)
            return list[i].name;
    return {};
}

std::string labelOf(const ParameterRow& row)
{
    char label[128] = {};
    GetCtrlAttribute(ParameterPanel(row), row.control, ATTR_LABEL_TEXT, label, sizeof label);
    return label;
}

// Two values each one-word control can hold, neither of them repaired: the
// one the record shows, then the one the operator enters.
struct TwoValues {
    unsigned short shown, entered;
};
const std::map<int, TwoValues> kWordValues = {
    {PANEL_NEDITEDGELEFT, {100, 200}}, {PANEL_NEDITEDGERIGHT, {700, 800}},
    {PARA1_DROPEVALMODE, {2, 3}},      {PARA1_DROPHARDWARE, {1, 2}},
    {PARA1_DROPTRIGMODE, {1, 2}},      {PARA1_DROPPOLARITY, {1, 0}},
    {PARA1_DROPAVERAGE, {16, 256}},    {PARA1_DROPANAMODE, {2, 4}},
    {PARA1_NEDITTOLUP, {12, 34}},      {PARA1_NEDITTOLLO, {13, 35}},
    {PARA2_SETPOINT, {512, 600}},      {PARA2_DYNPOW, {300, 700}},
    {PARA2_MODESWITCH, {1, 0}},        {PARA2_DROPVTHDMODE, {1, 0}},
};

unsigned both(const ParameterRow& row)
{
    return parameter[row.word] | unsigned(parameter[row.secondWord]) << 16;
}

// The record shows `value` in the row's word(s) and the control takes
// `entered` back into them.
void roundTrip(const ParameterRow& row)
{
    const int panel = ParameterPanel(row);
    GetPanelValues(); // a valid record from the panel defaults
    switch (row.carriage) {
    case Carriage::Word:
    case Carriage::EvalMode: {
        const auto found = kWordValues.find(row.control);
        ASSERT_NE(found, kWordValues.end()) << "no test values for this row";
        const TwoValues v = found->second;
        parameter[row.word] = v.shown;
        SetPanelValues();
        EXPECT_EQ(IntValue(panel, row.control), v.shown);
        SetCtrlVal(panel, row.control, v.entered);
        GetPanelValues();
        EXPECT_EQ(parameter[row.word], v.entered);
        break;
    }
    case Carriage::Threshold:
        for (int mode : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "threshold mode " << mode);
            const int word = mode == 0 ? row.word : row.secondWord;
            const int other = mode == 0 ? row.secondWord : row.word;
            parameter[kRecThresholdMode] = (unsigned short)mode;
            parameter[word] = 400;
            parameter[other] = 300;
            SetPanelValues();
            EXPECT_EQ(IntValue(panel, row.control), 400);
            SetCtrlVal(panel, row.control, 600);
            GetPanelValues();
            EXPECT_EQ(parameter[word], 600);
            EXPECT_EQ(parameter[other], 300);
        }
        break;
    case Carriage::Slope:
        SetStoredSlope(1536);
        SetPanelValues();
        EXPECT_DOUBLE_EQ(DoubleValue(panel, row.control), 1536.0 / SlopeScale());
        SetCtrlVal(panel, row.control, 0.5);
        GetPanelValues();
        EXPECT_EQ(both(row), unsigned(0.5 * SlopeScale()));
        break;
    case Carriage::Offset:
        SetStoredOffset(29990);
        SetPanelValues();
        EXPECT_DOUBLE_EQ(DoubleValue(panel, row.control), -10.0);
        SetCtrlVal(panel, row.control, 250.0);
        GetPanelValues();
        EXPECT_EQ(both(row), 30250u);
        break;
    }
}

} // namespace

TEST_F(ParameterTableTest, EveryRowReachesItsControlAndItsRecordWordsBothWays)
{
    for (const ParameterRow& row : ParameterRows()) {
        const std::string name = controlName(row.control);
        SCOPED_TRACE(name);
        auto* page = static_cast<QWidget*>(PanelWidget(ParameterPanel(row)));
        ASSERT_NE(page, nullptr);
        auto* widget = page->findChild<QWidget*>(QString::fromStdString(name));
        ASSERT_NE(widget, nullptr) << "not on its panel";
        const QString callback = widget->property("callback").toString();
        EXPECT_EQ(callback.toStdString(), row.callback ? row.callback : "");
        roundTrip(row);
    }
}

// Each record word of the two banks has at most one control, and Compare
// names every word a control shows by that control's label, each word by a
// name of its own, so that an operator can tell the two words of one control
// apart.
TEST_F(ParameterTableTest, CompareNamesEachRowsWordsByItsLabel)
{
    std::map<int, int> controlsOfWord;
    for (const ParameterRow& row : ParameterRows()) {
        const std::string label = labelOf(row);
        SCOPED_TRACE(controlName(row.control));
        ASSERT_FALSE(label.empty());
        ++controlsOfWord[row.word];
        const std::string first = ParameterWordName(FileWordOf(row.word));
        EXPECT_EQ(first.compare(0, label.size(), label), 0) << first << " for " << label;
        if (row.secondWord != kNoWord) {
            ++controlsOfWord[row.secondWord];
            const std::string second = ParameterWordName(FileWordOf(row.secondWord));
            EXPECT_EQ(second.compare(0, label.size(), label), 0) << second << " for " << label;
            EXPECT_NE(first, second);
        }
    }
    for (const auto& [word, controls] : controlsOfWord)
        EXPECT_EQ(controls, 1) << "record word " << word;
    std::map<std::string, int> wordsOfName;
    for (int fileWord = 0; fileWord < 2 * kBankWords; ++fileWord) {
        EXPECT_EQ(FileWordOf(RecordWordOf(fileWord)), fileWord);
        ++wordsOfName[ParameterWordName(fileWord)];
    }
    for (const auto& [name, words] : wordsOfName)
        EXPECT_EQ(words, 1) << "\"" << name << "\" names " << words << " words";
}

TEST_F(ParameterTableTest, EveryHelpTextShowsInItsBox)
{
    for (const ParameterRow& row : ParameterRows()) {
        SCOPED_TRACE(controlName(row.control));
        EXPECT_EQ(ParameterHelpText(row.control), row.help);
        if (!row.help)
            continue;
        ToggleParameterHelp(row.control);
        char shown[1024] = {};
        GetCtrlVal(pHandle, row.helpBox, shown, sizeof shown);
        EXPECT_STREQ(shown, row.help);
        EXPECT_EQ(Attribute(pHandle, row.helpBox, ATTR_VISIBLE), 1);
        ToggleParameterHelp(row.control);
        EXPECT_EQ(Attribute(pHandle, row.helpBox, ATTR_VISIBLE), 0);
    }
}

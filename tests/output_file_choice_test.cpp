// Every writer of a file the operator names (the strip chart's export, the
// recording, the parameter file) asks for the name in the file dialog: a
// cancelled dialog writes nothing, a refused overwrite keeps the old file,
// an agreed one replaces it. One table of writer and outcome.
#include "tests/support/loop_stop.h"
#include "tests/support/output_file_test.h"

#include "gui/export.h"
#include "gui/parameter_file.h"
#include "gui/recording.h"
#include "platform/ui.h"
#include "tests/support/text_files.h"

#include <filesystem>
#include <functional>
#include <string>

using namespace karvo;
using namespace karvo::test;

namespace {

const char* const kOldContent = "old content\n";

struct Writer {
    const char* name;
    const char* file; // the name given in the dialog
    // Presses what makes the writer ask for its file.
    std::function<void()> start;
    // The writer's own signs that it wrote nothing and started nothing.
    std::function<void(const std::string& statusBefore)> expectIdle;
    // The writer's own signs that it wrote the chosen file.
    std::function<void(const std::string& path)> expectWritten;
};

void PrintTo(const Writer& w, std::ostream* os)
{
    *os << w.name;
}

void click(int panel, int control)
{
    SimulateCtrlEvent(panel, control, EVENT_LEFT_CLICK);
}

int recordButton()
{
    return IntValue(pHandle, PANEL_TOGGBTN_RECORD);
}

const Writer kWriters[] = {
    {"StripChartExport", "chart.csv", [] { click(pHandle, PANEL_BTNCHARTCSV); },
     [](const std::string& statusBefore) { EXPECT_EQ(StatusText(), statusBefore); },
     [](const std::string& path) { EXPECT_EQ(ReadText(path), StripChartCsv()); }},
    {"Recording", "frames.csv", [] { click(pHandle, PANEL_TOGGBTN_RECORD); },
     [](const std::string&) {
         EXPECT_EQ(IsRecording(), 0);
         EXPECT_EQ(recordButton(), 0);
         // A run afterwards records nothing either.
         RunFor(0.2);
     },
     [](const std::string& path) {
         EXPECT_EQ(IsRecording(), 1);
         EXPECT_EQ(recordButton(), 1);
         EXPECT_EQ(ReadText(path).rfind("# started ", 0), 0u) << "a new recording's first line";
         click(pHandle, PANEL_TOGGBTN_RECORD); // off again
         EXPECT_EQ(IsRecording(), 0);
     }},
    {"ParameterFile", "KRVOpara.dat",
     [] {
         if (target != DATFILE)
             click(pHandle, PANEL_RBTFILE);
         ASSERT_EQ(target, DATFILE);
         SimulateCtrlEvent(pHandle, PANEL_BTNSEND, EVENT_COMMIT);
     },
     [](const std::string&) { EXPECT_EQ(StatusText(), "Transmit..."); },
     [](const std::string& path) {
         const std::string text = ReadText(path);
         EXPECT_EQ(text.size(), 360u);
         unsigned int values[kParameterFileNumbers];
         EXPECT_TRUE(ParseParameterFile(text, values));
         EXPECT_EQ(StatusText(), "Parameter file written!");
     }},
};

class OutputFileChoiceTest : public OutputFileTest, public ::testing::WithParamInterface<Writer> {
protected:
    OutputFileChoiceTest() : OutputFileTest("karvo-choice") {}

    // Presses the writer with the dialog answered by `chosen` ("": cancelled)
    // and an overwrite answered by `agree`.
    void Choose(const std::string& chosen, int agree)
    {
        script = PopupScript{};
        script.file = chosen;
        script.confirm = agree;
        GetParam().start();
    }
};

} // namespace

TEST_P(OutputFileChoiceTest, CancelWritesNothing)
{
    const Writer& w = GetParam();
    const std::string before = StatusText();
    Choose("", 1);
    EXPECT_EQ(script.fileCalls, 1);
    EXPECT_EQ(script.confirmCalls, 0);
    w.expectIdle(before);
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "the folder stays empty";
}

TEST_P(OutputFileChoiceTest, ARefusedOverwriteKeepsTheOldFile)
{
    const Writer& w = GetParam();
    WriteText(path(w.file), kOldContent);
    const std::string before = StatusText();
    Choose(path(w.file), 0);
    EXPECT_EQ(script.fileCalls, 1);
    EXPECT_EQ(script.confirmCalls, 1);
    EXPECT_EQ(script.lastTitle, "ATTENTION!");
    w.expectIdle(before);
    EXPECT_EQ(ReadText(path(w.file)), kOldContent);
}

TEST_P(OutputFileChoiceTest, AnAgreedOverwriteReplacesTheOldFile)
{
    const Writer& w = GetParam();
    // Longer than anything written: the file is replaced, not written over.
    WriteText(path(w.file), std::string(5000, 'x'));
    Choose(path(w.file), 1);
    EXPECT_EQ(script.confirmCalls, 1);
    w.expectWritten(path(w.file));
}

INSTANTIATE_TEST_SUITE_P(Writers, OutputFileChoiceTest, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<Writer>& row) {
                             return std::string(row.param.name);
                         });

// The parameter file: the dialogs, the exact layout written, loading our own
// files and those of the sensor's earlier tools, files that cannot be read,
// and a save that must never destroy the file it replaces.
#include "tests/support/program_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/status_log.h"

#include "gui/parameter_file.h"
#include "link/sensor_identity.h"
#include "platform/ui.h"
#include "tests/support/text_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

using namespace karvo::test;

namespace {

// The status text of a file that was not loaded, with its reason.
std::string unreadable(const std::string& why)
{
    // Callers pass just the reason, so a test compares the whole status line and a change of the
    // prefix is made in one place.
    return "File not loaded - " + why;
}
const char* const kNotWritten = "Parameter file not written!";

// KARVO_TEST_SOURCE_DIR comes from the build, so the fixtures are found whatever folder the test
// is started from.
std::string fixture(const char* name)
{
    return std::string(KARVO_TEST_SOURCE_DIR) + "/fixtures/" + name;
}

// Builds count consecutive numbers, one to a line with a bare LF: numbers(3, 5) gives "5\n6\n7\n".
// A count of 0 gives an empty text. The tests add pieces together until they hold the thirty
// numbers a file needs, or miss that count on purpose.
std::string numbers(int count, unsigned int first = 1)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::to_string(first + i) + "\n";
    return text;
}

// Numbers right-aligned in ten characters with CR LF, as Windows tools write.
std::string crlfFields(int count, unsigned int first)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(first + i);
        // Each line is twelve bytes: 7 becomes nine blanks, the digit, CR and LF. The subtraction
        // is unsigned and would wrap for more than ten digits, but the largest 32-bit number,
        // 4294967295, has exactly ten.
        text += std::string(10 - n.size(), ' ') + n + "\r\n";
    }
    return text;
}

// Drives the parameter file through the panel's own buttons. The popup script answers the file
// dialog and records how it was called, so a test sets an answer, raises a button event and then
// checks the disk, the record, the controls and the status text.
class ParameterFileTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // The address is handed over, so the file name that save() and load() put into the script
        // later is the one the dialog answers with.
        UsePopupScript(&script);
        // The same two buttons serve every target, so the file has to be selected before save() or
        // load() means anything. The assertion is fatal: if the selection failed, the test body
        // would not run at all.
        SimulateCtrlEvent(pHandle, PANEL_RBTFILE, EVENT_LEFT_CLICK);
        ASSERT_EQ(target, DATFILE);
    }
    void TearDown() override { ProgramTest::TearDown(); }
    std::string path(const char* name) const { return folder.file(name); }
    // The answer is set before the event because the dialog opens while the event is handled. By
    // the time the call returns the outcome is there, so tests check it without pumping events.
    void save(const std::string& file)
    {
        script.file = file;
        SimulateCtrlEvent(pHandle, PANEL_BTNSEND, EVENT_COMMIT);
    }
    void load(const std::string& file)
    {
        script.file = file;
        SimulateCtrlEvent(pHandle, PANEL_BTNGET, EVENT_COMMIT);
    }

    // Must stay declared before dir: members are initialised in order of declaration, and dir is
    // filled from folder.path().
    TempFolder folder{"karvo-parafile"};
    const std::string dir{folder.path()};
    PopupScript script;
};

} // namespace

TEST(ParameterFileFormat, WritesThirtyRightAlignedTenCharacterFields)
{
    unsigned int values[kParameterFileNumbers];
    // The values climb in steps of 2000 up to 56000 at index 28, which keeps them within 16 bits.
    // The last is then replaced by 65535, the widest number a record word can hold.
    for (int i = 0; i < kParameterFileNumbers; ++i)
        values[i] = i * 2000u;
    values[29] = 65535;
    const std::string text = FormatParameterFile(values);
    // Thirty fields of ten characters plus CR and LF make 360 bytes.
    ASSERT_EQ(text.size(), 30u * 12u);
    EXPECT_EQ(text.substr(0, 24), "         0\r\n      2000\r\n");
    // Taken from byte 348 to the end of the text, so it also shows that nothing follows the last
    // CR LF.
    EXPECT_EQ(text.substr(29 * 12), "     65535\r\n");
}

TEST(ParameterFileFormat, ReadsThirtyNumbersOrNamesTheFirstBadLine)
{
    // In rows that succeed, first and last are the expected numbers at index 0 and 29; in rows
    // that fail they are not looked at and why holds the full message. Messages quote the
    // offending word with unprintable bytes as '?' and cut it after sixteen characters, as the row
    // of 400 nines shows. In the binary row the explicit length of 4 keeps the zero byte in the
    // text, and the first number, 1, sticks to the four bytes because nothing separates them.
    const struct {
        const char* what;
        std::string text;
        bool ok;
        unsigned int first, last;
        std::string why;
    } cases[] = {
        {"LF", numbers(30), true, 1, 30, ""},
        {"CRLF, fields of ten", crlfFields(30, 7), true, 7, 36, ""},
        {"blanks and tabs in runs", "1 2\t3  \t 4\n\n" + numbers(26, 5), true, 1, 30, ""},
        {"31 numbers: the 30th is the last read", numbers(31), true, 1, 30, ""},
        {"low 16 bits come later", "70000\n" + numbers(29, 2), true, 70000, 30, ""},
        {"largest 32-bit number", "4294967295\n" + numbers(29, 2), true, 4294967295u, 30, ""},
        {"29 numbers", numbers(29), false, 0, 0, "29 numbers in the file, 30 needed"},
        {"empty", "", false, 0, 0, "0 numbers in the file, 30 needed"},
        {"text", "KARVO parameters\n" + numbers(30), false, 0, 0,
         "line 1: 'KARVO' is not a number"},
        {"text after the 20th number", numbers(20) + "abc\n" + numbers(10), false, 0, 0,
         "line 21: 'abc' is not a number"},
        {"CRLF, line 7", crlfFields(6, 1) + "       abc\r\n" + crlfFields(23, 8), false, 0, 0,
         "line 7: 'abc' is not a number"},
        {"negative number", "-1\n" + numbers(29), false, 0, 0, "line 1: '-1' is not a number"},
        {"number with letters", "12ab\n" + numbers(29), false, 0, 0,
         "line 1: '12ab' is not a number"},
        {"beyond 32 bits", "4294967296\n" + numbers(29), false, 0, 0,
         "line 1: '4294967296' is above 4294967295"},
        {"huge", std::string(400, '9') + "\n" + numbers(29), false, 0, 0,
         "line 1: '9999999999999999...' is above 4294967295"},
        {"binary", std::string("\x01\x00\xff\x7f", 4) + numbers(30), false, 0, 0,
         "line 1: '" + std::string(4, '?') + "1' is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        unsigned int values[kParameterFileNumbers];
        // A marker that no row expects as a result. If a failed parse stored the numbers it had
        // read before the bad line, index 0 would no longer hold it.
        std::fill(values, values + kParameterFileNumbers, 0xDEADu);
        std::string why = "untouched";
        EXPECT_EQ(ParseParameterFile(c.text, values, &why), c.ok);
        if (c.ok) {
            EXPECT_EQ(values[0], c.first);
            EXPECT_EQ(values[29], c.last);
            // The reason is written on failure alone; a caller must go by the return value and not
            // by an empty reason.
            EXPECT_EQ(why, "untouched");
        } else {
            EXPECT_EQ(values[0], 0xDEADu); // nothing taken from a failed read
            EXPECT_EQ(why, c.why);
        }
    }
}

// The command line's restore refuses a number the window would cut to 16 bits.
TEST(ParameterFileFormat, AnExactReadRefusesANumberAbove65535)
{
    unsigned int values[kParameterFileNumbers];
    std::string why;
    // The fourth argument is the largest number accepted, the bound itself included: 65535 passes
    // and 65536 does not. Three numbers and 27 more make the thirty needed. Without the argument
    // the limit is 4294967295, as the table above shows.
    EXPECT_TRUE(ParseParameterFile("1\n2\n65535\n" + numbers(27), values, &why, 0xFFFF));
    EXPECT_EQ(values[2], 65535u);
    EXPECT_FALSE(ParseParameterFile("1\n2\n65536\n" + numbers(27), values, &why, 0xFFFF));
    EXPECT_EQ(why, "line 3: '65536' is above 65535");
}

TEST_F(ParameterFileTest, SavesTheStartUpRecordAsThirtyLines)
{
    // A record with the calibration page at slope 1.0 and offset 0.
    SetCtrlVal(pCalib, CALIB_SLOPE, 1.0);
    SetCtrlVal(pCalib, CALIB_OFFSET, 0.0);
    // Has to exist before the save, or the first text, "Transmit...", would be missed.
    const StatusLog log;
    save(path("KRVOpara.dat"));

    EXPECT_EQ(script.lastTitle, "KARVO-Series Parameter File");
    EXPECT_EQ(script.lastDefaultName, "KRVOpara.dat");
    EXPECT_EQ(script.lastFilter, "*.cfg");
    EXPECT_EQ(script.lastDirectory, proj_dir);
    EXPECT_EQ(script.confirmCalls, 0); // a new name needs no question
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Transmit...", "Parameter file written!"}));

    const std::string text = ReadText(path("KRVOpara.dat"));
    ASSERT_EQ(text.size(), 30u * 12u);
    // The last four lines, from byte 312, are the calibration, each value taking two lines with
    // the low word first. Slope 1.0 is stored as 1024 and offset 0 as 30000, so a negative offset
    // still fits an unsigned word: -10 becomes 29990.
    EXPECT_EQ(text.substr(26 * 12), "      1024\r\n         0\r\n     30000\r\n         0\r\n");
    unsigned int values[kParameterFileNumbers];
    ASSERT_TRUE(ParseParameterFile(text, values));
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(values[i], parameter[kRecDynPower + i]) << "line " << i + 1;
    EXPECT_EQ(values[15], parameter[kRecDynThreshold]);
}

TEST_F(ParameterFileTest, SavedFileLoadsBackOntoThePanel)
{
    SimulateUserValue(pPara1, PARA1_NEDITTOLUP, 33);
    SetCtrlVal(pPara2, PARA2_SETPOINT, 444);
    SetCtrlVal(pPara1, PARA1_DROPAVERAGE, 8);
    SetCtrlVal(pPara2, PARA2_DROPVTHDMODE, 1);
    SetCtrlVal(pPara2, PARA2_SLIDEVIDEOTHRESHOLD, 70);
    SetCtrlVal(pCalib, CALIB_SLOPE, 1.5);
    SetCtrlVal(pCalib, CALIB_OFFSET, -10.0);
    save(path("round.dat"));
    const auto saved = RecordWords();

    // Each control set above now gets a different value, so one that the load skipped would keep
    // the wrong value and be noticed.
    SimulateUserValue(pPara1, PARA1_NEDITTOLUP, 5);
    SetCtrlVal(pPara2, PARA2_SETPOINT, 1);
    SetCtrlVal(pPara1, PARA1_DROPAVERAGE, 1);
    SetCtrlVal(pPara2, PARA2_DROPVTHDMODE, 0);
    SetCtrlVal(pPara2, PARA2_SLIDEVIDEOTHRESHOLD, 300);
    SetCtrlVal(pCalib, CALIB_SLOPE, 2.0);
    SetCtrlVal(pCalib, CALIB_OFFSET, 7.0);
    // Drops the traffic so far, so that the check at the end sees nothing but what the load itself
    // might send.
    sensor->clearWire();
    load(path("round.dat"));

    EXPECT_EQ(script.lastTitle, "KARVO-Parameter-File");
    EXPECT_EQ(script.lastDefaultName, "KRVOpara.dat");
    EXPECT_EQ(script.lastFilter, "*.dat");
    EXPECT_EQ(script.lastDirectory, proj_dir);
    EXPECT_EQ(IntValue(pPara1, PARA1_NEDITTOLUP), 33);
    EXPECT_EQ(IntValue(pPara2, PARA2_SETPOINT), 444);
    EXPECT_EQ(IntValue(pPara1, PARA1_DROPAVERAGE), 8);
    EXPECT_EQ(IntValue(pPara2, PARA2_DROPVTHDMODE), 1);
    EXPECT_EQ(IntValue(pPara2, PARA2_SLIDEVIDEOTHRESHOLD), 70);
    EXPECT_DOUBLE_EQ(DoubleValue(pCalib, CALIB_SLOPE), 1.5);
    EXPECT_DOUBLE_EQ(DoubleValue(pCalib, CALIB_OFFSET), -10.0);
    for (int w = 3; w < kRecordWords; ++w) {
        if (w == 29)
            continue; // in no bank, never in the file
        EXPECT_EQ(parameter[w], saved[w]) << "word " << w;
    }
    // Loading is between the program and the disk only.
    Pump(0.2);
    // Events were pumped first so that a request sent with a delay would have shown up here as
    // well.
    EXPECT_TRUE(sensor->requests().empty());
}

TEST_F(ParameterFileTest, LoadsAFileOfTheEarlierToolsWithCrLf)
{
    load(fixture("earlier_tool_crlf.dat"));
    const unsigned short bank0[15] = {600, 70, 0, 2, 10, 1000, 400, 15, 25, 0, 8, 2, 1, 3, 1};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(parameter[kRecDynPower + i], bank0[i]) << "line " << i + 1;
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(parameter[kRecDynThreshold + i], i == 0 ? 33 : 100 + i) << "line " << 16 + i;
    // 1536 / 1024 gives the slope 1.5, and 29990 - 30000 gives the offset -10, which the
    // calibration page has to show below.
    EXPECT_EQ(StoredSlope(), 1536u);
    EXPECT_EQ(StoredOffset(), 29990u);
    EXPECT_EQ(IntValue(pHandle, PANEL_NEDITEDGELEFT), 10);
    EXPECT_EQ(IntValue(pHandle, PANEL_NEDITEDGERIGHT), 1000);
    EXPECT_EQ(IntValue(pPara1, PARA1_NEDITTOLLO), 25);
    EXPECT_DOUBLE_EQ(DoubleValue(pCalib, CALIB_SLOPE), 1.5);
    EXPECT_DOUBLE_EQ(DoubleValue(pCalib, CALIB_OFFSET), -10.0);
}

TEST_F(ParameterFileTest, RightEdgeZeroShowsTheLineLength)
{
    load(fixture("right_edge_zero.dat"));
    // The zero is replaced in the record too, not just on the panel, so the two agree after the
    // load.
    EXPECT_EQ(parameter[kRecRightEdge], ccdvirtpixel);
    EXPECT_EQ(IntValue(pHandle, PANEL_NEDITEDGERIGHT), ccdvirtpixel);
}

TEST_F(ParameterFileTest, NumbersAbove65535KeepTheirLow16Bits)
{
    std::string text = numbers(6);
    text += "70000\n"; // line 7, the setpoint, is not repaired on display
    text += numbers(23, 8);
    WriteText(path("big.dat"), text);
    load(path("big.dat"));
    // 70000 - 65536 leaves 4464. The parser accepts the full 32-bit number; the cut happens when
    // it is stored in the 16-bit record word.
    EXPECT_EQ(parameter[kRecSetpoint], 70000 - 65536);
    EXPECT_EQ(IntValue(pPara2, PARA2_SETPOINT), 70000 - 65536);
}

TEST_F(ParameterFileTest, FilesThatAreNoParameterFileChangeNothing)
{
    // The row of 100000 sevens expects a complaint about size and not about its first number, so
    // the size has to be checked before the text is parsed.
    const struct {
        const char* name;
        std::string text;
        std::string why;
    } files[] = {
        {"29.dat", numbers(29), "29 numbers in the file, 30 needed"},
        {"text.dat", "this is no parameter file\n", "line 1: 'this' is not a number"},
        {"huge.dat", std::string(100000, '7'), "too large for a parameter file"},
        {"binary.dat", std::string("\x00\x01\x02\xff\xfe", 5) + std::string(300, '\x00'),
         "line 1: '" + std::string(16, '?') + "...' is not a number"},
        {"empty.dat", "", "0 numbers in the file, 30 needed"},
        {"line7.dat", numbers(6) + "12a\n" + numbers(23), "line 7: '12a' is not a number"},
        {"folder.dat", "", "is a folder"},
    };
    // The folder's name is left out here because mkdir below would fail if a file of that name
    // already existed.
    for (const auto& f : files)
        if (std::string(f.name) != "folder.dat")
            WriteText(path(f.name), f.text);
    mkdir(path("folder.dat").c_str(), 0700);
    for (const auto& f : files) {
        const std::string file = path(f.name);
        SCOPED_TRACE(file);
        // A known text is put there first, so a message left by the previous row cannot pass for
        // this one's.
        SetCtrlVal(pHandle, PANEL_STATUS, "before");
        const auto before = RecordWords();
        const int tolerance = IntValue(pPara1, PARA1_NEDITTOLUP);
        load(file);
        EXPECT_EQ(RecordWords(), before);
        EXPECT_EQ(IntValue(pPara1, PARA1_NEDITTOLUP), tolerance);
        EXPECT_EQ(StatusText(), unreadable(f.why));
    }
}

TEST_F(ParameterFileTest, FileWithoutReadRightsChangesNothing)
{
    WriteText(path("locked.dat"), numbers(30));
    chmod(path("locked.dat").c_str(), 0);
    const auto before = RecordWords();
    {
        // Root is not held back by permission bits, so the load has to run as an ordinary user for
        // the missing read right to count. The block ends that before the checks.
        const ActAsOrdinaryUser user(dir);
        load(path("locked.dat"));
    }
    EXPECT_EQ(RecordWords(), before);
    EXPECT_EQ(StatusText(), unreadable("permission denied"));
}

TEST_F(ParameterFileTest, APipeIsNoParameterFileAndDoesNotHang)
{
    // Opening a pipe to read normally waits until someone opens it to write, and here nobody does.
    // The load must find out what kind of file it is without such a wait, or the test would never
    // end.
    ASSERT_EQ(mkfifo(path("pipe.dat").c_str(), 0600), 0);
    const auto before = RecordWords();
    load(path("pipe.dat"));
    EXPECT_EQ(RecordWords(), before);
    EXPECT_EQ(StatusText(), unreadable("not a regular file"));
}

TEST_F(ParameterFileTest, CancelledLoadIsSilent)
{
    const std::string status = StatusText();
    const auto before = RecordWords();
    const StatusLog log;
    load("");
    // Shows that the dialog did open; otherwise a button that did nothing at all would pass the
    // checks below.
    EXPECT_EQ(script.fileCalls, 1);
    EXPECT_EQ(RecordWords(), before);
    EXPECT_EQ(StatusText(), status);
    for (const std::string& text : log.texts())
        EXPECT_EQ(text, status); // the pages are redrawn; nothing new is said
}

TEST_F(ParameterFileTest, FailedWriteKeepsWhatWasThere)
{
    // A folder by the chosen name cannot be replaced by a file.
    mkdir(path("KRVOpara.dat").c_str(), 0700);
    // The file inside proves afterwards that the folder was not emptied or removed to make room
    // for the new file.
    WriteText(path("KRVOpara.dat") + "/inside", "kept\n");
    save(path("KRVOpara.dat"));
    EXPECT_EQ(script.confirmCalls, 1);
    EXPECT_EQ(ReadText(path("KRVOpara.dat") + "/inside"), "kept\n");
    EXPECT_EQ(StatusText(), kNotWritten);
}

TEST_F(ParameterFileTest, FailedWriteInAReadOnlyFolderKeepsTheOldFile)
{
    WriteText(path("KRVOpara.dat"), "old content\n");
    // Without write permission on the folder, no file can be created in it and no name in it
    // replaced, even though the old file itself can be read.
    chmod(dir.c_str(), 0555);
    {
        const ActAsOrdinaryUser user(dir);
        save(path("KRVOpara.dat"));
    }
    // Removing entries from a folder needs write permission on it, so this is given back before
    // the temporary folder is cleaned up.
    chmod(dir.c_str(), 0700);
    EXPECT_EQ(ReadText(path("KRVOpara.dat")), "old content\n");
    EXPECT_EQ(StatusText(), kNotWritten);
}

TEST_F(ParameterFileTest, FailedWriteToAMissingFolderIsReported)
{
    save(path("no-such-folder/KRVOpara.dat"));
    // Nothing exists under the chosen name, so there is nothing to ask about replacing; the
    // failure shows in the status text alone.
    EXPECT_EQ(script.confirmCalls, 0);
    EXPECT_EQ(StatusText(), kNotWritten);
}

// Each file action shows its own outcome: after a failure, a good load or
// save never shows the failure's text again.
TEST_F(ParameterFileTest, AGoodActionAfterAFailedOneShowsItsOwnOutcome)
{
    WriteText(path("good.dat"), numbers(30));
    WriteText(path("bad.dat"), "no numbers here\n");
    const struct {
        const char* what;
        std::function<void()> fail;
        std::function<void()> succeed;
        std::string failText;
        const char* goodText;
    } cases[] = {
        {"failed load, good load", [&] { load(path("bad.dat")); }, [&] { load(path("good.dat")); },
         unreadable("line 1: 'no' is not a number"), "Parameter file loaded!"},
        {"failed save, good load", [&] { save(path("missing/x.dat")); },
         [&] { load(path("good.dat")); }, kNotWritten, "Parameter file loaded!"},
        {"failed save, good save", [&] { save(path("missing/x.dat")); },
         [&] { save(path("new.dat")); }, kNotWritten, "Parameter file written!"},
        {"failed load, good save", [&] { load(path("bad.dat")); }, [&] { save(path("new2.dat")); },
         unreadable("line 1: 'no' is not a number"), "Parameter file written!"},
    };
    // The rows share one program and run in order, so each failure also follows the success of the
    // row before and must replace that row's text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.fail();
        EXPECT_EQ(StatusText(), c.failText);
        c.succeed();
        EXPECT_EQ(StatusText(), c.goodText);
    }
    // The last good load is in the second row. The failed load in the fourth row comes after it,
    // so the 1 still being here also shows that the failure left the record alone.
    EXPECT_EQ(parameter[kRecDynPower], 1); // the good file's first number
}

// A chosen path that does not fit the file-name buffer is refused, never cut:
// a cut path names another file, which would be replaced without a question
// (the question was asked for the whole path), or ends inside a character.
TEST_F(ParameterFileTest, APathLongerThanTheBufferIsRefused)
{
    // The buffer's worth of the path, less its end byte, names an existing file.
    const std::string cut = dir + "/" + std::string(kFileNameBytes - 2 - dir.size(), 'k');
    ASSERT_EQ(cut.size(), std::size_t(kFileNameBytes - 1));
    WriteText(cut, "another file\n");
    // The first path is four bytes longer than the longest that fits. The second is just one byte
    // too long: it ends in a two-byte UTF-8 character, and the buffer would have room for the
    // first of those bytes alone.
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"four bytes too long", cut + ".dat"},
        {"the cut falls inside a character", cut.substr(0, cut.size() - 1) + "\xC3\xBC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GE(c.path.size(), std::size_t(kFileNameBytes));
        // The script counts across both rows. A count of 0 after the save means the length is
        // checked before any question is asked.
        script.confirmCalls = 0;
        save(c.path);
        EXPECT_EQ(script.confirmCalls, 0);
        EXPECT_EQ(ReadText(cut), "another file\n");
        EXPECT_NE(access(c.path.c_str(), F_OK), 0);
        EXPECT_EQ(StatusText(), "File path too long - parameter file not written!");

        // The file now exists under the full path and holds thirty valid numbers, so its length is
        // the one reason left for the load to be refused.
        WriteText(c.path, numbers(30, 100));
        const auto before = RecordWords();
        load(c.path);
        EXPECT_EQ(RecordWords(), before);
        EXPECT_EQ(StatusText(), "File path too long - nothing loaded!");
    }
}

TEST_F(ParameterFileTest, PathsWithAccentsAreWrittenAndReadAsChosen)
{
    const std::string file = path("Prüfstand ä.dat");
    save(file);
    const std::string text = ReadText(file);
    ASSERT_EQ(text.size(), 360u) << "written under exactly the chosen name";
    // Different numbers are put in the file, so the 100 found in the record below must have come
    // from this file and not from the values just saved.
    WriteText(file, numbers(30, 100));
    load(file);
    EXPECT_EQ(parameter[kRecDynPower], 100);
}

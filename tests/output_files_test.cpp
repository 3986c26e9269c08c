// Where file dialogs start, and the CSV files under a locale whose decimal
// sign is a comma.
#include "tests/support/file_size_limit.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/temp_folder.h"
#include "tests/support/program_fixture.h"
#include "tests/support/program_run.h"

#include "gui/export.h"
#include "gui/recording.h"
#include "gui/strip_chart.h"
#include "link/live_frame.h"
#include "link/video_arrays.h"
#include "platform/files.h"
#include "tests/support/text_files.h"

#include <QLocale>
#include <QStandardPaths>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace karvo;
using namespace karvo::test;

namespace {

// Program folder, then working folder, then documents: each when it may be
// written. An installed program's folder is the superuser's, so the
// operator acts as an ordinary user here.
TEST(FileDialogFolder, TheProgramsFolderElseTheWorkingFolderElseTheDocuments)
{
    LoadProgramPanels();
    // Holds for the superuser too, whose access() check passes on any ordinary writable disk. The
    // first choice of folder is tested before anything else, so it counts even where the rest is
    // skipped.
    ASSERT_EQ(access(ProgramDir().c_str(), W_OK), 0) << "the build folder is writable";
    EXPECT_EQ(FileDialogFolder(), ProgramDir());
    if (geteuid() != 0)
        GTEST_SKIP() << "acting as an ordinary user needs the superuser";

    const TempFolder workFolder("karvo-work");
    const std::string work = workFolder.path();
    // Made with mode 0755 by the superuser, so an ordinary user can enter this folder but not
    // write in it. The parent is opened to everyone with chmod because mkdir modes are cut by the
    // umask and chmod modes are not.
    const std::string locked = work + "/locked";
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    chmod(work.c_str(), 0777);
    // The working folder belongs to the whole process, so it is saved here and put back before the
    // results are checked; otherwise later tests would start in a temporary folder.
    char formerCwd[4096] = {};
    ASSERT_NE(getcwd(formerCwd, sizeof formerCwd), nullptr);
    std::string inWork, inLocked;
    {
        // The user change ends with this block. Results are only collected inside it and checked
        // after it; a chdir that fails leaves its string empty, which the comparison with the work
        // folder then reports.
        ActAsOrdinaryUser operatorUser(work);
        if (chdir(work.c_str()) == 0)
            inWork = FileDialogFolder();
        if (chdir(locked.c_str()) == 0)
            inLocked = FileDialogFolder();
    }
    ASSERT_EQ(chdir(formerCwd), 0);
    EXPECT_EQ(inWork, work);
    EXPECT_EQ(inLocked,
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString());
}

// A German locale for this process (C library and Qt), made from the
// system's locale sources when it is not installed. False when none can be had.
bool useGermanLocale(const std::string& scratch)
{
    // Takes effect even when the function returns false, so the caller has to run useCLocale() in
    // either case.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    if (std::setlocale(LC_ALL, "de_DE.UTF-8"))
        return true;
    // The output folder must carry the locale's name, because the C library looks for
    // LOCPATH/de_DE.UTF-8. The exit status of localedef is not looked at: the second setlocale
    // call decides whether the locale can be used.
    const std::string command =
        "localedef -i de_DE -f UTF-8 " + scratch + "/de_DE.UTF-8 >/dev/null 2>&1";
    std::system(command.c_str());
    setenv("LOCPATH", scratch.c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

// Undoes all three settings of useGermanLocale: the C locale, the search path and Qt's default.
// Each is shared by the whole process and would change number formatting in the tests that follow.
void useCLocale()
{
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    QLocale::setDefault(QLocale::c());
}

TEST(CsvFiles, KeepTheDecimalPointUnderACommaLocale)
{
    LoadProgramPanels();
    const TempFolder folder("karvo-csv");
    const std::string dir = folder.path();
    // From here to useCLocale() no assertion may leave the test, or the German locale would stay
    // on. Samples, texts and the write result are therefore kept in variables and judged
    // afterwards.
    const bool german = useGermanLocale(dir);
    char sample[16];
    std::snprintf(sample, sizeof sample, "%.1f", 1.5);
    const std::string cSample = sample;
    const QString qtSample = QLocale().toString(1.5);

    // Values with a fraction that prints exactly: a comma locale would turn 100.25 into 100,25 and
    // so add a column to the row. The same goes for xArray[1] = 4.5 and for umValue 12345,
    // expected as 12.345.
    for (int i = 0; i < kHistoryValues; ++i)
        arrayNORM[i] = 100.25;
    stripChartFrames = 250;
    for (int i = 0; i < kVideoPoints; ++i)
        xArray[i] = 4.5 * i;
    umValue = 12345;
    const std::string chart = dir + "/chart.csv", video = dir + "/video.csv",
                      record = dir + "/record.csv";
    // The texts must be built while the German locale is in force, since this is where the numbers
    // become characters. Reading the files back later does not depend on the locale.
    const std::string chartText = StripChartCsv(), videoText = VideoCsv();
    const std::string recordText =
        RecordingHeader("2026-12-17T14:05:09.123+01:00") + RecordingRow(1500);
    const bool written = WriteWholeFile(chart.c_str(), chartText.data(), chartText.size()) &&
                         WriteWholeFile(video.c_str(), videoText.data(), videoText.size()) &&
                         WriteWholeFile(record.c_str(), recordText.data(), recordText.size());
    useCLocale();
    std::filesystem::remove_all(dir + "/de_DE.UTF-8");

    if (!german)
        GTEST_SKIP() << "no German locale could be made";
    // Proves that both libraries really wrote commas while the texts were built. Without these two
    // checks the ones below could pass under a locale that never changed.
    ASSERT_EQ(cSample, "1,5") << "the C library writes a comma now";
    ASSERT_EQ(qtSample, QStringLiteral("1,5")) << "so does Qt";
    ASSERT_TRUE(written);
    EXPECT_NE(ReadText(chart).find("\n151,100.25,100.25,"), std::string::npos);
    EXPECT_NE(ReadText(video).find("\n4.5,"), std::string::npos);
    EXPECT_NE(ReadText(record).find(",12.345,"), std::string::npos);
    // A correct row such as "151,100.25,100.25," never contains "100,25", since its separators
    // stand between whole values. A hit therefore means a decimal comma.
    for (const std::string& file : {chart, video, record})
        EXPECT_EQ(ReadText(file).find("100,25"), std::string::npos) << file;
}

// Every failed write names the system's reason and leaves the old file and
// no temporary file; a successful one leaves no reason behind.
TEST(WholeFiles, AFailedWriteSaysWhyAndKeepsTheOldFile)
{
    const TempFolder folderOwner("karvo-write");
    const std::string dir = folderOwner.path();
    // The sizes matter: 4000 new bytes go far beyond the 64 byte limit of the first case, so that
    // write fails partway, while the 10 old bytes are easy to tell from a partly written file.
    const std::string old = "old bytes\n", fresh(4000, 'x');
    mkdir((dir + "/a-folder").c_str(), 0700);
    mkdir((dir + "/locked").c_str(), 0755);
    chmod(dir.c_str(), 0777);
    const struct {
        const char* name;
        std::string path;
        rlim_t limit; // 0: none
        bool ordinaryUser;
        bool oldFile;
        const char* reason; // empty: any the system gives
    } cases[] = {
        {"full disk", dir + "/backup.dat", 64, false, true, "File too large"},
        {"no folder", dir + "/no-such-folder/backup.dat", 0, false, false, ""},
        {"a folder", dir + "/a-folder", 0, false, false, ""},
        {"read-only folder", dir + "/locked/backup.dat", 0, true, true, ""},
    };
    // Each case sets up its old file, puts its restriction in force, writes once, lifts the
    // restriction and then checks. The cases share one folder, so leftovers of any of them show up
    // in the scan after the loop.
    for (const auto& c : cases) {
        if (c.ordinaryUser && geteuid() != 0)
            continue; // rights bind an ordinary user only
        // Comes before the restriction: the ordinary user could not create a file in the locked
        // folder.
        if (c.oldFile)
            WriteText(c.path, old);
        int written = -1;
        {
            // Pointers make each restriction optional while its lifetime still ends with the
            // block. They go in reverse order, the size limit first and then the user, so the
            // checks below run with neither in force.
            std::unique_ptr<ActAsOrdinaryUser> user;
            if (c.ordinaryUser)
                user = std::make_unique<ActAsOrdinaryUser>(dir);
            std::unique_ptr<FileSizeLimit> fullDisk;
            if (c.limit)
                fullDisk = std::make_unique<FileSizeLimit>(c.limit);
            written = WriteWholeFile(c.path.c_str(), fresh.data(), fresh.size());
        }
        EXPECT_EQ(written, 0) << c.name;
        EXPECT_FALSE(LastFileError().empty()) << c.name;
        if (*c.reason) {
            EXPECT_EQ(LastFileError(), c.reason) << c.name;
        }
        // False for the missing folder and for the path that is itself a folder, where there is no
        // old content to compare.
        if (std::filesystem::is_regular_file(c.path)) {
            EXPECT_EQ(ReadText(c.path), old) << c.name;
        }
    }
    // Goes into the subfolders as well, because a temporary file could have been made beside its
    // target in the locked folder. The two folders and the targets named backup.dat are the only
    // names allowed.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "a-folder" || name == "locked" || name == "backup.dat")
            << name << ": no temporary file is left";
    }

    // The path of the first case again, now without the limit: it succeeds, so the earlier failure
    // came from the limit and not from the path. It also follows a failure, which shows that the
    // old reason is cleared.
    ASSERT_EQ(WriteWholeFile(cases[0].path.c_str(), fresh.data(), fresh.size()), 1);
    EXPECT_EQ(LastFileError(), "");
    EXPECT_EQ(ReadText(cases[0].path), fresh);
}

TEST(WholeFiles, AFailedReadSaysWhy)
{
    const TempFolder folderOwner("karvo-read");
    const std::string dir = folderOwner.path();
    // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test.
    // The expected reason means the reader turns it down without waiting for data.
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    WriteText(dir + "/large", std::string(200, '1'));
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir + "/missing", "No such file or directory"},
        {dir, "Is a directory"},
        {dir + "/pipe", "Not a regular file"},
        {dir + "/large", "Larger than 100 bytes"},
    };
    for (const auto& c : cases) {
        // Starts with content so that the check for "" shows a failed read clearing the caller's
        // string, not merely leaving it alone.
        std::string bytes = "stale";
        EXPECT_EQ(ReadWholeFile(c.path.c_str(), 100, &bytes), 0) << c.path;
        EXPECT_EQ(bytes, "") << c.path;
        EXPECT_EQ(LastFileError(), c.reason) << c.path;
    }
}

// The same file under another spelling, a hard link or a symbolic link is
// the same file; a file not made yet is compared by its real folder and name.
TEST(WholeFiles, SameFileSeesThroughSpellingsAndLinks)
{
    const TempFolder folderOwner("karvo-same");
    const std::string dir = folderOwner.path();
    WriteText(dir + "/a.dat", "a");
    WriteText(dir + "/b.dat", "b");
    mkdir((dir + "/sub").c_str(), 0755);
    // A hard link shares the file itself but not its path, so resolving names alone could not
    // match this pair. The two symbolic links, one to a file and one to the folder, do resolve by
    // name.
    ASSERT_EQ(link((dir + "/a.dat").c_str(), (dir + "/hard.dat").c_str()), 0);
    ASSERT_EQ(symlink((dir + "/a.dat").c_str(), (dir + "/soft.dat").c_str()), 0);
    ASSERT_EQ(symlink(dir.c_str(), (dir + "/dirlink").c_str()), 0);
    // new.dat is never created, so its rows test the comparison by folder and name:
    // dirlink/new.dat leads back to the same folder and matches, while sub/new.dat has the same
    // name in another folder and does not.
    const struct {
        std::string a, b;
        bool same;
    } cases[] = {
        {dir + "/a.dat", dir + "/a.dat", true},
        {dir + "/a.dat", dir + "/sub/../a.dat", true},
        {dir + "/a.dat", dir + "/./a.dat", true},
        {dir + "/a.dat", dir + "/hard.dat", true},
        {dir + "/a.dat", dir + "/soft.dat", true},
        {dir + "/a.dat", dir + "/b.dat", false},
        {dir + "/a.dat", dir + "/new.dat", false},
        {dir + "/new.dat", dir + "/sub/../new.dat", true},
        {dir + "/new.dat", dir + "/dirlink/new.dat", true},
        {dir + "/new.dat", dir + "/sub/new.dat", false},
        {dir + "/a.dat", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SameFile(c.a.c_str(), c.b.c_str()), c.same) << c.a << " and " << c.b;
}

} // namespace

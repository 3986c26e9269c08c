// The stand-alone program karvo-sensor-sim: announcing its device, the link
// path, the identity options and a clean end on SIGTERM.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <string>
#include <system_error>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sim/line_client.h"
#include "sim/sim_sensor.h"

// Runs the built simulator as a child process and checks it from outside, through its standard
// output, the device or link it serves, and its exit code. Program spawns the child with a pipe on
// its output. Tests that talk to the sensor first read one line from it, which holds them back
// until the device is announced, then open a LineClient on the link or on the path cut from that
// line. They finish with wait(), which sends the signal and collects the exit code. Tests of
// refused or informative runs read the output to its end instead.
extern char** environ;

namespace karvo::sim {
namespace {

// A running karvo-sensor-sim with its standard output on a pipe.
class Program {
public:
    // Takes the arguments by value because argv will point into these strings. If the pipe or the
    // spawn fails, pid_ stays or becomes -1, and wait() then reports -1.
    explicit Program(std::vector<std::string> args)
    {
        // Must come before the pointers are collected, since inserting moves the strings they
        // would point to.
        args.insert(args.begin(), KARVO_SENSOR_SIM_BIN);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        // posix_spawn finds the end of the argument list by this null pointer.
        argv.push_back(nullptr);
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent has to drop its copy of the write end, or rest() would never see end of file
        // after the child exits.
        close(fds[1]);
        // From here the stream owns the read end, so the destructor's fclose also closes the
        // descriptor.
        out_ = fdopen(fds[0], "r");
    }

    // Kills and reaps a child that wait() has not already collected, so a test that stops early at
    // an ASSERT leaves no process behind.
    ~Program()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_)
            fclose(out_);
    }

    // Blocks until a newline, end of file or 511 characters. The newline stays in the result, so a
    // blank line is "\n" and an empty string means there is no more output.
    std::string line()
    {
        char buf[512];
        if (!out_ || !fgets(buf, sizeof buf, out_))
            return {};
        return buf;
    }

    // Returns only once the child's output is closed, so it suits runs that end by themselves.
    std::string rest()
    {
        std::string all;
        for (std::string l = line(); !l.empty(); l = line())
            all += l;
        return all;
    }

    // Exit code after a normal end, -1 otherwise.
    int wait(int signal = 0)
    {
        if (pid_ <= 0)
            return -1;
        // Signal 0 sends nothing and simply waits for the program to end by itself.
        if (signal)
            kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        // Forgetting the pid keeps the destructor from signalling a number the system may have
        // given to another process.
        pid_ = -1;
        // Death by signal gives -1, so expecting 0 after SIGTERM proves that the program handled
        // the signal and returned normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
};

std::string tempDir()
{
    // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/karvo-sim-test-XXXXXX";
    return mkdtemp(pattern);
}

bool isSymlink(const std::string& path)
{
    // lstat looks at the link itself; stat would follow it and fail on a dangling one.
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(SimProgram, ServesThroughItsLinkAndCleansUpOnSigterm)
{
    const std::string dir = tempDir();
    const std::string link = dir + "/sensor";
    ASSERT_EQ(symlink("/nonexistent", link.c_str()), 0) << "a stale link is replaced";

    Program p({"--link", link, "--baud", "0", "--firmware-version", "299", "--pcb-type", "0",
               "--virt-pixel", "2048", "--type", "3", "--resolution", "350"});
    const std::string first = p.line();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(first.rfind("karvo-sensor-sim: serving /dev/pts/", 0), 0u) << first;
    {
        LineClient client(link);
        ASSERT_TRUE(client.write(requestBytes(10, 0)));
        const std::vector<std::uint8_t> hw = client.read(36, 1.0);
        ASSERT_EQ(hw.size(), 36u);
        EXPECT_EQ(hw[5], 3) << "type";
        // Words travel high byte first: 350 arrives as 0x01, 0x5E.
        EXPECT_EQ((hw[8] << 8) | hw[9], 350) << "resolution";
        EXPECT_EQ((hw[10] << 8) | hw[11], 0) << "board type";
        EXPECT_EQ((hw[12] << 8) | hw[13], 2048) << "line length";
        EXPECT_EQ((hw[20] << 8) | hw[21], 299) << "firmware";
    }
    // wait() returns after the process is gone, so the check for the removed link below cannot run
    // too early.
    EXPECT_EQ(p.wait(SIGTERM), 0);
    EXPECT_FALSE(isSymlink(link));
    rmdir(dir.c_str());
}

TEST(SimProgram, PacesAtNineteenThousandTwoHundredByDefault)
{
    Program p({});
    const std::string first = p.line();
    // Cuts from "/dev/" up to the newline. If the program printed no such path, substr throws
    // std::out_of_range and the test fails here.
    const std::string device =
        first.substr(first.find("/dev/"), first.find('\n') - first.find("/dev/"));
    LineClient client(device);
    const double start = monotonicSeconds();
    ASSERT_TRUE(client.write(requestBytes(5, 0)));
    EXPECT_EQ(client.read(36, 1.0).size(), 36u);
    // Request and reply are 36 bytes each. At ten bits a byte, 72 bytes need 720 / 19200 = 0.0375
    // s, and the limit sits 1 ms below that.
    EXPECT_GE(monotonicSeconds() - start, 0.0365);
    EXPECT_EQ(p.wait(SIGINT), 0);
}

TEST(SimProgram, SilentSensorNeverAnswers)
{
    Program p({"--silent", "--baud", "0"});
    const std::string first = p.line();
    const std::string device =
        first.substr(first.find("/dev/"), first.find('\n') - first.find("/dev/"));
    LineClient client(device);
    ASSERT_TRUE(client.write(requestBytes(5, 0)));
    EXPECT_TRUE(client.read(36, 0.1).empty());
    EXPECT_EQ(p.wait(SIGTERM), 0);
}

// Faults from the command line act as the same faults set from a test.
TEST(SimProgram, FaultsFromTheCommandLine)
{
    Program p({"--baud", "0", "--fault", "noise-ahead,command=5,length=3,count=1", "--fault",
               "short,command=2,length=10"});
    const std::string first = p.line();
    const std::string device =
        first.substr(first.find("/dev/"), first.find('\n') - first.find("/dev/"));
    LineClient client(device);
    ASSERT_TRUE(client.write(requestBytes(5, 0)));
    const std::vector<std::uint8_t> noisy = client.drain(0.1);
    // Three noise bytes plus the 36-byte reply; the frame's sync therefore starts at index 3. With
    // count=1 the fault is used up, and the next reply is 36 bytes again.
    ASSERT_EQ(noisy.size(), 39u);
    EXPECT_EQ(noisy[3], 0x00);
    EXPECT_EQ(noisy[4], 0xAA);
    ASSERT_TRUE(client.write(requestBytes(5, 0)));
    EXPECT_EQ(client.drain(0.1).size(), 36u) << "one reply only";
    ASSERT_TRUE(client.write(requestBytes(2, 0)));
    EXPECT_EQ(client.drain(0.1).size(), 10u);
    EXPECT_EQ(p.wait(SIGTERM), 0);
}

// The device a link names; empty when it names none.
std::string linkTarget(const std::string& link)
{
    char target[4096] = {};
    // readlink adds no terminator and returns the length, or -1 on failure, which becomes an empty
    // string here.
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

// The late reply, the slow EEPROM and the line that drops out and comes back,
// from the command line.
TEST(SimProgram, LateSlowAndDropOutFaultsFromTheCommandLine)
{
    const std::string dir = tempDir();
    const std::string link = dir + "/ttyKARVO";
    Program p({"--baud", "0", "--link", link, "--fault", "late,command=2,delay=0.3,count=1",
               "--fault", "slow-eeprom,busy=0.2", "--fault",
               "drop-out,command=10,back=0.3,count=1"});
    p.line();
    // Has to be read before the drop-out, because the link names a different device afterwards.
    const std::string firstDevice = linkTarget(link);
    {
        LineClient client(link);
        double start = monotonicSeconds();
        ASSERT_TRUE(client.write(requestBytes(2, 0)));
        EXPECT_EQ(client.read(36, 1.0).size(), 36u);
        EXPECT_GE(monotonicSeconds() - start, 0.3) << "late";
        start = monotonicSeconds();
        ASSERT_TRUE(client.write(requestBytes(3, 0)));
        // The EEPROM write has no answer of its own, so the delay is measured on the echo sent
        // right behind it.
        ASSERT_TRUE(client.write(requestBytes(5, 0)));
        EXPECT_EQ(client.read(36, 1.0).size(), 36u);
        EXPECT_GE(monotonicSeconds() - start, 0.2) << "busy after the EEPROM write";
        ASSERT_TRUE(client.write(requestBytes(10, 0)));
        client.read(1, 0.2);
        EXPECT_TRUE(client.lineLost()) << "dropped out";
    }
    // Other programs' lines opened while ours is away: one of them gets the
    // device the system took back; the link must never name it.
    std::vector<std::unique_ptr<karvo::sim::SimSensor>> others;
    // Stops as soon as one simulator receives the old device name, or after 16. They stay alive to
    // the end of the test, so their names remain taken while the link is checked.
    for (int i = 0; i < 16 && (others.empty() || others.back()->devicePath() != firstDevice); ++i)
        others.push_back(std::make_unique<karvo::sim::SimSensor>(karvo::sim::SimConfig{}));
    // The line comes back 0.3 s after the drop-out; a loaded machine may
    // wake the simulator later, so look for it until it opens.
    std::unique_ptr<LineClient> opened;
    // A failed open throws std::system_error and is retried every 20 ms; after 10 s the last error
    // is passed on and fails the test.
    for (const double giveUp = monotonicSeconds() + 10.0; !opened;) {
        try {
            opened = std::make_unique<LineClient>(link);
        } catch (const std::system_error&) {
            if (monotonicSeconds() > giveUp)
                throw;
            usleep(20000);
        }
    }
    LineClient& back = *opened;
    const std::string target = linkTarget(link);
    for (const auto& other : others)
        EXPECT_NE(target, other->devicePath()) << "the link names another program's line";
    ASSERT_TRUE(back.write(requestBytes(10, 0)));
    EXPECT_EQ(back.read(36, 1.0).size(), 36u) << "back, and answering";
    EXPECT_EQ(p.wait(SIGTERM), 0);
    unlink(link.c_str());
    rmdir(dir.c_str());
}

TEST(SimProgram, RefusesToReplaceARegularFile)
{
    const std::string dir = tempDir();
    const std::string path = dir + "/precious";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the program starts.
    std::ofstream(path) << "keep me";
    Program p({"--link", path});
    EXPECT_EQ(p.rest(), "");
    EXPECT_NE(p.wait(), 0);
    std::ifstream in(path);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "keep me");
    unlink(path.c_str());
    rmdir(dir.c_str());
}

TEST(SimProgram, HelpAndBadOptions)
{
    struct Case {
        std::vector<std::string> args;
        int exit;
        bool usageOnStdout;
    } cases[] = {
        {{"--help"}, 0, true},
        {{"--baud", "fast"}, 2, false},
        {{"--type"}, 2, false},
        {{"--colour", "red"}, 2, false},
        {{"--firmware-text", std::string(73, 'x')}, 2, false},
        {{"--fault", "thunder"}, 2, false},
        {{"--fault", "torn,gap=soon"}, 2, false},
        {{"--fault", "late,colour=red"}, 2, false},
        {{"--fault", "slow-eeprom,busy=later"}, 2, false},
    };
    for (const Case& c : cases) {
        Program p(c.args);
        // Reading to the end before waiting keeps a long usage text from filling the pipe and
        // blocking the child.
        const std::string out = p.rest();
        // Compares two truth values, so usage text on standard output fails the error cases just
        // as its absence fails --help.
        EXPECT_EQ(out.find("usage: karvo-sensor-sim") != std::string::npos, c.usageOnStdout)
            << c.args[0];
        EXPECT_EQ(p.wait(), c.exit) << c.args[0];
    }
}

} // namespace
} // namespace karvo::sim

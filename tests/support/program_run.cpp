/*
 * Runs a program as a child with fork and execv and turns its output, duration and end into a
 * ProgramRun. Between fork and execv the child sets up its own descriptors, signals, environment
 * and file-size limit, so the test process keeps its own settings. The parent then loops: it
 * drains the pipes, checks whether the child has ended, sends the next due signal and enforces the
 * time limit. The short RunProgram only fills a RunOptions and calls the full one.
 */
#include "tests/support/program_run.h"
#include "tests/support/file_size_limit.h"

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace karvo::test {
namespace {

// Seconds on the steady clock, so a change of the system's date cannot distort a measured run or
// move a signal.
double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

std::string ProgramDir()
{
    if (const char* dir = std::getenv("KARVO_BIN_DIR"))
        return dir;
    // readlink writes no terminating zero, so the length it returns bounds the string. When it
    // fails, the path is empty and so is the result.
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? std::size_t(n) : 0);
    return path.substr(0, path.rfind('/'));
}

ProgramRun RunProgram(const std::string& program, const RunOptions& options)
{
    ProgramRun run;
    int out[2];
    int reader[2] = {-1, -1};  // standard output on its own
    int goneErr[2] = {-1, -1}; // standard error nobody reads
    if (pipe(out) != 0)
        return run;
    // A failed pipe returns the untouched run, whose exitCode of -1000 no real exit status or
    // signal can give.
    if (options.readerLines >= 0 && pipe(reader) != 0)
        return run;
    if (options.errorReaderGone && pipe(goneErr) != 0)
        return run;
    // Closed before the fork, so even the child's first write finds no reader.
    if (options.readerLines == 0) {
        close(reader[0]);
        reader[0] = -1;
    }
    if (goneErr[0] >= 0)
        close(goneErr[0]);
    const double start = now();
    const pid_t pid = fork();
    if (pid == 0) {
        // A reader pipe wins over an output file. With neither, standard output shares the pipe of
        // standard error, and the two arrive interleaved in run.output.
        int stdoutFd = out[1];
        if (reader[1] >= 0)
            stdoutFd = reader[1];
        else if (!options.outputFile.empty())
            stdoutFd = open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(stdoutFd, 1);
        dup2(goneErr[1] >= 0 ? goneErr[1] : out[1], 2);
        // The reader's end stays with the test alone, so that closing it
        // there is the reader going away.
        for (const int fd : {out[0], out[1], reader[0], reader[1], goneErr[1]})
            if (fd > 2)
                close(fd);
        // Only a file opened above is left to close here; the pipe ends went in the loop.
        if (stdoutFd > 2 && stdoutFd != out[1] && stdoutFd != reader[1])
            close(stdoutFd);
        // A reader that goes away makes a write fail with SIGPIPE, whatever
        // the test process does with that signal.
        signal(SIGPIPE, SIG_DFL);
        // An ignored signal stays ignored across execv, which is how this choice reaches the
        // program.
        signal(SIGHUP, options.sighupIgnored ? SIG_IGN : SIG_DFL);
        // Names are removed before entries are added, so a name in both lists ends up with its
        // value from env.
        for (const std::string& name : options.unset)
            unsetenv(name.c_str());
        // putenv keeps the pointer it is given, so each entry needs a copy that nobody frees.
        for (const std::string& e : options.env)
            putenv(strdup(e.c_str()));
        // The child gets SIGINT as the case asks, whatever the suite was
        // started with: a suite started as a script's background job ignores
        // SIGINT, and the program rightly keeps an ignored SIGINT ignored.
        signal(SIGINT, options.sigintIgnored ? SIG_IGN : SIG_DFL);
        sigset_t interrupt;
        sigemptyset(&interrupt);
        sigaddset(&interrupt, SIGINT);
        // The signal mask is inherited through fork and execv too; a blocked SIGINT would stay
        // pending and never reach the program.
        sigprocmask(SIG_UNBLOCK, &interrupt, nullptr);
        if (options.fileSizeLimit >= 0)
            LimitFileSize(rlim_t(options.fileSizeLimit));
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : options.args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and the stdio buffers
        // copied from the test process, which would otherwise run or be written twice.
        _exit(127);
    }
    close(out[1]);
    if (reader[1] >= 0)
        close(reader[1]);
    if (goneErr[1] >= 0)
        close(goneErr[1]);
    if (reader[0] >= 0)
        fcntl(reader[0], F_SETFL, O_NONBLOCK);
    // With non-blocking reads an empty pipe ends the read loop at once, so a quiet program cannot
    // hold up the signals and the limit.
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    // Reads the program's own standard output as a reader that wants
    // `readerLines` lines and then goes away.
    const auto readOwnOutput = [&] {
        char bytes[4096];
        ssize_t n;
        while (reader[0] >= 0 && (n = read(reader[0], bytes, sizeof bytes)) > 0) {
            for (ssize_t i = 0; i < n && reader[0] >= 0; ++i) {
                run.standardOutput += bytes[i];
                // Bytes after the last wanted line are dropped, even from the same read: with
                // readerLines 2, "a\nb\nc\n" leaves "a\nb\n".
                if (bytes[i] == '\n' &&
                    std::count(run.standardOutput.begin(), run.standardOutput.end(), '\n') >=
                        options.readerLines) {
                    close(reader[0]);
                    reader[0] = -1;
                }
            }
        }
    };
    std::size_t signalled = 0;
    // -1 means that the count for the timed signals has not begun.
    double countStart = options.countFrom ? -1 : start;
    int status = 0;
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        // Waits at most 20 ms, which also sets the pace for the checks below. The separate
        // standard output pipe is not polled, only read on each pass.
        poll(&p, 1, 20);
        char buffer[4096];
        ssize_t got;
        while ((got = read(out[0], buffer, sizeof buffer)) > 0)
            run.output.append(buffer, std::size_t(got));
        readOwnOutput();
        if (waitpid(pid, &status, WNOHANG) == pid)
            break;
        const double elapsed = now() - start;
        if (countStart < 0 && options.countFrom())
            countStart = now();
        // Each time counts from countStart, not from the signal before: 1.0 and 1.5 are half a
        // second apart. One signal goes per pass, in list order, so an early time behind a later
        // one waits its turn.
        if (countStart >= 0 && signalled < options.timedSignals.size() &&
            now() - countStart >= options.timedSignals[signalled].after) {
            run.signalledAt = now() - start;
            kill(pid, options.timedSignals[signalled++].signal);
        }
        if (elapsed > options.limit) {
            // SIGKILL cannot be caught or ignored, so the blocking wait after it ends.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
    }
    char buffer[4096];
    ssize_t got;
    // The child may have written between the last drain and its end; those bytes are still in the
    // pipe.
    while ((got = read(out[0], buffer, sizeof buffer)) > 0)
        run.output.append(buffer, std::size_t(got));
    close(out[0]);
    readOwnOutput();
    if (reader[0] >= 0)
        close(reader[0]);
    run.seconds = now() - start;
    // An exit with 3 gives 3, and a kill by SIGKILL, signal 9, gives -9.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return run;
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& env,
                      double signalAfter, int signal, double limit)
{
    RunOptions options;
    options.env = env;
    if (signal != 0)
        options.timedSignals.push_back({signalAfter, signal});
    options.limit = limit;
    return RunProgram(program, options);
}

} // namespace karvo::test

// Reading the command line. Every argument is ours or Qt's own window
// option; anything else is a usage error and never opens the window.
#include "app/command_line.h"
#include "app/port_choice.h"
#include "app/start_up.h"
#include "app/version_option.h"
#include "platform/termination_signals.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Printed ahead of the help text for --help, and after the error message for a wrong command line,
// so it ends with a newline of its own.
const char kUsageText[] =
    "Usage: karvo-divar [--port PORT] [Qt window options]\n"
    "       karvo-divar --port PORT (--get FILE | --send FILE | --compare FILE)\n"
    "                   [--eeprom] [--quiet] [--log LOGFILE]\n"
    "       karvo-divar --port PORT --monitor [--frames N] [--quiet] [--log LOGFILE]\n"
    "       karvo-divar --list-ports\n"
    "       karvo-divar (-h | --help | -V | --version)\n";

const char kHelpText[] =
    "\n"
    "Without arguments the window opens on port 1; with --port alone, on that port.\n"
    "Qt's own window options (-style fusion, -platform xcb, ...) reach the window.\n"
    "\n"
    "  -h, --help        this text\n"
    "  -V, --version     the program's version and the build's commit\n"
    "  --list-ports      the ports, one a line: number, device, description,\n"
    "                    USB serial number, /dev/serial/by-id name (tab-separated,\n"
    "                    \"-\" where there is none)\n"
    "  --port PORT       the sensor's port: a number (as --list-ports and the\n"
    "                    window's port list show it), a device path\n"
    "                    (/dev/ttyUSB0, /dev/serial/by-id/...), a name under\n"
    "                    /dev (ttyUSB0, pts/1), or a serial device server's\n"
    "                    port: rfc2217://HOST:PORT or socket://HOST:PORT\n"
    "  --get FILE        reads both parameter banks from the sensor into FILE,\n"
    "                    word for word (the old FILE is replaced only by a\n"
    "                    complete new one)\n"
    "  --send FILE       sends FILE's words to the sensor as they are, reads both\n"
    "                    banks back and lists the words the sensor does not hold\n"
    "  --compare FILE    lists the words in which the sensor and FILE differ\n"
    "  --eeprom          the sensor's EEPROM instead of its RAM\n"
    "  --monitor         the live values as CSV on standard output: the\n"
    "                    recording's header, then one row per raw frame, at the\n"
    "                    line's rate, until N frames, Ctrl+C / SIGTERM /\n"
    "                    SIGHUP, or until its reader goes away (| head)\n"
    "  --frames N        with --monitor: stop after N frames\n"
    "  --quiet           standard error keeps only errors, warnings and the\n"
    "                    closing line\n"
    "  --log LOGFILE     writes the status texts and the bytes on the line to\n"
    "                    LOGFILE\n"
    "\n"
    "Every option also takes its value as --option=VALUE. Every run first checks\n"
    "the line and names the sensor it found (type and firmware text) on standard\n"
    "error. Progress, warnings and one closing line go to standard error; the\n"
    "differing words and the monitor's rows go to standard output. A word the\n"
    "window would show otherwise (a right edge of 0) is kept as it is, with a\n"
    "warning.\n"
    "\n"
    "Exit codes: 0 done (or equal; --monitor also when stopped by a signal or\n"
    "when its reader went away), 1 --compare found differences, 2 wrong command\n"
    "line, or a file, standard output or standard error that cannot be read or\n"
    "written, 3 the port cannot be opened, 4 the sensor does not answer, the port\n"
    "was lost, or the sensor does not hold what was sent, 129 stopped by SIGHUP,\n"
    "130 stopped by SIGINT, 143 stopped by SIGTERM.\n";

namespace {

// The values index kOptions as well as the arrays in Seen, so the order here must match the rows
// of kOptions. kOptionCount stays last because it sizes all three.
enum OptionId {
    kHelp,
    kVersion,
    kListPorts,
    kPort,
    kGet,
    kSend,
    kCompare,
    kEeprom,
    kMonitor,
    kFrames,
    kQuiet,
    kLog,
    kOptionCount
};

// One option of the program's own. takesValue decides whether readArguments looks for a value
// after '=' or in the next argument, or refuses one.
struct Option {
    const char* name;
    const char* shortName; // nullptr: none
    bool takesValue;
};
// clang-format off
const Option kOptions[kOptionCount] = {
    {"--help", "-h", false},    {"--version", "-V", false}, {"--list-ports", nullptr, false},
    {"--port", nullptr, true},  {"--get", nullptr, true},   {"--send", nullptr, true},
    {"--compare", nullptr, true}, {"--eeprom", nullptr, false}, {"--monitor", nullptr, false},
    {"--frames", nullptr, true}, {"--quiet", nullptr, false}, {"--log", nullptr, true},
};
// clang-format on

// Qt's own window options, without their dashes (Qt takes one or two).
// clang-format off
const char* const kQtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger",
    "qwindowgeometry", "qwindowicon", "qwindowtitle", "session", "display", "geometry",
    "name", "title", "style", "stylesheet"};
// These take no value, so the argument that follows one of them is read as an option of its own.
const char* const kQtFlags[] = {"reverse", "nograb", "dograb", "sync", "widgetcount"};
// clang-format on

int findOption(const std::string& name)
{
    // The whole name must match, so an abbreviation such as --mon is not found. The index returned
    // is the OptionId, the same for the long and the short spelling.
    for (int i = 0; i < kOptionCount; ++i)
        if (name == kOptions[i].name || (kOptions[i].shortName && name == kOptions[i].shortName))
            return i;
    return -1;
}

// 1: a Qt option with a value, 2: a Qt flag, 0: not Qt's. `name` is the
// argument up to a '='.
int qtOption(const std::string& name)
{
    // Two dashes are tried before one, because a name with two also begins with one: --style and
    // -style both become "style". A word without a dash is never Qt's.
    std::string bare = name;
    if (bare.compare(0, 2, "--") == 0)
        bare.erase(0, 2);
    else if (bare.compare(0, 1, "-") == 0)
        bare.erase(0, 1);
    else
        return 0;
    for (const char* option : kQtOptionsWithValue)
        if (bare == option)
            return 1;
    for (const char* option : kQtFlags)
        if (bare == option)
            return 2;
    return 0;
}

// Always returns false, so that readArguments can record the reason and fail in one statement.
// combine ignores the result and returns by itself.
bool wrong(CommandLine* line, const std::string& what)
{
    line->kind = CommandLine::Kind::Wrong;
    line->wrong = what;
    return false;
}

// A whole number from 1 to a billion.
bool frameCount(const std::string& text, long* frames)
{
    // Only digits pass, so signs, blanks and fractions are refused. Ten characters are enough for
    // 1000000000 and keep atoll from overflowing; leading zeros count towards the ten.
    if (text.empty() || text.size() > 10 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long long n = std::atoll(text.c_str());
    // Ten digits can still say 9999999999, so the range is checked in long long before the value
    // is narrowed to long, which may have only 32 bits.
    if (n < 1 || n > 1000000000)
        return false;
    *frames = long(n);
    return true;
}

// What readArguments found, indexed by OptionId. A value stays empty until its option is given,
// and an empty value is refused, so combine can copy the port and the log name without asking
// whether they were given.
struct Seen {
    bool given[kOptionCount] = {};
    std::string value[kOptionCount];
    std::string firstQtOption;
};

// Reads every argument into `seen`; false (and `line` says why) on the
// first one that is not ours.
bool readArguments(int argc, const char* const* argv, Seen* seen, CommandLine* line)
{
    // Qt's argument list begins with the program's name like any argv; the fixed name stands in
    // when the caller passed none.
    line->windowArgs.push_back(argc > 0 && argv[0] ? argv[0] : "karvo-divar");
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Only an argument that starts with a dash is split at '='. A stray word such as a=b stays
        // whole and is quoted whole in the error.
        const std::size_t equals =
            !arg.empty() && arg[0] == '-' ? arg.find('=') : std::string::npos;
        const std::string name = arg.substr(0, equals);
        const int id = findOption(name);
        if (id < 0) {
            const int qt = qtOption(name);
            if (qt == 0)
                return wrong(line, arg.empty() || arg[0] != '-' ? "unexpected word '" + arg + "'"
                                                                : "unknown option " + name);
            // Only the first one is kept; combine names it when a window option was mixed with a
            // command.
            if (seen->firstQtOption.empty())
                seen->firstQtOption = name;
            // The argument goes on as it was written, including any =value, so Qt parses it
            // itself.
            line->windowArgs.push_back(arg);
            // Without '=', the value is the next argument and is passed on unexamined, even when
            // it starts with a dash. Skipping it here keeps it from being read as an option.
            if (qt == 1 && equals == std::string::npos) {
                if (i + 1 >= argc)
                    return wrong(line, name + " needs a value");
                line->windowArgs.push_back(argv[++i]);
            }
            continue;
        }
        const Option& option = kOptions[id];
        // Both spellings share one id, so -h --help also counts as given twice.
        if (seen->given[id])
            return wrong(line, std::string(option.name) + " is given twice");
        seen->given[id] = true;
        if (!option.takesValue) {
            if (equals != std::string::npos)
                return wrong(line, std::string(option.name) + " takes no value");
            continue;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1); // taken as it is, also when it starts with '-'
        } else {
            if (i + 1 >= argc)
                return wrong(line, std::string(option.name) + " needs a value");
            value = argv[++i];
            // A separate value that starts with a dash is more likely a forgotten one: --get
            // --quiet reports that --get needs a value, not the option --quiet. For --get -a.txt
            // the message proposes --get=-a.txt, which the branch above accepts.
            if (!value.empty() && value[0] == '-') {
                const std::string valueName = value.substr(0, value.find('='));
                if (findOption(valueName) >= 0 || qtOption(valueName) != 0)
                    return wrong(line, std::string(option.name) +
                                           " needs a value, not the option " + valueName);
                return wrong(line, std::string(option.name) + " needs a value, not '" + value +
                                       "' (write " + option.name + "=" + value +
                                       " for a name that starts with -)");
            }
        }
        // Catches --port= as well as an empty argument after --port.
        if (value.empty())
            return wrong(line, std::string(option.name) + " needs a value");
        seen->value[id] = value;
    }
    return true;
}

// Checks that the options read go together and fills `line`.
void combine(const Seen& seen, CommandLine* line)
{
    // Help, then version, win over whatever else was given, even options that contradict each
    // other. The arguments must still have been readable, as a failure there never gets this far.
    if (seen.given[kHelp]) {
        line->kind = CommandLine::Kind::Help;
        return;
    }
    if (seen.given[kVersion]) {
        line->kind = CommandLine::Kind::Version;
        return;
    }
    // Counts the program's own options only; Qt's are known through firstQtOption.
    int given = 0;
    for (bool g : seen.given)
        given += g;
    if (seen.given[kListPorts]) {
        if (given > 1 || !seen.firstQtOption.empty()) {
            wrong(line, "--list-ports takes no other option");
            return;
        }
        line->kind = CommandLine::Kind::ListPorts;
        return;
    }
    SensorCommand& command = line->command;
    // Filled before the actions are looked at, because the window uses the port too.
    command.port = seen.value[kPort];
    int actions = 0;
    // With several actions the last in this list would stay in the command, but more than one is
    // refused below. --monitor takes no value, so its file stays empty.
    for (int id : {kGet, kSend, kCompare, kMonitor}) {
        if (!seen.given[id])
            continue;
        ++actions;
        command.action = id == kGet       ? SensorAction::Get
                         : id == kSend    ? SensorAction::Send
                         : id == kCompare ? SensorAction::Compare
                                          : SensorAction::Monitor;
        command.file = seen.value[id];
    }
    if (actions == 0) {
        // Without an action only --port may stand. --port 2 gives 1 > 1, which is false, and opens
        // the window; --port 2 --quiet gives 2 > 1 and is an error, as is --quiet alone with 1 >
        // 0.
        if (given > (seen.given[kPort] ? 1 : 0)) {
            wrong(line, "give one of --get, --send, --compare and --monitor");
            return;
        }
        line->kind = CommandLine::Kind::Window; // --port alone: the window on that port
        return;
    }
    if (actions > 1) {
        wrong(line, "give only one of --get, --send, --compare and --monitor");
        return;
    }
    if (!seen.given[kPort]) {
        wrong(line, "--port is missing");
        return;
    }
    if (!seen.firstQtOption.empty()) {
        wrong(line, "the window option " + seen.firstQtOption + " does not go with a command");
        return;
    }
    const bool monitor = command.action == SensorAction::Monitor;
    if (seen.given[kFrames] && !monitor) {
        wrong(line, "--frames goes with --monitor only");
        return;
    }
    if (seen.given[kEeprom] && monitor) {
        wrong(line, "--eeprom does not go with --monitor");
        return;
    }
    // frameCount writes the number only when it is valid; without --frames the command keeps its
    // default.
    if (seen.given[kFrames] && !frameCount(seen.value[kFrames], &command.frames)) {
        wrong(line, "--frames needs a whole number from 1 to 1000000000, not '" +
                        seen.value[kFrames] + "'");
        return;
    }
    command.eeprom = seen.given[kEeprom];
    command.quiet = seen.given[kQuiet];
    command.log = seen.value[kLog];
    // Set last, so a command counts as runnable only once every check above has passed.
    line->kind = CommandLine::Kind::Sensor;
}

} // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    Seen seen;
    // When reading fails, line already holds the reason; combining would work on half-read options
    // and could replace it.
    if (readArguments(argc, argv, &seen, &line))
        combine(seen, &line);
    return line;
}

int RunCommandLine(int argc, char** argv)
{
    const CommandLine line = ParseCommandLine(argc, argv);
    // Comes before the switch, so that it is in force before any of the branches writes. The
    // window run does without it.
    if (line.kind != CommandLine::Kind::Window)
        TreatClosedOutputAsWriteError();
    switch (line.kind) {
    case CommandLine::Kind::Help:
        std::fputs(kUsageText, stdout);
        std::fputs(kHelpText, stdout);
        // The text may sit in stdio's buffer until now, so a failed write can first show in the
        // flush; its result decides the exit code.
        return std::fflush(stdout) == 0 ? kExitOk : kExitUsage;
    case CommandLine::Kind::Version: return PrintVersion();
    case CommandLine::Kind::Wrong:
        std::fprintf(stderr, "karvo-divar: %s (see karvo-divar --help)\n%s", line.wrong.c_str(),
                     kUsageText);
        return kExitUsage;
    case CommandLine::Kind::ListPorts: return ListPorts();
    case CommandLine::Kind::Sensor: return RunSensorCommand(line.command, argc, argv);
    case CommandLine::Kind::Window: break;
    }
    // Qt sees only its own options; it keeps the count by reference for the
    // whole run, so both live until the program ends.
    static std::vector<std::string> args;
    // Holds pointers into the strings of args. It is filled only after args is complete, and args
    // must not change afterwards, or the pointers would dangle.
    static std::vector<char*> qtArgv;
    static int qtArgc = 0;
    args = line.windowArgs;
    for (std::string& arg : args)
        qtArgv.push_back(arg.data());
    // argv ends with a null pointer that is not part of the count, which is why qtArgc comes from
    // args and not from qtArgv.
    qtArgv.push_back(nullptr);
    qtArgc = int(args.size());
    // No --port means port 1; a given text is turned into a port number first.
    const int port = line.command.port.empty() ? 1 : ChoosePortForWindow(line.command.port);
    return WinMain(qtArgc, qtArgv.data(), port);
}

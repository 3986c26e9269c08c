// Reading the command line. Nothing here needs a display: --help and a wrong
// command line are answered before the run-time starts.
#include "app/command_line.h"
#include "app/sensor_commands.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char kHelp[] =
    "Usage: karvo-divar [--help | --version]\n"
    "       karvo-divar --port PORT (--get FILE | --send FILE | --compare FILE) [--eeprom]\n"
    "                   [--log LOGFILE]\n"
    "\n"
    "Without arguments the window opens.\n"
    "\n"
    "  --help            this text\n"
    "  --version         the program's version and the build's commit\n"
    "  --port PORT       the sensor's port: a number (as in the window's port list)\n"
    "                    or a device path (/dev/ttyUSB0, COM3)\n"
    "  --get FILE        reads both parameter banks from the sensor into FILE\n"
    "                    (a parameter file, replaced only by a complete new one)\n"
    "  --send FILE       sends FILE's banks to the sensor, reads them back and\n"
    "                    lists the words that differ\n"
    "  --compare FILE    lists the words in which the sensor and FILE differ\n"
    "  --eeprom          the sensor's EEPROM instead of its RAM\n"
    "  --log LOGFILE     writes the status texts and the bytes on the line to LOGFILE\n"
    "\n"
    "Every run first checks the line and identifies the sensor. Progress and one\n"
    "closing line go to standard error, differing words to standard output.\n"
    "\n"
    "Exit codes: 0 done (or equal), 1 --compare found differences, 2 wrong command\n"
    "line or a file that cannot be read or written, 3 the port cannot be opened,\n"
    "4 the sensor does not answer or does not hold what was sent.\n";

enum class Parsed { Window, Help, Sensor, Wrong };

// The value after an option, or nullptr when none follows.
const char* valueAfter(int argc, char** argv, int* i)
{
    if (*i + 1 >= argc)
        return nullptr;
    return argv[++*i];
}

bool isOurs(const char* arg)
{
    for (const char* option :
         {"--help", "--port", "--get", "--send", "--compare", "--eeprom", "--log"})
        if (std::strcmp(arg, option) == 0)
            return true;
    return false;
}

Parsed parse(int argc, char** argv, SensorCommand* command, std::string* wrong)
{
    bool any = false;
    for (int i = 1; i < argc; ++i)
        any = any || isOurs(argv[i]);
    if (!any)
        return Parsed::Window;

    int actions = 0;
    bool portGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help")
            return Parsed::Help;
        if (arg == "--eeprom") {
            command->eeprom = true;
            continue;
        }
        if (!isOurs(argv[i])) {
            *wrong = "unknown argument " + arg;
            return Parsed::Wrong;
        }
        const char* value = valueAfter(argc, argv, &i);
        if (!value || !*value) {
            *wrong = arg + " needs a value";
            return Parsed::Wrong;
        }
        if (arg == "--port") {
            command->port = value;
            portGiven = true;
        } else if (arg == "--log") {
            command->log = value;
        } else {
            command->action = arg == "--get"    ? SensorAction::Get
                              : arg == "--send" ? SensorAction::Send
                                                : SensorAction::Compare;
            command->file = value;
            ++actions;
        }
    }
    if (actions != 1) {
        *wrong = "give one of --get, --send and --compare";
        return Parsed::Wrong;
    }
    if (!portGiven) {
        *wrong = "--port is missing";
        return Parsed::Wrong;
    }
    return Parsed::Sensor;
}

} // namespace

bool RunCommandLine(int argc, char** argv, int* exitCode)
{
    SensorCommand command;
    std::string wrong;
    switch (parse(argc, argv, &command, &wrong)) {
    case Parsed::Window: return false;
    case Parsed::Help:
        std::fputs(kHelp, stdout);
        *exitCode = kExitOk;
        return true;
    case Parsed::Wrong:
        std::fprintf(stderr, "karvo-divar: %s (see karvo-divar --help)\n", wrong.c_str());
        *exitCode = kExitUsage;
        return true;
    case Parsed::Sensor: break;
    }
    *exitCode = RunSensorCommand(command, argc, argv);
    return true;
}

// Reading the program's command line. Nothing here needs a display: help,
// the version and a wrong command line are answered before the run-time
// starts, and a command line that is not ours never opens the window.
#pragma once

#include "app/sensor_commands.h"

#include <string>
#include <vector>

struct CommandLine {
    enum class Kind { Window, Help, Version, ListPorts, Sensor, Wrong };
    Kind kind = Kind::Window;
    SensorCommand command;               // Sensor; for the window only its port
    std::vector<std::string> windowArgs; // Window: the program's name, then Qt's own options
    std::string wrong;                   // Wrong: what is wrong, in a few words
};

// Reads argv. Every argument must be ours: an option of the list, its value,
// or (for the window only) one of Qt's own window options with its value.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// The help text (--help), and the usage lines that follow a wrong command
// line on standard error.
extern const char kHelpText[];
extern const char kUsageText[];

// Runs what the command line asks for: the window, or a run without it.
// Returns the exit code.
int RunCommandLine(int argc, char** argv);

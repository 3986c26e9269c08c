// The sensor commands of the command line: back up a sensor's banks into a
// parameter file, restore them from one, compare them with one, and watch
// its live values. They run on panels that are loaded but never shown, so
// no display is needed, and they take and give the sensor's words exactly.
#pragma once

#include "app/exit_codes.h"

#include <string>

enum class SensorAction { Get, Send, Compare, Monitor };

struct SensorCommand {
    SensorAction action = SensorAction::Get;
    std::string port;    // a port number, a device path or a name under /dev
    std::string file;    // the parameter file (Get, Send, Compare)
    bool eeprom = false; // the EEPROM banks instead of the RAM banks
    std::string log;     // the service log's file; empty: none
    bool quiet = false;  // standard error keeps errors, warnings and the closing line
    long frames = 0;     // Monitor: stop after this many frames; 0: until a signal
};

// Runs one command: progress texts, warnings and one closing line on
// standard error; the differing words or the monitor's rows on standard
// output. Returns the exit code.
int RunSensorCommand(const SensorCommand& command, int argc, char** argv);

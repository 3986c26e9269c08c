// The sensor commands of the command line: back up a sensor's banks into a
// parameter file, restore them from one, compare them with one. They run the
// window's own steps (line check, identification, Get, Send, Compare) on
// panels that are loaded but never shown, so no display is needed.
#pragma once

#include <string>

enum class SensorAction { Get, Send, Compare };

struct SensorCommand {
    SensorAction action = SensorAction::Get;
    std::string port;    // a port number, or a device path
    std::string file;    // the parameter file
    bool eeprom = false; // the EEPROM banks instead of the RAM banks
    std::string log;     // the service log's file; empty: none
};

// Exit codes of the command line.
enum CommandLineExit {
    kExitOk = 0,
    kExitDiffer = 1, // --compare: the sensor and the file differ
    kExitUsage = 2,  // a wrong command line, or a file that cannot be read or written
    kExitPort = 3,   // the port cannot be opened
    kExitSensor = 4  // the sensor does not answer, or does not hold what was sent
};

// Runs one command: progress texts and one closing line on standard error,
// the differing words on standard output. Returns the exit code.
int RunSensorCommand(const SensorCommand& command, int argc, char** argv);

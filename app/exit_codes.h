// Exit codes of the command line.
#pragma once

enum CommandLineExit {
    kExitOk = 0,
    kExitDiffer = 1,  // --compare: the sensor and the file differ
    kExitUsage = 2,   // a wrong command line, or a file, standard output or standard
                      // error that cannot be read or written
    kExitPort = 3,    // the port cannot be opened
    kExitSensor = 4,  // the sensor does not answer, the port was lost, or the sensor
                      // does not hold what was sent
    kExitSignal = 128 // plus the signal's number: 129 SIGHUP, 130 SIGINT, 143 SIGTERM
};

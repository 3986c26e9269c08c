// Back-up, restore and check of a sensor without the window. The line check
// and the identification are the window's own steps; the banks travel word
// for word between the sensor and the file (no page repairs, no control
// ranges), so that a backup restores exactly what the sensor held. A word
// the window would show otherwise is kept and named on standard error.
//
// SIGINT, SIGTERM and SIGHUP are only noted while the run goes on: it looks
// at the note between steps, so that the bank pair and the file replacement
// finish once begun, and stops before them otherwise. A port that goes away
// meanwhile (a pulled adapter) is named as lost, with what had been sent.
#include "app/sensor_commands.h"
#include "app/live_values.h"
#include "app/port_choice.h"
#include "app/program_panels.h"
#include "app/run_ending.h"
#include "app/start_up.h"
#include "app/word_warnings.h"
#include "gui/panels.h"
#include "gui/parameter_compare.h"
#include "gui/parameter_file.h"
#include "gui/sensor_banks.h"
#include "gui/sensor_type.h"
#include "gui/status_display.h"
#include "link/identification.h"
#include "link/line.h"
#include "link/line_check.h"
#include "link/port_setup.h"
#include "link/record.h"
#include "link/sensor_identity.h"
#include "link/status_line.h"
#include "platform/files.h"
#include "platform/no_window.h"
#include "platform/serial.h"
#include "platform/termination_signals.h"
#include "platform/ui.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kFirmwareBytes = 72;

bool g_quiet = false;

// Progress on standard error (not with --quiet); the hidden status line
// still takes every text, so that the status log holds them as the
// window's would.
void showProgress(const char* text)
{
    ShowOnStatusLine(text);
    if (!g_quiet)
        std::fprintf(stderr, "%s\n", text);
}

// A failed exchange: the port lost, or the sensor's own failure.
int sensorFailed(const SensorCommand& command, const std::string& what)
{
    if (PortWasLost())
        return CloseRun(kExitSensor, "port " + command.port + " was lost: " + what);
    return CloseRun(kExitSensor, what + " (" + szStatus + ")");
}

const char* storeName(int store)
{
    return store == EEPROM ? "EEPROM" : "RAM";
}

// "1 word", "3 words": the differing words, one a line.
std::string wordCount(const std::string& differences)
{
    int lines = 0;
    for (char c : differences)
        lines += c == '\n';
    return std::to_string(lines) + (lines == 1 ? " word" : " words");
}

// Both banks of the record, as the window's reads carry them.
void recordBanks(unsigned short words[kSensorBankWords])
{
    for (int bank = 0; bank < 2; ++bank) {
        CopyVarsToPP(bank);
        std::memcpy(words + bank * kBankWords, pp, kBankWords * sizeof(unsigned short));
    }
}

// The firmware text as one line of printable characters.
std::string oneLine(const char* text)
{
    std::string line;
    for (const char* c = text; *c; ++c)
        line += (unsigned char)*c >= 0x20 && *c != 0x7F ? *c : ' ';
    const std::size_t first = line.find_first_not_of(' ');
    const std::size_t last = line.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
}

// Checks the line and identifies the sensor, as the window does at
// start-up; names the sensor on standard error. 0 when all went well,
// else the exit code.
int identifySensor(const SensorCommand& command)
{
    com = ChoosePortForRun(command.port);
    if (!OpenComPort(com)) {
        const std::string reason = LastComOpenError();
        return CloseRun(kExitPort, "port " + command.port + " cannot be opened (" +
                                       (reason.empty() ? std::string(szStatus) : reason) + ")");
    }
    if (CheckComLine(com) != 1)
        return sensorFailed(command, "no sensor answers on port " + command.port);
    Delay(g_stepPause);
    if (!GetHARDWAREInfo())
        return sensorFailed(command, "the sensor sent no hardware information");
    ApplySensorType();
    Delay(g_stepPause);
    const bool firmwareRead = GetVERSIONInfo() >= kFirmwareBytes;
    const std::string firmware = firmwareRead ? oneLine(szStatus) : "(firmware text not read)";
    if (!command.quiet)
        std::fprintf(stderr, "karvo-divar: sensor type %u (%u pixels), firmware %u: %s\n",
                     unsigned(ccdtype), unsigned(ccdvirtpixel), unsigned(softversion),
                     firmware.c_str());
    Delay(g_stepPause);
    return 0;
}

int getToFile(const SensorCommand& command, int store)
{
    unsigned short payload[kSensorBankWords];
    unsigned short words[kSensorBankWords];
    recordBanks(payload);
    if (!ReadSensorBanks(store, payload, words))
        return sensorFailed(command, std::string("the banks did not come from the sensor's ") +
                                         storeName(store) + ", " + command.file + " is as it was");
    showProgress("Parameter-frame received! - Line Ok!");
    WarnOfWordsKept(words, "the sensor's");
    if (const int signal = NotedTerminationSignal())
        return StopRun(signal, ": nothing was written, " + command.file + " is as it was");
    if (!WriteParameterFile(command.file.c_str(), words)) {
        showProgress("Parameter file not written!");
        return CloseRun(kExitUsage, command.file + ": cannot be written (" + LastFileError() + ")");
    }
    showProgress("Parameter file written!");
    const std::string done =
        std::string("the sensor's ") + storeName(store) + " banks written to " + command.file;
    if (const int signal = NotedTerminationSignal())
        return StopRun(signal, " after " + done);
    return CloseRun(kExitOk, done);
}

int sendFromFile(const SensorCommand& command, int store,
                 const unsigned short words[kSensorBankWords])
{
    if (const int signal = NotedTerminationSignal())
        return StopRun(signal, std::string(": nothing was sent, the sensor's ") + storeName(store) +
                                   " is unchanged");
    const int sent = WriteSensorBanks(store, words);
    if (sent < 2) {
        const std::string what =
            sent == 0 ? std::string("nothing was sent, the sensor's ") + storeName(store) +
                            " is unchanged"
                      : std::string("bank 0 was sent to the sensor's ") + storeName(store) +
                            ", bank 1 was not (the sensor may hold the new bank 0 with its "
                            "old bank 1)";
        return sensorFailed(command, what);
    }
    if (const int signal = NotedTerminationSignal())
        return StopRun(signal, std::string(" after both banks were sent to the sensor's ") +
                                   storeName(store) + " (not read back)");
    Delay(g_stepPause);
    unsigned short back[kSensorBankWords];
    if (!ReadSensorBanks(store, words, back))
        return sensorFailed(command, std::string("both banks were sent to the sensor's ") +
                                         storeName(store) + ", but could not be read back");
    const std::string differences = ListDifferingWords(words, "sent", back, storeName(store));
    if (!differences.empty()) {
        PrintResult(differences);
        return CloseRun(kExitSensor, std::string("the sensor's ") + storeName(store) +
                                         " differs from " + command.file + " in " +
                                         wordCount(differences) + " after sending");
    }
    return CloseRun(kExitOk, command.file + " sent to the sensor's " + storeName(store) +
                                 " and read back unchanged");
}

int compareWithFile(const SensorCommand& command, int store,
                    const unsigned short words[kSensorBankWords])
{
    unsigned short sensor[kSensorBankWords];
    if (!ReadSensorBanks(store, words, sensor))
        return sensorFailed(command, std::string("the sensor's banks could not be read"));
    showProgress("Parameter-frame received! - Line Ok!");
    if (const int signal = NotedTerminationSignal())
        return StopRun(signal, ": nothing was compared");
    const std::string differences = ListDifferingWords(words, "file", sensor, storeName(store));
    if (differences.empty())
        return CloseRun(kExitOk, std::string("the sensor's ") + storeName(store) + " and " +
                                     command.file + " agree");
    PrintResult(differences);
    return CloseRun(kExitDiffer, std::string("the sensor's ") + storeName(store) + " and " +
                                     command.file + " differ in " + wordCount(differences));
}

int runOnSensor(const SensorCommand& command)
{
    // A file to send or compare is read first: a bad one ends the run
    // before anything goes on the line.
    unsigned short words[kSensorBankWords] = {};
    const bool needsFile =
        command.action == SensorAction::Send || command.action == SensorAction::Compare;
    std::string why;
    if (needsFile && !ReadParameterFile(command.file.c_str(), words, &why, true))
        return CloseRun(kExitUsage, command.file + ": " + why);

    if (const int signal = NotedTerminationSignal())
        return StopRun(signal, ": nothing was done");
    if (const int exitCode = identifySensor(command))
        return exitCode;
    if (needsFile)
        WarnOfWordsKept(words, "the file's");
    if (const int signal = NotedTerminationSignal())
        return StopRun(signal, " before anything was read or written");

    const int store = command.eeprom ? EEPROM : RAM;
    switch (command.action) {
    case SensorAction::Get: return getToFile(command, store);
    case SensorAction::Send: return sendFromFile(command, store, words);
    case SensorAction::Compare: return compareWithFile(command, store, words);
    case SensorAction::Monitor: return MonitorLiveValues(command.port, command.frames);
    }
    return kExitUsage;
}

// Loads the hidden panels and runs the command on them.
int runWithPanels(const SensorCommand& command)
{
    // The log must not empty the file the run reads or writes, whatever
    // the spelling of the two names.
    if (!command.log.empty() && !command.file.empty() &&
        SameFile(command.log.c_str(), command.file.c_str()))
        return CloseRun(kExitUsage, command.log + ": the log would overwrite " + command.file);
    if (!command.log.empty() && !LogToFile(command.log.c_str()))
        return CloseRun(kExitUsage, command.log + ": the log cannot be written");
    if (LoadAllPanels() < 0)
        return CloseRun(kExitUsage,
                        std::string("the panel file ") + kPanelFile + " cannot be loaded");
    GetProjectDir(proj_dir, sizeof proj_dir);
    InitVars();
    SetStatusDisplay(showProgress);
    const int exitCode = runOnSensor(command);
    ShutDown();
    return exitCode;
}

} // namespace

int RunSensorCommand(const SensorCommand& command, int argc, char** argv)
{
    g_quiet = command.quiet;
    if (InitRunTimeWithoutDisplay(argc, argv) < 0)
        return CloseRun(kExitUsage, "the run-time cannot start");
    NoteTerminationSignals();
    const int exitCode = runWithPanels(command);
    EndNotingTerminationSignals();
    EndRunMessages();
    return exitCode;
}

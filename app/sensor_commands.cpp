// Back-up, restore and check of a sensor without the window. Every step is
// the one the window takes when the operator presses the same buttons:
// CheckComLine and GetHARDWAREInfo as at start-up, PushGET as Get, the file
// reader and the page repairs as Get from a file, SendBanksToSensor as Send,
// CompareWithStore as Compare, SendParaToFile as Send to a file.
#include "app/sensor_commands.h"
#include "app/start_up.h"
#include "app/program_panels.h"
#include "gui/panel_values.h"
#include "gui/parameter_compare.h"
#include "gui/parameter_exchange.h"
#include "gui/parameter_file.h"
#include "gui/sensor_type.h"
#include "gui/status_display.h"
#include "link/com232.h"
#include "link/exchange.h"
#include "platform/no_window.h"
#include "platform/ui.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr double kBankPause = 0.1;

// Progress on standard error; the hidden status line still takes every
// text, so that the status log holds them as the window's would.
void showProgress(const char* text)
{
    ShowOnStatusLine(text);
    std::fprintf(stderr, "%s\n", text);
}

// The closing line of a run.
int finish(int exitCode, const std::string& line)
{
    std::fprintf(stderr, "karvo-divar: %s\n", line.c_str());
    return exitCode;
}

// A port number ("3") names the n-th port of the port table; anything else
// is a device path and becomes port 1.
int selectPort(const std::string& port)
{
    const bool number = !port.empty() && port.size() < 6 &&
                        port.find_first_not_of("0123456789") == std::string::npos;
    if (number && std::stoi(port) > 0)
        return std::stoi(port);
    UsePortDevice(port.c_str());
    return 1;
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

// Loads the file into the record and shows it on the pages, which repair
// out-of-range words as they do for Get from a file.
bool loadFileOntoPages(const std::string& path)
{
    if (path.size() >= kFileNameBytes || !LoadParaFile(path.c_str()))
        return false;
    SetPanelValues();
    return true;
}

int getToFile(const SensorCommand& command, int store)
{
    if (!PushGET((unsigned short)store, 0))
        return finish(kExitSensor, std::string("bank 0 did not come from the sensor's ") +
                                       storeName(store) + " (" + szStatus + ")");
    Delay(kBankPause);
    if (!PushGET((unsigned short)store, 1))
        return finish(kExitSensor, std::string("bank 1 did not come from the sensor's ") +
                                       storeName(store) + " (" + szStatus + ")");
    if (command.file.size() >= kFileNameBytes)
        return finish(kExitUsage, command.file + ": path too long");
    std::strcpy(file_name, command.file.c_str());
    if (!SendParaToFile())
        return finish(kExitUsage, command.file + ": cannot be written");
    return finish(kExitOk, std::string("the sensor's ") + storeName(store) + " banks written to " +
                               command.file);
}

int sendFromFile(const SensorCommand& command, int store)
{
    if (!loadFileOntoPages(command.file))
        return finish(kExitUsage, command.file + ": not a readable parameter file");
    if (!SendBanksToSensor(store))
        return finish(kExitSensor, std::string("the banks could not be sent (") + szStatus + ")");
    Delay(kBankPause);
    std::string differences;
    if (!CompareWithStore(store, &differences, "sent"))
        return finish(kExitSensor,
                      std::string("the banks could not be read back (") + szStatus + ")");
    if (!differences.empty()) {
        std::fputs(differences.c_str(), stdout);
        return finish(kExitSensor, std::string("the sensor's ") + storeName(store) +
                                       " differs from " + command.file + " in " +
                                       wordCount(differences) + " after sending");
    }
    return finish(kExitOk, command.file + " sent to the sensor's " + storeName(store) +
                               " and read back unchanged");
}

int compareWithFile(const SensorCommand& command, int store)
{
    if (!loadFileOntoPages(command.file))
        return finish(kExitUsage, command.file + ": not a readable parameter file");
    std::string differences;
    if (!CompareWithStore(store, &differences, "file"))
        return finish(kExitSensor,
                      std::string("the sensor's banks could not be read (") + szStatus + ")");
    if (differences.empty())
        return finish(kExitOk, std::string("the sensor's ") + storeName(store) + " and " +
                                   command.file + " agree");
    std::fputs(differences.c_str(), stdout);
    return finish(kExitDiffer, std::string("the sensor's ") + storeName(store) + " and " +
                                   command.file + " differ in " + wordCount(differences));
}

int runOnSensor(const SensorCommand& command)
{
    com = selectPort(command.port);
    if (!OpenComPort(com))
        return finish(kExitPort, "port " + command.port + " cannot be opened (" + szStatus + ")");
    if (CheckComLine(com) != 1)
        return finish(kExitSensor,
                      "no sensor answers on port " + command.port + " (" + szStatus + ")");
    Delay(kBankPause);
    if (!GetHARDWAREInfo())
        return finish(kExitSensor,
                      std::string("the sensor sent no hardware information (") + szStatus + ")");
    ApplySensorType();
    Delay(kBankPause);

    const int store = command.eeprom ? EEPROM : RAM;
    switch (command.action) {
    case SensorAction::Get: return getToFile(command, store);
    case SensorAction::Send: return sendFromFile(command, store);
    case SensorAction::Compare: return compareWithFile(command, store);
    }
    return kExitUsage;
}

} // namespace

int RunSensorCommand(const SensorCommand& command, int argc, char** argv)
{
    if (InitRunTimeWithoutDisplay(argc, argv) < 0)
        return finish(kExitUsage, "the run-time cannot start");
    if (!command.log.empty() && !LogToFile(command.log.c_str()))
        return finish(kExitUsage, command.log + ": the log cannot be written");
    if (LoadAllPanels() < 0)
        return finish(kExitUsage,
                      std::string("the panel file ") + kPanelFile + " cannot be loaded");
    GetProjectDir(proj_dir, sizeof proj_dir);
    InitVars();
    SetStatusDisplay(showProgress);

    const int exitCode = runOnSensor(command);
    ShutDown();
    return exitCode;
}

// Both parameter banks of the sensor word for word, for the command line's
// backup, restore and check.
#include "gui/sensor_banks.h"
#include "gui/parameter_exchange.h"
#include "link/exchange.h"
#include "link/record.h"
#include "link/status_line.h"
#include "platform/ui.h"

#include <cstring>

namespace {

constexpr double kBankPause = 0.1;
static_assert(kSensorBankWords == 2 * kBankWords, "both banks");

} // namespace

int ReadSensorBanks(int store, const unsigned short payload[kSensorBankWords],
                    unsigned short words[kSensorBankWords])
{
    const unsigned short command = store == EEPROM ? CMD_READ_EEPROM : CMD_READ_RAM;
    for (int bank = 0; bank < 2; ++bank) {
        if (!ReadSensorBank(command, (unsigned short)bank, payload + bank * kBankWords))
            return 0;
        std::memcpy(words + bank * kBankWords, pp, kBankWords * sizeof(unsigned short));
    }
    return 1;
}

int WriteSensorBanks(int store, const unsigned short words[kSensorBankWords])
{
    const unsigned short command = store == EEPROM ? CMD_WRITE_EEPROM : CMD_WRITE_RAM;
    const bool first = SendRequest(nullptr, command, 0, words) == kFrameBytes;
    if (first)
        ShowStatusText("Transmit ...");
    Delay(kBankPause);
    const bool second = SendRequest(nullptr, command, 1, words + kBankWords) == kFrameBytes;
    if (second)
        ShowStatusText("Line Ok!");
    return first && second ? 1 : 0;
}

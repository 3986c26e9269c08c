// Both parameter banks of the sensor word for word, for the command line's
// backup, restore and check.
#include "gui/sensor_banks.h"
#include "link/commands.h"
#include "link/line.h"
#include "link/record.h"
#include "link/status_line.h"
#include "platform/ui.h"

#include <cstring>

namespace {

static_assert(kSensorBankWords == 2 * kBankWords, "both banks");

} // namespace

int ReadSensorBanks(int store, const unsigned short payload[kSensorBankWords],
                    unsigned short words[kSensorBankWords])
{
    for (int bank = 0; bank < 2; ++bank) {
        const unsigned short b = (unsigned short)bank;
        if (ReadBank(store, b, payload + bank * kBankWords) != CommandOutcome::Answered)
            return 0;
        std::memcpy(words + bank * kBankWords, pp, kBankWords * sizeof(unsigned short));
    }
    return 1;
}

int WriteSensorBanks(int store, const unsigned short words[kSensorBankWords])
{
    // Bank 1 does not follow a bank 0 that did not go out: the sensor keeps
    // its old pair rather than its old bank 0 with a new bank 1.
    if (!WriteBank(store, 0, words))
        return 0;
    ShowStatusText("Transmit ...");
    Delay(g_stepPause);
    if (!WriteBank(store, 1, words + kBankWords))
        return 1;
    ShowStatusText("Line Ok!");
    return 2;
}

// Reading one parameter bank from the sensor's RAM or EEPROM (or refreshing
// the pages after a file was loaded).
#include "gui/panels.h"
#include "gui/panel_values.h"
#include "gui/parameter_exchange.h"
#include "gui/unsent_edits.h"
#include "link/exchange.h"
#include "link/record.h"
#include "link/status_line.h"
#include "platform/ui.h"

int ReadSensorBank(unsigned short command, unsigned short bank, const unsigned short* payload)
{
    Exchange read;
    if (SendRequest(&read, command, bank, payload) == kFrameBytes)
        ShowStatusText("Waiting for parameter-frame ...");
    return WaitRxFull(&read);
}

int PushGET(unsigned short store, unsigned short bank)
{
    int received = 1; // a file's banks are in the record already
    if (store != DATFILE) {
        received = 0;
        parameter[kRecCommand] = store == RAM ? CMD_READ_RAM : CMD_READ_EEPROM;
        CopyVarsToPP(bank);
        if (ReadSensorBank(parameter[kRecCommand], bank, pp)) {
            CopyPPtoVars(bank);
            SetStatusText("Parameter-frame received! - Line Ok!");
            received = 1;
        }
    }
    ShowStatusText();
    if (bank == 1) {
        SetPanelValues();
        ForgetUnsentEdits(); // the pages show the record again
    }
    return received;
}

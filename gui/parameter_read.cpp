// Reading one parameter bank from the sensor's RAM or EEPROM (or refreshing
// the pages after a file was loaded).
#include "gui/panels.h"
#include "gui/panel_values.h"
#include "gui/parameter_exchange.h"
#include "gui/unsent_edits.h"
#include "link/commands.h"
#include "link/record.h"
#include "link/status_line.h"
#include "platform/ui.h"

int PushGET(unsigned short store, unsigned short bank)
{
    int received = 1; // a file's banks are in the record already
    if (store != DATFILE) {
        received = ReadRecordBank(store, bank) == CommandOutcome::Answered ? 1 : 0;
        if (received)
            SetStatusText("Parameter-frame received! - Line Ok!");
    }
    ShowStatusText();
    if (bank == 1) {
        SetPanelValues();
        ForgetUnsentEdits(); // the pages show the record again
    }
    return received;
}

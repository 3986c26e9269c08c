// Get and Send with the three stores (sensor RAM, sensor EEPROM, parameter
// file) and the three store buttons, which act as one group.
#include "gui/parameter_exchange.h"
#include "gui/panels.h"
#include "gui/output_file.h"
#include "gui/panel_values.h"
#include "gui/parameter_file.h"
#include "gui/unsent_edits.h"
#include "link/commands.h"
#include "link/exchange.h"
#include "link/line.h"
#include "link/record.h"
#include "link/status_line.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace {

// Save dialog, overwrite question, then the file itself.
void sendToFile()
{
    const int chosen = FileSelectPopup(FileDialogFolder().c_str(), "KRVOpara.dat", "*.cfg",
                                       "KARVO-Series Parameter File", VAL_OK_BUTTON, 0, 1, 1, 1,
                                       file_name, sizeof file_name);
    if (chosen == VAL_PATH_TOO_LONG) {
        SetStatusText(kPathTooLongNotWritten);
        ShowStatusText();
    } else if (chosen == VAL_EXISTING_FILE_SELECTED) {
        // The old file stays until the new one is complete (SendParaToFile).
        if (ConfirmOverwrite())
            SendParaToFile();
    } else if (chosen == VAL_NEW_FILE_SELECTED) {
        SendParaToFile();
    }
}

// A store button's new value: on selects its store, off falls back to RAM.
void storeButtonChanged(int panel, int control, int store)
{
    int value = 0;
    GetCtrlVal(panel, control, &value);
    SelectStore(value ? store : RAM);
}

} // namespace

void SelectStore(int store)
{
    target = store;
    SetCtrlVal(pHandle, PANEL_RBTRAM, store == RAM ? 1 : 0);
    SetCtrlVal(pHandle, PANEL_RBTEEPROM, store == EEPROM ? 1 : 0);
    SetCtrlVal(pHandle, PANEL_RBTFILE, store == DATFILE ? 1 : 0);
}

// Get: both banks from the chosen store, then the pages show them.
int CC_BTNGet(int, int, int event, void*, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    if (target == DATFILE)
        ReadParaFromFile();
    const unsigned line = LineInUse();
    PushGET((unsigned short)target, 0);
    // A close, a port change or a lost port during the first bank ends the
    // Get: the second bank is not asked of a port that is gone, nor of the
    // sensor that replaced it.
    if (target != DATFILE && !LineStillInUse(line))
        return 0;
    Delay(g_stepPause);
    PushGET((unsigned short)target, 1);
    Delay(g_stepPause);
    return 0;
}

// Send: the panel's values to the chosen store. No reply is awaited.
int CC_BTNSend(int, int, int event, void*, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    ShowStatusText("Transmit...");
    if (target == DATFILE) {
        sendToFile();
        return 0;
    }
    SendBanksToSensor(target);
    return 0;
}

int SendBanksToSensor(int store)
{
    GetPanelValues();
    // Bank 1 never follows a bank 0 that did not go out: the sensor keeps
    // its old pair rather than its old bank 0 with a new bank 1.
    if (!WriteRecordBank(store, 0))
        return 0;
    ShowStatusText("Transmit ...");
    Delay(g_stepPause);
    if (!WriteRecordBank(store, 1))
        return 0;
    ShowStatusText("Line Ok!");
    ForgetUnsentEdits();
    return 1;
}

int CC_RBTRam(int panel, int control, int event, void*, int, int)
{
    if (event == EVENT_VAL_CHANGED)
        storeButtonChanged(panel, control, RAM);
    return 0;
}

int CC_RBTEeprom(int panel, int control, int event, void*, int, int)
{
    if (event == EVENT_VAL_CHANGED)
        storeButtonChanged(panel, control, EEPROM);
    return 0;
}

int CC_RBTFile(int panel, int control, int event, void*, int, int)
{
    if (event == EVENT_VAL_CHANGED)
        storeButtonChanged(panel, control, DATFILE);
    return 0;
}

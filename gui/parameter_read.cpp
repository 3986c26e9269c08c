// Reading one parameter bank from the sensor's RAM or EEPROM (or refreshing
// the pages after a file was loaded).
#include "app/KARVOZuvodE302.h"
#include "gui/panel_values.h"
#include "gui/parameter_exchange.h"
#include "link/com232.h"
#include "platform/serial.h"
#include "platform/ui.h"

void PushGET(unsigned short store, unsigned short bank)
{
    if (store != DATFILE) {
        parameter[1] = store == RAM ? CMD_READ_RAM : CMD_READ_EEPROM;
        CopyVarsToPP(bank);
        FlushInQ(com);
        FlushOutQ(com);
        FillTxBuf(parameter[1], bank, pp);
        nBytesW = WriteFrame();
        if (nBytesW == kFrameBytes)
            ShowStatusText("Waiting for parameter-frame ...");
        rx_flag = 0;
        const double t0 = Timer();
        for (;;) {
            ProcessSystemEvents();
            if (rx_flag == 1) {
                GetRxBuf();
                CopyPPtoVars(bank);
                SetStatusText("Parameter-frame received! - Line Ok!");
                break;
            }
            if (Timer() - t0 > TIMEOUT) {
                SetStatusText("Timeout-RS-232...");
                break;
            }
        }
    }
    ShowStatus();
    if (bank == 1)
        SetPanelValues();
}

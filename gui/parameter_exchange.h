// Reading and sending the parameter banks: Get and Send with the stores RAM,
// EEPROM and file, and the three store buttons.
#pragma once

// Reads one bank (0 or 1) from a store into the record; after bank 1 the
// record is shown on the pages. 1 when the sensor's bank came (always for
// the file store, whose banks were loaded before), 0 when no reply came.
int PushGET(unsigned short store, unsigned short bank);

// Sends both banks of the pages to the sensor's RAM or EEPROM, as Send does:
// bank 0, a short pause, bank 1; no reply is awaited. 1 when both went out.
int SendBanksToSensor(int store);

// Chooses the store of Get and Send: target holds it, and of the three store
// buttons only its own is lit.
void SelectStore(int store);

int CC_BTNGet(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
int CC_BTNSend(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);
int CC_RBTRam(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
int CC_RBTEeprom(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int CC_RBTFile(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);

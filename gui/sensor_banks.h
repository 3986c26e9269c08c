// Both parameter banks of the sensor's RAM or EEPROM word for word, without
// the pages: a backup must hold exactly what the sensor holds, and a restore
// must send exactly what the backup holds, so nothing here goes through the
// pages' repairs or the controls' ranges.
#pragma once

constexpr int kSensorBankWords = 30; // bank 0, then bank 1

// Reads bank 0 and bank 1 of `store` (RAM or EEPROM) into `words`, each
// request carrying the matching half of `payload`, one right after the
// other. 1 when both came; 0 when one did not (szStatus says why; `words`
// may then hold bank 0 only).
int ReadSensorBanks(int store, const unsigned short payload[kSensorBankWords],
                    unsigned short words[kSensorBankWords]);

// Writes `words` to the sensor's RAM or EEPROM: bank 0, a short pause, bank
// 1, as Send does; no reply is awaited. The number of banks that went out
// whole, in order: 2 both, 1 bank 0 only, 0 none (bank 1 is not sent after
// a bank 0 that failed).
int WriteSensorBanks(int store, const unsigned short words[kSensorBankWords]);

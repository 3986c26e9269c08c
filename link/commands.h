// The sensor's commands that the screens send, one function each: the
// parameter banks, Teach, the reset of the analog output's extremes, the
// calibration steps and the stored threshold. Each builds its request, sends
// it through the one exchange path and says what became of it; the screens
// never see a command word or a request buffer. The other commands have
// their own files: the raw frame (raw_frames.cpp), the data blocks
// (data_blocks.cpp), the line check (line_check.cpp), the hardware and
// firmware information (identification.cpp).
#pragma once

// What became of a request that awaits an answer.
enum class CommandOutcome {
    Answered, // the sensor's answer came (its words are in pp)
    TimedOut, // no answer within TIMEOUT
    LineLeft  // the port was closed, changed or lost: nothing timed out
};

// ---- parameter banks (store: RAM or EEPROM) ---------------------------------
// Asks the sensor for one bank, the request carrying `payload`; shows
// "Waiting for parameter-frame ..." once the request went out whole. On an
// answer the bank is in pp; after a time-out "Timeout-RS-232..." is in
// szStatus. The record is not touched.
CommandOutcome ReadBank(int store, unsigned short bank, const unsigned short* payload);
// The same for the record's bank: the read is noted in the record, the
// request carries the record's bank and the answer becomes the record's.
CommandOutcome ReadRecordBank(int store, unsigned short bank);
// Writes one bank of `words`; no answer is awaited. True when all of the
// frame went out.
bool WriteBank(int store, unsigned short bank, const unsigned short* words);
// The same for the record's bank, the write noted in the record.
bool WriteRecordBank(int store, unsigned short bank);

// ---- one-frame commands ------------------------------------------------------
// Each shows `progress` once its request was sent and waits until TIMEOUT has
// passed. Any frame that starts with the reply sync word is the answer.

// Teach: the sensor takes its present value as the new setpoint. The request
// carries whatever pp holds; the sensor only looks at the command word.
CommandOutcome TeachSetpoint(const char* progress);
// Resets the analog output's maximum and minimum, the reset noted in the
// record; the request carries pp as it is.
CommandOutcome ResetAnalogExtremes(const char* progress);
// The sensor takes a new threshold curve at `level` percent of its present
// video signal and stores it in its EEPROM; the request carries pp as it is.
CommandOutcome StoreThresholdCurve(unsigned short level, const char* progress);

// ---- calibration -------------------------------------------------------------
enum CalibrationStep : unsigned short { kCalibStop = 0, kCalibStart = 1, kCalibTakeValues = 2 };
// One calibration step with the 15 payload words; on an answer pp holds the
// stored slope and offset the sensor reports (words 0 and 1).
CommandOutcome SendCalibrationStep(CalibrationStep step, const unsigned short* payload,
                                   const char* progress);

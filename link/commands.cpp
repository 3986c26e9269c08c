// The commands of link/commands.h, each on the one exchange path.
#include "link/commands.h"
#include "link/exchange.h"
#include "link/protocol.h"
#include "link/record.h"
#include "link/status_line.h"

namespace {

constexpr unsigned short kRequestSync = 0x55;

// Any store other than EEPROM is read as RAM.
unsigned short readCommand(int store)
{
    return store == EEPROM ? CMD_READ_EEPROM : CMD_READ_RAM;
}

unsigned short writeCommand(int store)
{
    return store == EEPROM ? CMD_WRITE_EEPROM : CMD_WRITE_RAM;
}

CommandOutcome outcomeOf(const Exchange& ex, int answered)
{
    if (answered)
        return CommandOutcome::Answered;
    // A wait that timed out leaves the exchange pending, so only a left line needs its own test. A
    // request that found no open port also ends here as LineLeft.
    return ex.state == kExchangeLineLeft ? CommandOutcome::LineLeft : CommandOutcome::TimedOut;
}

// A request that awaits any frame starting with the reply sync word, its
// progress text shown while it waits.
CommandOutcome oneFrame(unsigned short command, unsigned short subCode,
                        const unsigned short* payload, const char* progress)
{
    // Lives only for this call: its destructor takes it off the line, so a late reply is never
    // written into a dead object.
    Exchange ex;
    // Progress only for a request that went out: none is left standing
    // over what a request without a port shows.
    if (SendRequest(&ex, command, subCode, payload) == kFrameBytes)
        ShowStatusText(progress);
    const int answered = WaitReply(&ex, kAtTimeout);
    return outcomeOf(ex, answered);
}

} // namespace

CommandOutcome ReadBank(int store, unsigned short bank, const unsigned short* payload)
{
    Exchange read;
    if (SendRequest(&read, readCommand(store), bank, payload) == kFrameBytes)
        ShowStatusText("Waiting for parameter-frame ...");
    // Unlike the wait in oneFrame, this one leaves a time-out text in szStatus, which the caller
    // still has to show.
    const int answered = WaitRxFull(&read);
    return outcomeOf(read, answered);
}

CommandOutcome ReadRecordBank(int store, unsigned short bank)
{
    parameter[kRecCommand] = readCommand(store);
    CopyVarsToPP(bank);
    const CommandOutcome outcome = ReadBank(store, bank, pp);
    // Without an answer the record's bank keeps its values, though the command word noted above
    // stays.
    if (outcome == CommandOutcome::Answered)
        CopyPPtoVars(bank);
    return outcome;
}

bool WriteBank(int store, unsigned short bank, const unsigned short* words)
{
    // With no exchange nothing is put on the line to wait, so true means 36 bytes were written,
    // not that the sensor accepted them.
    return SendRequest(nullptr, writeCommand(store), bank, words) == kFrameBytes;
}

bool WriteRecordBank(int store, unsigned short bank)
{
    // This stays in the record, where ReadData64 later takes its sync word from.
    parameter[kRecSync] = kRequestSync;
    parameter[kRecCommand] = writeCommand(store);
    parameter[kRecSubCode] = bank;
    CopyVarsToPP(bank);
    return WriteBank(store, bank, pp);
}

CommandOutcome TeachSetpoint(const char* progress)
{
    return oneFrame(CMD_TEACH, 0, pp, progress);
}

CommandOutcome ResetAnalogExtremes(const char* progress)
{
    parameter[kRecCommand] = CMD_RESET_MAXMIN;
    parameter[kRecSubCode] = 0;
    return oneFrame(CMD_RESET_MAXMIN, 0, pp, progress);
}

CommandOutcome StoreThresholdCurve(unsigned short level, const char* progress)
{
    return oneFrame(CMD_AUTO_THRESHOLD, level, pp, progress);
}

CommandOutcome SendCalibrationStep(CalibrationStep step, const unsigned short* payload,
                                   const char* progress)
{
    // The step travels as the sub-code, so kCalibTakeValues goes out as 2. Only a frame repeating
    // the calibration command word counts as the answer.
    return oneFrame(CMD_CALIBRATION, step, payload, progress);
}

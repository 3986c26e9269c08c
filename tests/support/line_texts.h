// What the tests of a disturbed line look for: the status texts of a bank
// read, and where the setpoint travels in bank 0.
#pragma once

#include "link/record.h"

namespace karvo::test {

constexpr const char* kBankTaken = "Parameter-frame received! - Line Ok!";
constexpr const char* kTimeoutText = "Timeout-RS-232...";
constexpr int kSetpointWord = kRecSetpoint - kRecDynPower; // its place in bank 0

} // namespace karvo::test

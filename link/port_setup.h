// Opening the sensor's serial port.
#pragma once

// Opens port `port` for the sensor with the receive callback installed; 1
// when it is open, else 0 with the failure's text shown.
int OpenComPort(int port);
// The status text of an OpenComConfig failure.
const char* ComErrorText(int code);

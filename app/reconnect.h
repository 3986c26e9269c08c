// Reconnecting after the sensor's port vanished (a pulled USB adapter).
#pragma once

// Installs the handler that starts watching when the port in use vanishes.
// An exchange asked for while it is gone shows kPortLostText again.
void WatchForLostPort();

// The status text while the port in use is gone.
extern const char* const kPortLostText;

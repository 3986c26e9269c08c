// The port a command line names, and the list of ports it can name. A port
// is a number of the port table (as the window's port list shows it), a
// device path (/dev/ttyUSB0, a /dev/serial/by-id link, COM3) or a name under
// /dev (ttyUSB0, pts/1).
#pragma once

#include <string>

// The device path `text` names, or empty when it is a port number.
std::string NamedPortDevice(const std::string& text);

// For a run without the window: sets the port table up and returns the
// number to open (a named device becomes the table's only port, number 1).
int ChoosePortForRun(const std::string& text);

// For the window: the number to start on. A named device that is in the
// port table opens under its own number; one that is not becomes the
// table's only port, number 1.
int ChoosePortForWindow(const std::string& text);

// --list-ports: one port a line on standard output, tab-separated: number,
// device, description, USB serial number, /dev/serial/by-id name ("-" where
// empty). Returns the exit code.
int ListPorts();

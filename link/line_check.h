// The line check: whether a sensor answers on a port.
#pragma once

int CheckComLine(int port);

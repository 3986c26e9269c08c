// The port selector on the main panel.
#pragma once

// Fills PANEL_DROPDCOM with the port table: each number with its device.
void FillPortRing();

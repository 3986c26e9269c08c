// The record on the pages and back: SetPanelValues shows the record (after
// repairing out-of-range words), GetPanelValues takes the operator's edits.
#pragma once

void SetPanelValues();
void GetPanelValues();

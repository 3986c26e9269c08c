// Panel resource numbers and the control constants, made from controls.def
// (its parameter rows included; gui/parameter_table.h reads their other columns).
#pragma once

#include "platform/ui.h"

#include <cstddef>

// Resource numbers of the four panels in the panel file.
enum PanelResource { CALIB = 1, PANEL = 2, PARA1 = 3, PARA2 = 4 };

enum ControlId {
    CONTROL_ID_NONE = 0,
#define CONTROL(panel, name, kind) name,
#include "gui/controls.def"
#undef CONTROL
    CONTROL_ID_END
};

// The list for the platform's registry and for the panel-file check.
const ControlInfo* ControlList(std::size_t* count);

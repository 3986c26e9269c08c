/*
 * Expands controls.def into one static table that ties each control's number to its panel, name
 * text and kind.
 */
#include "gui/controls.h"

namespace {
const ControlInfo kControls[] = {
#define CONTROL(panel, name, kind) {name, panel, #name, kind},
#include "gui/controls.def"
#undef CONTROL
};
} // namespace

const ControlInfo* ControlList(std::size_t* count)
{
    *count = sizeof kControls / sizeof kControls[0];
    return kControls;
}

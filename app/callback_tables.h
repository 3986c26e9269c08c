// The callbacks the panel file names, module by module. The panel loader binds
// a control's "callback" property by name through these tables.
#pragma once

#include "platform/ui.h"

#include <cstddef>

// clang-format off
#define KARVO_CTRL_CALLBACK(fn) {#fn, fn, nullptr}
#define KARVO_PANEL_CALLBACK(fn) {#fn, nullptr, fn}
// clang-format on

// Main panel and port (app/, link/).
const CallbackBinding* ShellCallbacks(std::size_t* count);
// Parameter exchange, the parameter controls of the control list, the page
// buttons, help pop-ups, teach and reset.
const CallbackBinding* ParameterCallbacks(std::size_t* count);
// Run, stop, video and the live display; the stored threshold curve.
const CallbackBinding* MeasurementCallbacks(std::size_t* count);
// The calibration page.
const CallbackBinding* CalibrationCallbacks(std::size_t* count);

// Export of the chart, the video signal and the graphs; recording.
const CallbackBinding* ExportCallbacks(std::size_t* count);

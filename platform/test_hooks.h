// What tests and benchmarks use to act as an operator and to look inside the
// program: raising control events, answering pop-ups, timed actions, pictures
// of panels, and what graphs and strip charts hold. Above the platform layer
// the program uses none of it.
#pragma once

#include "platform/ui.h"

#include <cstddef>

// ---- operator events ---------------------------------------------------------
// Raises an operator event on a control as the toolkit would (a press, a
// commit, a right click) and the close event of a panel.
// SimulateCtrlEvent works the real widget: a left click presses the control
// (buttons, check boxes and toggles are pressed and released, which also
// commits), a right click sends a context-menu request.
int SimulateCtrlEvent(int panel, int control, int event);
// Sets a value as the operator would, so the control raises its events.
int SimulateUserValue(int panel, int control, int value);
int SimulateUserValue(int panel, int control, double value);
int SimulatePanelClose(int panel);
// The native widget of a panel; nullptr when unknown.
void* PanelWidget(int panel);
// Draws what is pending and saves a picture of the panel (PNG). 0 on success.
int SavePanelImage(int panel, const char* file);
// The toolkit class a control was built as ("QSpinBox", ...); "" when unknown.
const char* ControlClassName(int panel, int control);
// Whether the control is shown on screen now (it and all its parents).
int IsCtrlShown(int panel, int control);
// Runs fn(data) once, about `seconds` from now, inside whatever event
// processing is running then (the event loop or a wait's
// ProcessSystemEvents). For tests and benchmarks that act on a running loop.
// 0, or -1 without a run-time or function.
int CallAfter(double seconds, void (*fn)(void*), void* data);

// ---- pop-ups ---------------------------------------------------------------
// Test seam: when set, the pop-ups ask these instead of opening a dialog (a
// member left null keeps the real dialog). fileSelect returns non-zero with a
// path, 0 for a cancel.
struct PopupAnswers {
    int (*confirm)(const char* title, const char* message);
    int (*fileSelect)(const char* defaultDirectory, const char* defaultName, const char* filter,
                      const char* title, char* path, std::size_t pathSize);
    void (*message)(const char* title, const char* text);
};
void SetPopupAnswers(const PopupAnswers* answers); // nullptr restores the dialogs

// ---- graphs and strip charts ---------------------------------------------------
// What a graph holds now, for tests and for the screenshot.
struct GraphPlotInfo {
    int kind;              // 0 xy curve, 1 rectangle
    int style;             // VAL_THIN_LINE or VAL_THIN_STEP for curves
    int color;             // line colour
    int fillColor;         // rectangles
    double x1, y1, x2, y2; // rectangle corners; first and last point of a curve
    int count;             // number of points of a curve
};
int GetGraphPlotCount(int panel, int control);
int GetGraphPlot(int panel, int control, int index, GraphPlotInfo* info);
int GetGraphPlotPoint(int panel, int control, int index, int point, double* x, double* y);
// Points a trace holds now and the newest of them (tests, screenshot).
int GetStripChartTrace(int panel, int control, int trace, int* count, double* newest);

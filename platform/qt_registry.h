// Inside the platform layer only: the loaded panels, their controls and the
// bookkeeping the operations share. Nothing outside platform/ includes this.
#pragma once

#include "platform/ui.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QCustomPlot;

namespace karvo::platform {

struct PanelRecord {
    QPointer<QWidget> widget;
    int resourceNumber = 0;
    int parentHandle = 0;
    PanelCallbackPtr callback = nullptr;
    QHash<int, QPointer<QWidget>> controls; // control id -> widget
    // Controls made at run time are numbered per panel from here, so a
    // panel loaded anew numbers them as the first one did.
    int nextRuntimeControl = 10000;
};

// Handle -> panel; nullptr for an unknown or discarded handle.
PanelRecord* panelRecord(int panel);
QWidget* panelWidget(int panel);
// The widget of a control, or nullptr.
QWidget* controlWidget(int panel, int control);
// Registers a control created at run time and returns its id.
int addRuntimeControl(int panel, QWidget* widget);

// Panel-relative geometry of a control (controls may sit inside group boxes).
QRect controlRectOnPanel(int panel, QWidget* w);

// Paths and texts inside the program are UTF-8; Qt turns them into the
// system's form where they leave the program (file names, devices).
QString pathFromProgram(const char* path);
// A file named by the program (panel file, bitmaps): relative names lie
// beside the program, or, for an installed program, in the data folder
// ../share/karvo-divar next to its bin folder.
QString fileBesideProgram(const char* file);

// Keeps `reason` as the answer of LastFileError(), for the platform's file
// users outside files.cpp (the service log).
void noteFileError(const QString& reason);
// Copies text into a caller's buffer of `size` bytes, cut to fit at a
// character boundary, ended.
void copyOut(const QString& text, char* out, std::size_t size);
// Copies a path into a caller's buffer of `size` bytes. A path is never cut:
// when it does not fit, `out` is left empty and the result is false.
bool copyPathOut(const QString& path, char* out, std::size_t size);

// Connects `changed` to the signal by which the operator changes the
// control's value (spin boxes, sliders, rings, switches). The program's own
// setters block signals, so only the operator's changes reach it.
void onOperatorChange(QWidget* control, const std::function<void()>& changed);

// A value a control cannot show (a slider beyond its ends, a switch given
// 2) is held by the control and read back as it was set, until the operator
// changes the control; this connects that change.
void releaseHeldValueOnChange(QWidget* control);

// Raises `event` for a control to its callback, if it has one.
void raiseCtrlEvent(int panel, int control, int event, int data1 = 0, int data2 = 0);
void raisePanelEvent(int panel, int event);
// A main window larger than the screen's free area is made to fit it: its
// controls scroll, the status line stays at its bottom edge. Does nothing on
// a screen the window fits, and nothing the second time.
void fitWindowToScreen(QWidget* window);

// Binds the callbacks named in a freshly loaded panel.
void bindPanelEvents(int panel);

// A termination signal that came while the program was still starting is
// turned into the main panel's close now (the event loop calls this first).
void deliverHeldClose();
// Whether QuitUserInterface was called and the event loop has not ended yet:
// the program is closing.
bool closingRequested();
// A new user-interface session (InitRunTime) starts without a quit request.
void resetQuitRequest();
// Closes every open pop-up as declined (the program is closing).
void declineOpenPopups();

// Graph bookkeeping lives with the graph operations.
void forgetGraphsOf(QWidget* panelWidget);
// Draws every graph that changed since it was last drawn.
void drawPendingGraphs();

} // namespace karvo::platform

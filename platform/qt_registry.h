// Inside the platform layer only: the loaded panels, their controls and the
// bookkeeping the operations share. Nothing outside platform/ includes this.
#pragma once

#include "platform/ui.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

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

// A file named by the program: relative names lie beside the program.
QString fileBesideProgram(const char* file);
// Copies text into a caller's buffer of `size` bytes, cut to fit, ended.
void copyOut(const QString& text, char* out, std::size_t size);

// Raises `event` for a control to its callback, if it has one.
void raiseCtrlEvent(int panel, int control, int event, int data1 = 0, int data2 = 0);
void raisePanelEvent(int panel, int event);
// Binds the callbacks named in a freshly loaded panel.
void bindPanelEvents(int panel);

// Graph bookkeeping lives with the graph operations.
void forgetGraphsOf(QWidget* panelWidget);
// Draws every graph that changed since it was last drawn.
void drawPendingGraphs();

} // namespace karvo::platform

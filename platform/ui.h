// User-interface operations the program's logic calls: panels from the panel
// file, controls by constant, events, graphs, strip chart, pop-ups, timing.
// Implemented over Qt inside platform/; nothing outside platform/ sees Qt.
#pragma once

#include <cstddef>
#include <string>

// ---- control kinds, as the panel file must build them ----------------------
enum ControlKind {
    CTRL_TEXT,          // one-line text (status line)
    CTRL_RING,          // drop-down list; each item carries an integer value
    CTRL_NUMERIC,       // integer input
    CTRL_NUMERIC_DBL,   // floating-point input
    CTRL_INDICATOR,     // integer display
    CTRL_INDICATOR_DBL, // floating-point display
    CTRL_BUTTON,        // command button
    CTRL_TOGGLE,        // toggle button
    CTRL_RADIO,         // round on/off button (the program keeps the group)
    CTRL_CHECKBOX,      // check box
    CTRL_SLIDER,        // horizontal slide
    CTRL_SWITCH,        // binary switch with an on-text and an off-text
    CTRL_GRAPH,         // graph with plots and up to three cursors
    CTRL_STRIPCHART,    // strip chart
    CTRL_TEXTBOX,       // multi-line text box
    CTRL_PICTURE,       // bitmap
    CTRL_DECORATION,    // frame or group; dimming it dims what it holds
    CTRL_TEXT_MSG       // text message created at run time (NewCtrl)
};

struct ControlInfo {
    int id;            // the constant the logic uses
    int panelResource; // resource number of the panel that holds it
    const char* name;  // objectName in the panel file
    ControlKind kind;
};

// The program's control list; must be registered before the first LoadPanel.
void RegisterControls(const ControlInfo* list, std::size_t count);

// ---- events and callbacks --------------------------------------------------
enum {
    EVENT_COMMIT = 1,
    EVENT_VAL_CHANGED = 2,
    EVENT_LEFT_CLICK = 3,
    EVENT_RIGHT_CLICK = 4,
    EVENT_CLOSE = 5,
    EVENT_GOT_FOCUS = 6,
    EVENT_LOST_FOCUS = 7
};

using CtrlCallbackPtr = int (*)(int panel, int control, int event, void* callbackData,
                                int eventData1, int eventData2);
using PanelCallbackPtr = int (*)(int panel, int event, void* callbackData, int eventData1,
                                 int eventData2);

struct CallbackBinding {
    const char* name;        // value of the control's or panel's "callback" property
    CtrlCallbackPtr control; // for controls
    PanelCallbackPtr panel;  // for panels
};

// The callbacks the panel file may name; bound when a panel is loaded. A name
// the table does not hold is left unbound (the control raises no events).
void RegisterCallbacks(const CallbackBinding* table, std::size_t count);

// ---- run-time and panels ---------------------------------------------------
// Creates the application object. Returns 0, or a negative value on failure.
int InitRunTime(int argc, char** argv);
// Loads panel `resourceNumber` from `file` (relative names are taken from the
// program's directory). parent 0 makes a top-level window. Returns the panel
// handle (> 0), or a negative value when the file or the panel is missing.
int LoadPanel(int parent, const char* file, int resourceNumber);
int DisplayPanel(int panel);
int HidePanel(int panel);
int DiscardPanel(int panel);
int SetActivePanel(int panel);
int SetActiveCtrl(int panel, int control);
// Program directory (UTF-8), without a trailing separator. Returns 0, or -1
// with `dir` empty when it does not fit.
int GetProjectDir(char* dir, std::size_t size);

// SIGINT, SIGTERM and SIGHUP raise the close event of `panel`, as closing it
// does; until `panel` is shown (the program still starts) the close waits for
// the event loop. A SIGINT or SIGHUP the program was started with ignored
// stays ignored.
int RouteTerminationSignalsToClose(int panel);

int RunUserInterface();
int QuitUserInterface(int returnCode);
// Runs whatever is pending (serial notifications included); with nothing
// pending it sleeps until an event arrives or about 1 ms has passed.
int ProcessSystemEvents();
// The same for a wait that knows when it gives up: with nothing pending it
// sleeps until an event arrives or `deadline` (Timer seconds) has passed, so
// a wait for a reply costs nothing between the events that matter to it
// (a reply, an operator's press, a timer).
int ProcessSystemEventsUntil(double deadline);
// Runs what is pending (bytes the system already holds for a port among it)
// and returns at once, never sleeping.
int ProcessPendingEvents();

// ---- control values ------------------------------------------------------
// Setting a value from code raises no event.
int SetCtrlVal(int panel, int control, int value);
int SetCtrlVal(int panel, int control, unsigned short value);
int SetCtrlVal(int panel, int control, unsigned int value);
int SetCtrlVal(int panel, int control, double value);
int SetCtrlVal(int panel, int control, const char* value);
int GetCtrlVal(int panel, int control, int* value);
int GetCtrlVal(int panel, int control, unsigned short* value);
int GetCtrlVal(int panel, int control, unsigned int* value);
int GetCtrlVal(int panel, int control, double* value);
int GetCtrlVal(int panel, int control, float* value);
int GetCtrlVal(int panel, int control, char* value, std::size_t size);

// Ring items.
int ClearListCtrl(int panel, int control);
int InsertListItem(int panel, int control, int index, const char* label, int value);
int GetNumListItems(int panel, int control, int* count);

// ---- attributes ------------------------------------------------------------
enum {
    ATTR_DIMMED = 1,
    ATTR_VISIBLE,
    ATTR_LEFT,
    ATTR_TOP,
    ATTR_WIDTH,
    ATTR_HEIGHT,
    ATTR_TEXT_COLOR,
    ATTR_TEXT_BGCOLOR,
    ATTR_FRAME_COLOR,
    ATTR_ON_TEXT,
    ATTR_OFF_TEXT,
    ATTR_TEXT_FONT,
    ATTR_TEXT_POINT_SIZE,
    ATTR_POINTS_PER_SCREEN,
    ATTR_NUM_TRACES,
    ATTR_TRACE_COLOR,
    ATTR_LABEL_TEXT,
    ATTR_MIN_VALUE,
    ATTR_MAX_VALUE
};

int SetCtrlAttribute(int panel, int control, int attribute, int value);
int SetCtrlAttribute(int panel, int control, int attribute, const char* value);
// The range of a numeric (ATTR_MIN_VALUE, ATTR_MAX_VALUE).
int SetCtrlAttribute(int panel, int control, int attribute, double value);
int GetCtrlAttribute(int panel, int control, int attribute, double* value);
int GetCtrlAttribute(int panel, int control, int attribute, int* value);
int GetCtrlAttribute(int panel, int control, int attribute, char* value, std::size_t size);
int SetPanelAttribute(int panel, int attribute, int value);
int GetPanelAttribute(int panel, int attribute, int* value);
int GetCtrlBoundingRect(int panel, int control, int* top, int* left, int* height, int* width);

// Multi-line text boxes.
int ReplaceTextBoxLine(int panel, int control, int line, const char* text);
int GetTextBoxLine(int panel, int control, int line, char* text, std::size_t size);

// A text message created at run time; returns its control id (> 0).
int NewCtrl(int panel, int kind, const char* label, int top, int left);
// Shows a bitmap in a picture control (bare names are taken from the program's
// directory). Returns 0, or a negative value when the file cannot be loaded.
int DisplayImageFile(int panel, int control, const char* file);

// Colours are 0xRRGGBB.
enum : int {
    VAL_RED = 0xFF0000,
    VAL_GREEN = 0x00FF00,
    VAL_DK_GREEN = 0x008000,
    VAL_BLACK = 0x000000,
    VAL_WHITE = 0xFFFFFF,
    VAL_GRAY = 0x808080,
    VAL_BLUE = 0x0080FF
};

// ---- graphs ----------------------------------------------------------------
enum { VAL_XAXIS = 0, VAL_LEFT_YAXIS = 1 };
enum { VAL_MANUAL = 0, VAL_AUTOSCALE = 1 };
enum { VAL_IMMEDIATE_DRAW = 0, VAL_DELAYED_DRAW = 1 };
enum { VAL_THIN_LINE = 0, VAL_THIN_STEP = 1 };
enum { VAL_SOLID = 0 };
enum { VAL_SIMPLE_DOT = 0 };

// y as unsigned 16-bit values against double x. Returns a plot handle (> 0).
int PlotXY(int panel, int control, const double* x, const unsigned short* y, int count,
           int plotStyle, int color);
int PlotRectangle(int panel, int control, double x1, double y1, double x2, double y2, int color,
                  int fillColor);
// plotHandle -1 removes every plot.
int DeleteGraphPlot(int panel, int control, int plotHandle, int drawMode);
int SetAxisScalingMode(int panel, int control, int axis, int mode, double min, double max);
int GetAxisScalingMode(int panel, int control, int axis, int* mode, double* min, double* max);
int SetGraphCursor(int panel, int control, int cursor, double x, double y);
int GetGraphCursor(int panel, int control, int cursor, double* x, double* y);

// ---- strip chart -------------------------------------------------------------
// Appends `count` values, set by set: with n traces every n values form one
// point of each trace. Only the last points-per-screen points are kept.
int PlotStripChart(int panel, int control, const double* values, int count, int start, int skip,
                   int dataType);
int SetTraceAttribute(int panel, int control, int trace, int attribute, int value);
int GetTraceAttribute(int panel, int control, int trace, int attribute, int* value);

// ---- pop-ups ---------------------------------------------------------------
// Non-zero when confirmed.
int ConfirmPopup(const char* title, const char* message);
// Shows a text (several lines) until the operator closes it.
void MessagePopup(const char* title, const char* message);
enum { VAL_SELECT_BUTTON = 0, VAL_OK_BUTTON = 1, VAL_SAVE_BUTTON = 2, VAL_LOAD_BUTTON = 3 };
enum { VAL_NO_FILE_SELECTED = 0, VAL_EXISTING_FILE_SELECTED = 1, VAL_NEW_FILE_SELECTED = 2 };
// The chosen path (UTF-8) does not fit `pathSize` bytes; `path` is left empty.
enum { VAL_PATH_TOO_LONG = -1 };
// Returns one of the VAL_..._SELECTED values, or VAL_PATH_TOO_LONG; the path
// goes to `path` in UTF-8. While the program is closing, and when a close
// comes while a pop-up is open, the answers are "no" and no file.
int FileSelectPopup(const char* defaultDirectory, const char* defaultName, const char* filter,
                    const char* title, int buttonLabel, int restrictDirectory,
                    int restrictExtension, int allowCancel, int allowMakeDirectory, char* path,
                    std::size_t pathSize);

// ---- timing ----------------------------------------------------------------
double Timer();             // monotonic seconds
void Delay(double seconds); // sleeps, processes no events

// ---- held events -------------------------------------------------------------
// While held (the calls nest), control events other than the left click are
// kept and run in order when the last hold ends; left clicks and panel
// events (close) still run at once. A kept event whose control is dimmed
// when the hold ends is dropped.
void HoldCtrlEvents(int hold);
// Forgets the events kept so far (a close made them moot).
void DropHeldCtrlEvents();
// A commit of this control while events are held does not wait behind the
// others: they are dropped, `interrupt` runs at once (to end what holds the
// events, say a block read on a port the commit replaces), and the commit is
// kept and runs when the hold ends.
void InterruptHoldWith(int panel, int control, void (*interrupt)());

// The program's entry and exit: panels, start values, the controls that
// depend on the connected sensor, and the main panel's close event.
#pragma once

#include "gui/controls.h"

constexpr const char* kPanelFile = "KARVOZuvodE302.uir";
constexpr int kProjDirBytes = 260;
constexpr int kSoftTextBytes = 72;

extern int pHandle; // PANEL, the main window
extern int pPara1;  // parameter page 1
extern int pPara2;  // parameter page 2: video and threshold
extern int pCalib;  // calibration page
extern char proj_dir[kProjDirBytes];
extern char szSoftName[kSoftTextBytes];
extern char szSoftVersion[kSoftTextBytes];

// The whole program: start-up, event loop, shutdown. 0 after a normal end,
// -1 when the run-time or a panel cannot be loaded.
int WinMain(int argc, char** argv);

// WinMain in its three stages, for tests that drive the program in between.
int StartUp(int argc, char** argv); // 0, or -1 with nothing shown
void ShutDown();

void InitVars();
void InitGUI();
int CC_PANEL(int panel, int event, void* callbackData, int eventData1, int eventData2);

// Every callback the panel file may name.
void RegisterProgramCallbacks();

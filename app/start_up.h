// The program's start-up and shutdown: loading the panels, start values,
// the controls that depend on the connected sensor, and the main panel's close
// event.
#pragma once

// The whole program: start-up on port `port` of the port table, event loop,
// shutdown. 0 after a normal end, -1 when the run-time or a panel cannot be
// loaded.
int WinMain(int argc, char** argv, int port = 1);

// WinMain in its three stages, for tests that drive the program in between.
int StartUp(int argc, char** argv, int port = 1); // 0, or -1 with nothing shown
void ShutDown();

void InitVars();
void InitGUI();
int CC_PANEL(int panel, int event, void* callbackData, int eventData1, int eventData2);

// Every callback the panel file may name.
void RegisterProgramCallbacks();

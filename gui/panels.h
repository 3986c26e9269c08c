// The panel vocabulary every screen speaks: the panel file, the handles of its
// four panels once loaded, the control constants, the program's folder and
// its name and version texts.
#pragma once

#include "gui/controls.h"

constexpr const char* kPanelFile = "KARVOZuvodE302.uir";
constexpr int kProjDirBytes = 260;
constexpr int kSoftTextBytes = 72;

// The four panels once loaded, and the program's folder.
struct Panels {
    int main = 0;  // PANEL, the main window
    int para1 = 0; // parameter page 1
    int para2 = 0; // parameter page 2: video and threshold
    int calib = 0; // calibration page
    char folder[kProjDirBytes] = {};
};
extern Panels g_panels;

inline constexpr int& pHandle = g_panels.main;
inline constexpr int& pPara1 = g_panels.para1;
inline constexpr int& pPara2 = g_panels.para2;
inline constexpr int& pCalib = g_panels.calib;
inline constexpr char (&proj_dir)[kProjDirBytes] = g_panels.folder;

// The handles name nothing any more (the panels were discarded).
void ForgetPanels();

// The program's name and version, as the vendor label shows them.
struct ProgramName {
    char name[kSoftTextBytes] = "KARVO-Divar";
    char version[kSoftTextBytes] = "Version 3.02";
};
extern ProgramName g_programName;

inline constexpr char (&szSoftName)[kSoftTextBytes] = g_programName.name;
inline constexpr char (&szSoftVersion)[kSoftTextBytes] = g_programName.version;

void ResetProgramName();

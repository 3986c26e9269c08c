// The panel vocabulary every screen speaks: the panel file, the handles of its
// four panels once loaded, the control constants, the program's folder and
// its name and version texts.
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

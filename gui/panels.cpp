#include "gui/panels.h"

int pHandle = 0;
int pPara1 = 0;
int pPara2 = 0;
int pCalib = 0;
char proj_dir[kProjDirBytes];
char szSoftName[kSoftTextBytes];
char szSoftVersion[kSoftTextBytes];

// The link's program-wide state. Values other than the fixed ones below are
// given by InitVars at start-up.
#include "link/com232.h"

int com = 0;
char szWriteBuf[kLinkBufferBytes];
char szReadBuf[kLinkBufferBytes];
int rx_flag = 0;
int graph_flag = 0;
int stop_flag = 0;
int nBytesW = 0;
double TIMEOUT = 1.5;
unsigned short softversion = 0;

unsigned short ccdtype = 0;
unsigned short ccdmaxpixel = 0;
unsigned short ccdresolution = 0;
unsigned short pcbtype = 0;
unsigned short ccdvirtpixel = 0;
unsigned short ccdvirtpixelReceived = 0;
unsigned short ccdsubpixel = 0;
unsigned short ccdpixE = 0;
unsigned short adcmax = 0;
unsigned short pixB = 0;
unsigned short pixE = 0;
unsigned short ADCMAX = 1024;
double xArray[kVideoPoints];
char szVersion[kStatusBytes];

unsigned short Ledge, Redge, Mvalue;
unsigned int umValue;
unsigned short tol, edcnt, mvstart, mvend, dynpow, anaMax, anaMin, in0, videoMax;
int trk_flag = 0;

int src_flag = 0;
unsigned short adcbuf[kVideoPoints];
unsigned short thdArray[kVideoPoints];
unsigned short thdArrayEE[kVideoPoints];
unsigned short thdArrayDYN[kVideoPoints];
unsigned short thdArray0[kVideoPoints];
unsigned short adbuf100[kVideoPoints];

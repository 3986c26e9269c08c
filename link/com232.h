// The sensor link: the serial port in use, the 36-byte frames in both
// directions, the receive callback, the reply wait, the line check, the
// connection sequence, the identification of the sensor, raw frames and data
// blocks.
#pragma once

#include "link/protocol.h"
#include "link/record.h"

// The line's speed, and the time two frames take on it (10 bits a byte): a
// request and its reply, or the quiet that tells an answer is over.
constexpr long kLineBaud = 19200;
constexpr double kTwoFramesOnLine = 2 * kFrameBytes * 10.0 / kLineBaud;
constexpr int kLinkBufferBytes = 1024;
constexpr int kStatusBytes = 73; // 72 characters and the end of the text

// ---- link state -----------------------------------------------------------
extern int com;                           // serial port number in use
extern char szWriteBuf[kLinkBufferBytes]; // request built in the first 36 bytes
extern char szReadBuf[kLinkBufferBytes];  // replies, firmware text, data blocks
extern int rx_flag;                       // a 36-byte reply was read and decoded
extern int graph_flag;                    // that reply used the 16-word layout
extern int stop_flag;                     // stop request of the loops; 1 when none runs
extern char szStatus[kStatusBytes];       // the current status text
extern int nBytesW;                       // bytes written by the last frame write
extern double TIMEOUT;                    // reply time-out, seconds (tests shorten it)
constexpr int eventMask = 0x8006;         // receive-callback installation
constexpr int syncChar = 0x55; // event character of the receive callback (the C library owns "sync")
extern unsigned short softversion;        // sensor firmware version; < 300: 16-word replies

// ---- status line ------------------------------------------------------------
// Where the status texts are shown (the main panel's status line).
void SetStatusDisplay(void (*display)(const char* text));
// The two status verbs. SetStatusText keeps a text in szStatus (cut to fit)
// without showing it; ShowStatusText shows a text in PANEL_STATUS without
// keeping it, by default the kept one. A progress text shown meanwhile thus
// gives way to the kept outcome when that is shown.
void SetStatusText(const char* text);
void ShowStatusText(const char* text = szStatus);

// ---- frames -----------------------------------------------------------------
void FillTxBuf(unsigned short command, unsigned short subCode, const unsigned short* payload);
int GetRxBuf();

// ---- port set-up and line check ---------------------------------------------
// Opens port `port` for the sensor with the receive callback installed; 1
// when it is open, else 0 with the failure's text shown.
int OpenComPort(int port);
int CheckComLine(int port);
// The status text of an OpenComConfig failure.
const char* ComErrorText(int code);

// ---- hardware description (set by the hardware information) -----------------
constexpr int kVideoPoints = 256;

extern unsigned short ccdtype;      // sensor type: 1..4, 101..104, other
extern unsigned short ccdmaxpixel;  // maximum pixel value
extern unsigned short ccdresolution;
extern unsigned short pcbtype;      // board type; 0: firmware text as 36 words
extern unsigned short ccdvirtpixel; // line length in the unit of all positions
extern unsigned short ccdvirtpixelReceived; // the length as the sensor reported it
extern unsigned short ccdsubpixel;
extern unsigned short ccdpixE;      // last usable pixel (type 103)
extern unsigned short adcmax;       // video full scale the sensor reports
extern unsigned short pixB, pixE;   // limits of the evaluation edges
extern unsigned short ADCMAX;       // full scale of a video value: 256 or 1024
extern double xArray[kVideoPoints]; // x position of each video sample
extern char szVersion[kStatusBytes];

// Asks the sensor what it is and takes the values of its reply; 1 when a
// hardware reply came (ApplySensorType then shows what it means).
int GetHARDWAREInfo();
int GetVERSIONInfo();
// Spacing of the video samples for a line length; 0 when the length is not
// one the sensors have.
int VideoSampleSpacing(unsigned short virtPixel);

// ---- live state (set from every raw frame) -----------------------------------
extern unsigned short Ledge, Redge, Mvalue;
extern unsigned int umValue;
extern unsigned short tol, edcnt, mvstart, mvend, dynpow, anaMax, anaMin, in0, videoMax;
extern int trk_flag;

struct Exchange;
int PushGETRAW();
// The same with the caller's exchange, which stays on the line after a
// time-out, so that the caller can still take a late reply.
int PushGETRAW(Exchange* raw);
// Its two halves, for a loop that draws while its next request is on the
// line: the request (true when all of it was written), and the wait for any
// reply, which first shows "Line Ok!" for a written request and ends with
// "Timeout RS232-Line!" and stop_flag set when no reply came.
bool SendRawRequest(Exchange* raw);
int WaitRawFrame(Exchange* raw, bool written);
void CopyPPtoRAWVars();

// ---- data blocks: 64 words of the video signal or the stored threshold -------
extern int src_flag; // 0 video signal into adcbuf, else stored curve into thdArrayEE
extern unsigned short adcbuf[kVideoPoints];
extern unsigned short thdArray[kVideoPoints];    // static threshold line
extern unsigned short thdArrayEE[kVideoPoints];  // curve stored in the sensor
extern unsigned short thdArrayDYN[kVideoPoints]; // dynamic threshold preview
extern unsigned short thdArray0[kVideoPoints];   // zeros
extern unsigned short adbuf100[kVideoPoints];    // zeros

int ReadData64(int offset, int source);
// A whole array (source as for ReadData64): removes the receive callback,
// reads blocks 0..3 until one fails, installs the callback again. 1 when all
// four blocks came.
int ReadDataArray(int source);

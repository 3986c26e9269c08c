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
// The link's state is in four objects: the line, the sensor's identity, the
// live frame and the video arrays (the record is in record.h). Their members'
// initialisers are the start values; the names of the sensor's documentation
// refer into them.

// The line: the port in use, the frames in both directions, what the last
// exchange left and the loops' stop request.
struct Line {
    int port = 1;                         // serial port number in use
    char request[kLinkBufferBytes] = {};  // request built in the first 36 bytes
    char received[kLinkBufferBytes] = {}; // replies, firmware text, data blocks
    int replyTaken = 0;                   // a 36-byte reply was read and decoded
    int wideReply = 0;                    // that reply used the 16-word layout
    int stopRequest = 1;                  // stop request of the loops; 1 when none runs
    char status[kStatusBytes] = {};       // the current status text
    int bytesWritten = 0;                 // bytes written by the last frame write
    double replyTimeout = 1.5;            // reply time-out, seconds (tests shorten it)
};
extern Line g_line;

inline constexpr int& com = g_line.port;
inline constexpr char (&szWriteBuf)[kLinkBufferBytes] = g_line.request;
inline constexpr char (&szReadBuf)[kLinkBufferBytes] = g_line.received;
inline constexpr int& rx_flag = g_line.replyTaken;
inline constexpr int& graph_flag = g_line.wideReply;
inline constexpr int& stop_flag = g_line.stopRequest;
inline constexpr char (&szStatus)[kStatusBytes] = g_line.status;
inline constexpr int& nBytesW = g_line.bytesWritten;
inline constexpr double& TIMEOUT = g_line.replyTimeout;

constexpr int eventMask = 0x8006; // receive-callback installation
constexpr int syncChar =
    0x55; // event character of the receive callback (the C library owns "sync")

// Start values of the whole link: its four objects, the record, the status
// line and the exchanges.
void ResetLink();

// ---- status line ------------------------------------------------------------
// Where the status texts are shown (the main panel's status line); none
// after ResetStatusLine.
void SetStatusDisplay(void (*display)(const char* text));
void ResetStatusLine();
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

// ---- the sensor's identity (set by the hardware information) -----------------
constexpr int kVideoPoints = 256;
constexpr unsigned short kStartLinePixels = 1024; // until a sensor tells its own

struct SensorIdentity {
    unsigned short firmware = 0;                // firmware version; < 300: 16-word replies
    unsigned short type = 0;                    // sensor type: 1..4, 101..104, other
    unsigned short maxPixel = kStartLinePixels; // maximum pixel value
    unsigned short resolution = 0;
    unsigned short board = 0;                     // board type; 0: firmware text as 36 words
    unsigned short linePixels = kStartLinePixels; // line length in the unit of all positions
    unsigned short reportedLinePixels = 0;        // the length as the sensor reported it
    unsigned short subPixels = kStartLinePixels;
    unsigned short lastUsablePixel = 0;   // type 103
    unsigned short reportedFullScale = 0; // video full scale the sensor reports
    unsigned short firstEdge = 1;         // limits of the evaluation edges
    unsigned short lastEdge = kStartLinePixels;
    unsigned short fullScale = 1024; // full scale of a video value: 256 or 1024
    char versionText[kStatusBytes] = {};
};
extern SensorIdentity g_sensor;

inline constexpr unsigned short& softversion = g_sensor.firmware;
inline constexpr unsigned short& ccdtype = g_sensor.type;
inline constexpr unsigned short& ccdmaxpixel = g_sensor.maxPixel;
inline constexpr unsigned short& ccdresolution = g_sensor.resolution;
inline constexpr unsigned short& pcbtype = g_sensor.board;
inline constexpr unsigned short& ccdvirtpixel = g_sensor.linePixels;
inline constexpr unsigned short& ccdvirtpixelReceived = g_sensor.reportedLinePixels;
inline constexpr unsigned short& ccdsubpixel = g_sensor.subPixels;
inline constexpr unsigned short& ccdpixE = g_sensor.lastUsablePixel;
inline constexpr unsigned short& adcmax = g_sensor.reportedFullScale;
inline constexpr unsigned short& pixB = g_sensor.firstEdge;
inline constexpr unsigned short& pixE = g_sensor.lastEdge;
inline constexpr unsigned short& ADCMAX = g_sensor.fullScale;
inline constexpr char (&szVersion)[kStatusBytes] = g_sensor.versionText;

// Asks the sensor what it is and takes the values of its reply; 1 when a
// hardware reply came (ApplySensorType then shows what it means).
int GetHARDWAREInfo();
int GetVERSIONInfo();
// Spacing of the video samples for a line length; 0 when the length is not
// one the sensors have.
int VideoSampleSpacing(unsigned short virtPixel);

// ---- the live frame (set from every raw frame) --------------------------------
struct LiveFrame {
    unsigned short leftEdge = 0;
    unsigned short rightEdge = 0;
    unsigned short value = 0;
    unsigned int micrometres = 0;
    unsigned short tolerance = 100;
    unsigned short edgeCount = 0;
    unsigned short valueStart = 0;
    unsigned short valueEnd = 0;
    unsigned short dynamicPower = 0;
    unsigned short analogMax = 0;
    unsigned short analogMin = 0;
    unsigned short inputs = 0;
    unsigned short videoMax = 0;
    int tracking = 0;
};
extern LiveFrame g_live;

inline constexpr unsigned short& Ledge = g_live.leftEdge;
inline constexpr unsigned short& Redge = g_live.rightEdge;
inline constexpr unsigned short& Mvalue = g_live.value;
inline constexpr unsigned int& umValue = g_live.micrometres;
inline constexpr unsigned short& tol = g_live.tolerance;
inline constexpr unsigned short& edcnt = g_live.edgeCount;
inline constexpr unsigned short& mvstart = g_live.valueStart;
inline constexpr unsigned short& mvend = g_live.valueEnd;
inline constexpr unsigned short& dynpow = g_live.dynamicPower;
inline constexpr unsigned short& anaMax = g_live.analogMax;
inline constexpr unsigned short& anaMin = g_live.analogMin;
inline constexpr unsigned short& in0 = g_live.inputs;
inline constexpr unsigned short& videoMax = g_live.videoMax;
inline constexpr int& trk_flag = g_live.tracking;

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

// ---- the video arrays; data blocks: 64 words of the video signal or the stored threshold
struct VideoArrays {
    double x[kVideoPoints] = {}; // x position of each video sample
    int source =
        0; // of a block read: 0 video signal into `signal`, else stored curve into `storedCurve`
    unsigned short signal[kVideoPoints] = {};         // the video signal
    unsigned short staticLine[kVideoPoints] = {};     // static threshold line
    unsigned short storedCurve[kVideoPoints] = {};    // curve stored in the sensor
    unsigned short dynamicPreview[kVideoPoints] = {}; // dynamic threshold preview
    unsigned short zeros[kVideoPoints] = {};
    unsigned short moreZeros[kVideoPoints] = {};
};
extern VideoArrays g_video;

inline constexpr double (&xArray)[kVideoPoints] = g_video.x;
inline constexpr int& src_flag = g_video.source;
inline constexpr unsigned short (&adcbuf)[kVideoPoints] = g_video.signal;
inline constexpr unsigned short (&thdArray)[kVideoPoints] = g_video.staticLine;
inline constexpr unsigned short (&thdArrayEE)[kVideoPoints] = g_video.storedCurve;
inline constexpr unsigned short (&thdArrayDYN)[kVideoPoints] = g_video.dynamicPreview;
inline constexpr unsigned short (&thdArray0)[kVideoPoints] = g_video.zeros;
inline constexpr unsigned short (&adbuf100)[kVideoPoints] = g_video.moreZeros;

int ReadData64(int offset, int source);
// A whole array (source as for ReadData64): removes the receive callback,
// reads blocks 0..3 until one fails, installs the callback again. 1 when all
// four blocks came.
int ReadDataArray(int source);

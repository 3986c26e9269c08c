// The line to the sensor: its speed, its buffers, and what the last exchange
// left on it.
#pragma once

#include "link/protocol.h"

// The line's speed, and the time two frames take on it (10 bits a byte): a
// request and its reply, or the quiet that tells an answer is over.
constexpr long kLineBaud = 19200;
constexpr double kTwoFramesOnLine = 2 * kFrameBytes * 10.0 / kLineBaud;
constexpr int kLinkBufferBytes = 1024;
constexpr int kStatusBytes = 73; // 72 characters and the end of the text

// The line: the port in use, the frames in both directions, what the last
// exchange left and the loops' stop request. The members' initialisers are
// the start values.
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

// The sensor's rest between the steps of a sequence (the connection, Get,
// Send), seconds. A setting rather than state: the start values leave it as
// it is, so that a test can shorten it before the program starts.
constexpr double kSensorStepPause = 0.1;
extern double g_stepPause;

// The names of the sensor's documentation for the line's members.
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

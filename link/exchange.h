// Exchanges with the sensor: one path for every request, one request on the
// line at a time, and every reply handed to the exchange that asked for it.
//
// Operator actions run nested inside the waits (the wait processes events),
// so a second exchange can start while one waits. It first lets the reply of
// the request on the line arrive (or its time-out pass) and keeps that reply
// for its owner; then it sends its own. When the outer exchange resumes it
// finds its reply waiting. A block read (data blocks, firmware text) holds
// back every control event except the mouse-down ones (Stop and its kind) and
// the close, and runs them when the block read has ended; a close or a port
// change closes the port, which ends the read at once, and the events held
// before it are dropped.
//
// A reply counts only when it is the sensor's answer: it begins with the
// reply sync word and, where the answer's content depends on the request,
// with the request's command word after it. Bytes ahead of that start are
// skipped; 36 bytes without it are one failed frame, which ends the wait of
// the line check and of a raw-frame request (a loop keeps its pace) and is
// passed over by every other exchange.
#pragma once

#include "link/protocol.h"

// One request and the reply it is waiting for. Lives in the caller's frame;
// leaving the frame takes it off the line, so a late reply is dropped.
struct Exchange {
    Exchange() = default;
    ~Exchange();
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    unsigned short command = 0; // command word of the request
    bool clearsLine = false;    // the line check sent to clear what is owed
    int state = 0;              // kExchangeIdle, kExchangePending, ...
    double sentAt = 0;          // Timer() when the request went out
    unsigned sentAs = 0;        // count of requests sent up to this one
    bool failedFrame = false;   // the kept reply is 36 bytes that started no answer
    // After the reply was taken: it is the sensor's answer and still tells
    // the truth. A failed frame is not; nor are live values whose request
    // went out before another request (a nested Teach, Reset, calibration),
    // which may have changed what the sensor measures against.
    bool usable = false;
    char reply[kFrameBytes] = {};
};

enum ExchangeState {
    kExchangeIdle = 0,     // nothing sent, or its outcome taken
    kExchangePending = 1,  // on the line, waiting for its reply
    kExchangeAnswered = 2, // the reply is kept in `reply`
    kExchangeNoReply = 3,  // its time-out passed
    kExchangeLineLeft = 4  // the port was closed, changed or lost: nothing will come
};

// Where a wait gives up: some exchanges wait "strictly more than TIMEOUT",
// others end as soon as TIMEOUT has passed; each caller keeps its own.
enum ReplyBoundary { kAfterTimeout, kAtTimeout };

// Sends a 36-byte request on `port` (com by default): waits out the request
// on the line, after a time-out (or a refused block) clears the line of what
// is owed to earlier requests (see clearing below), flushes both queues,
// clears rx_flag, builds the request from the command, sub-code and payload
// (copied first, since the waits may change pp) and writes it. With `ex` the
// request awaits a reply; without, none is awaited (bank writes). Returns the
// count written, also kept in nBytesW. When the line was left during those
// waits (a close, a port change, a lost port) nothing is written, `ex` ends as
// kExchangeLineLeft and the result is kComPortNotOpen.
int SendRequest(Exchange* ex, unsigned short command, unsigned short subCode,
                const unsigned short* payload, int port = -1);

// Waits for the reply of `ex`, processing events: 1 when it came (rx_flag 1;
// when usable, decoded into pp and graph_flag set, else graph_flag 0 and pp
// untouched), 0 when the time-out passed first or
// the line was closed. Sets no status text. After a time-out the request
// stays on the line until the exchange ends, so a loop can still take a late
// reply.
int WaitReply(Exchange* ex, ReplyBoundary boundary);

// For loops that poll: 1 when the reply of `ex` has come, decoded as by
// WaitReply; 0 while it is outstanding or when there is none.
int TakeReply(Exchange* ex);

// Takes `ex` off the line: a reply that still comes is dropped.
void EndExchange(Exchange* ex);

// The port was closed (port change, window close) or lost: nothing that was
// sent will be answered, so every wait ends at once.
void AbandonLine();

// `notice` runs whenever a request finds no open port to go out on (nothing
// is written then); nullptr: nothing runs.
void SetPortGoneNotice(void (*notice)());

// A sequence of requests (Get's two banks, the connection steps) notes the
// line when it begins and runs its next step only while LineStillInUse says
// the line was not left since: the rest of a sequence never goes to a port
// that was closed, nor to the port that replaced it.
unsigned LineInUse();
bool LineStillInUse(unsigned line);
// The port just opened for the sensor: its loss leaves the line.
void UseOpenedPort(int port);

// The receive callback's half: takes the bytes that came in and hands the
// answer of the request on the line to its exchange, keeping what may still
// belong to it. Returns how many more bytes it needs before it can decide,
// or 0 when nothing is awaited any more (what came is dropped).
int DeliverReplyBytes(const char* bytes, int count);
// Forgets the bytes kept for a reply; with every flush of the input queue.
void DropReceivedBytes();

// Clears the line of `port` (com by default): both queues flushed and the
// bytes kept for a reply forgotten. The loops clear it when they end.
void ClearLine(int port = -1);

// ---- receive path -----------------------------------------------------------
// The port layer's callback: reads what is waiting and hands it to
// DeliverReplyBytes, waking again when the rest of a frame can be there.
void RX_Receive_Function(int port, int events, void* callbackData);
// Installs RX_Receive_Function with the link's arguments, or removes it.
void InstallReceiveCallback();
void RemoveReceiveCallback();
// Waits for the reply of `ex`; 0 after strictly more than TIMEOUT, with
// "Timeout-RS-232..." in szStatus, or at once without a text when the line
// was left.
int WaitRxFull(Exchange* ex);

// ---- block reads ------------------------------------------------------------
// The firmware text and the data blocks come as raw bytes with no frame,
// counted in the input queue. BeginBlockRead waits out the request on the
// line, holds control events and removes the receive callback (it would take
// the bytes as frames); EndBlockRead installs it again and runs the held
// events. They nest.
void BeginBlockRead();
void EndBlockRead();
// Writes the request already built in szWriteBuf (36 bytes) on com.
int SendBlockRequest();
// Once a block's count is met the line must stay quiet this long: a byte
// more means bytes that are not the block's (noise ahead of it) pushed its
// end out. The video loop reads four blocks a pass and cannot afford a sleep
// for each (a millisecond's sleep costs it more than 1 % of the line), so a
// block only looks once more at what the system holds already; the range of
// its words is the other check (data_blocks.cpp).
constexpr double kBlockQuietTime = 0;
// Waits until `bytes` bytes are waiting or strictly more than TIMEOUT passed
// (then `timeoutText` goes into szStatus), and reads the bytes counted at the
// last check, at most what szReadBuf holds. Once the count is met the line
// must stay quiet for `quietTime`: a byte more means the count was met
// with bytes that are not the block's, and the whole is read (so the count
// read is above `bytes`). Sleeps between arrivals, presses and the time-out;
// ends at once when the port is or gets closed. Returns the count that was
// waiting; *got is the count read.
int WaitBlock(int bytes, const char* timeoutText, int* got,
              double quietTime = kBlockQuietTime);
// The caller refused the block it read (its bytes were not the sensor's):
// what is left of it may still come, so the next request first clears the
// line as after a time-out.
void RefuseBlock();

// Start values: nothing on the line, nothing received, no block read.
void ResetExchanges();

// 1 while a request awaits its reply or a block read runs; the watch for a
// lost port waits until neither does before it reconnects.
int ExchangeInProgress();

// Exchanges with the sensor: the one path every request takes, the receive
// path that hands each reply to its asker, the reply waits and the block-read
// bracket. See exchange.h for the rules.
#include "link/exchange.h"
#include "link/frames.h"
#include "link/line.h"
#include "link/record.h"
#include "link/reply_framer.h"
#include "link/sensor_identity.h"
#include "link/status_line.h"
#include "platform/serial.h"
#include "platform/ui.h"

#include <cstring>

namespace {

constexpr int kCommandOffset = 2;
constexpr unsigned short kFirstNarrowFirmware = 300;

static_assert(kFramerFrameBytes == kFrameBytes, "the framer takes whole frames");

struct ExchangeBookkeeping {
    Exchange* onLine = nullptr;      // the request awaiting its reply, if any
    unsigned lineGeneration = 0;     // counts AbandonLine calls
    unsigned requestsSent = 0;       // counts the requests sent by SendRequest
    int blockReads = 0;              // nesting depth of block reads
    ReplyFramer received;            // bytes in from the line, not yet decided on
    bool answerMayBeLate = false;    // a request went unanswered; its answer may still come
    unsigned long bytesReceived = 0; // bytes the receive path has taken in
    int notifyCount = kFrameBytes;   // bytes that wake the receive callback
    int openedPort = 0;              // the port opened for the sensor, 0 once left
    unsigned blockRequestLine = 0;   // the line the last block request went to
    bool blockRequestWritten = true; // it was written (the line was not left first)
    void (*portGone)() = nullptr;    // told when a request finds no open port
} g_exchanges;

// A request found no open port: nothing went out. Whoever knows why (a lost
// port) says so.
void noteIfPortGone()
{
    if (nBytesW == kComPortNotOpen && g_exchanges.portGone)
        g_exchanges.portGone();
}

// Where the answer's content is defined by the request (the banks, the raw
// frame, the hardware description, calibration), the answer repeats the
// request's command word after the sync word; the others answer with any
// frame, so the sync word alone marks them.
bool answerNamesItsRequest(unsigned short command)
{
    switch (command) {
    case CMD_READ_RAM:
    case CMD_READ_EEPROM:
    case CMD_RAW_FRAME:
    case CMD_HARDWARE:
    case CMD_CALIBRATION: return true;
    default: return false;
    }
}

// The bytes the answer of `ex` begins with; returns their count. The line
// check that clears the line is told from everything owed before it by its
// command word, which the sensor sends back with its own request.
int answerStart(const Exchange& ex, unsigned char start[kFramerMaxStartBytes])
{
    start[0] = (unsigned char)(kReplySync >> 8);
    start[1] = (unsigned char)(kReplySync & 0xFF);
    if (!ex.clearsLine && !answerNamesItsRequest(ex.command))
        return 2;
    start[2] = (unsigned char)(ex.command >> 8);
    start[3] = (unsigned char)(ex.command & 0xFF);
    return 4;
}

// A failed frame is an outcome for the line check (which reports it) and for
// a raw-frame request (a loop goes on at its pace); other exchanges, and the
// line check that clears the line, wait on for their answer within their
// time-out.
bool failedFrameEndsWait(const Exchange& ex)
{
    return !ex.clearsLine && (ex.command == CMD_ECHO || ex.command == CMD_RAW_FRAME);
}

// The port opened for the sensor has gone away under the link (a pulled
// adapter): that leaves the line as a close does. True when it has.
bool noticeLostPort()
{
    if (g_exchanges.openedPort == 0 || ComIsOpen(g_exchanges.openedPort))
        return false;
    AbandonLine();
    return true;
}

// When a wait that began at `since` must look at its clock again: just
// past its time-out. Replies and presses wake it before that.
double giveUpAt(double since)
{
    return since + TIMEOUT + 0.0005;
}

bool timedOut(double since, ReplyBoundary boundary)
{
    const double elapsed = Timer() - since;
    return boundary == kAtTimeout ? elapsed >= TIMEOUT : elapsed > TIMEOUT;
}

// A raw frame answers only a raw-frame request. Older firmware sends every
// reply in the raw-frame layout with its own command word, so the test can
// only be made from 300 on; before that, order alone keeps replies apart.
bool plainlyAnswersAnother(const Exchange& ex, const char* reply)
{
    return softversion >= kFirstNarrowFirmware && ex.command != CMD_RAW_FRAME &&
           WordAt(reply + kCommandOffset) == CMD_RAW_FRAME;
}

// Lets the request on the line get its reply, or its time-out pass, so that
// a new request does not take that reply. The reply stays with its owner.
void waitOutLine()
{
    while (g_exchanges.onLine != nullptr) {
        if (noticeLostPort())
            break;
        if (timedOut(g_exchanges.onLine->sentAt, kAfterTimeout)) {
            g_exchanges.onLine->state = kExchangeNoReply;
            g_exchanges.onLine = nullptr;
            g_exchanges.answerMayBeLate = true;
            break;
        }
        ProcessSystemEventsUntil(giveUpAt(g_exchanges.onLine->sentAt));
    }
}

// Waits until the line has been quiet for two frame times, at most TIMEOUT;
// ends at once when the port is gone.
void waitForQuietLine(int port)
{
    const double giveUp = Timer() + TIMEOUT;
    unsigned long seen = 0;
    double quietSince = -1;
    for (;;) {
        const int queued = GetInQLen(port);
        if (queued < 0)
            return; // the port is gone
        const unsigned long arrived = g_exchanges.bytesReceived + (unsigned long)queued;
        if (quietSince < 0 || arrived != seen) {
            seen = arrived;
            quietSince = Timer();
        }
        const double quietAt = quietSince + kTwoFramesOnLine;
        if (Timer() >= quietAt || Timer() >= giveUp)
            return;
        ProcessSystemEventsUntil(quietAt < giveUp ? quietAt : giveUp);
    }
}

// Writes the request: both queues flushed, rx_flag cleared, the request
// built and written; with `ex` it goes on the line awaiting its reply.
void writeRequest(Exchange* ex, unsigned short command, unsigned short subCode,
                  const unsigned short* words, int port)
{
    ClearLine(port);
    rx_flag = 0;
    FillTxBuf(command, subCode, words);
    ++g_exchanges.requestsSent;
    if (ex) {
        ex->command = command;
        ex->state = kExchangePending;
        ex->sentAt = Timer();
        ex->sentAs = g_exchanges.requestsSent;
        ex->failedFrame = false;
        ex->usable = false;
        g_exchanges.onLine = ex;
    }
    nBytesW = ComWrt(port, szWriteBuf, kFrameBytes);
    if (nBytesW == kComPortNotOpen && ex) {
        // Nothing went out: no answer is awaited, and nothing times out.
        ex->state = kExchangeLineLeft;
        g_exchanges.onLine = nullptr;
    }
    noteIfPortGone();
}

// While a block read runs the receive callback is removed, so a wait for a
// frame reads the waiting bytes itself and hands them to the receive path.
void pullWaitingBytes(int port)
{
    if (g_exchanges.blockReads == 0)
        return;
    const int waiting = GetInQLen(port);
    if (waiting <= 0)
        return;
    char bytes[kLinkBufferBytes];
    const int n = ComRd(port, bytes, waiting < kLinkBufferBytes ? waiting : kLinkBufferBytes);
    DeliverReplyBytes(bytes, n > 0 ? n : 0);
}

// After a time-out the answer may still come, however late. The sensor
// answers in order, so a line check sent now is answered after everything
// still owed; what arrives ahead of its answer (the sync word and its
// command word 5) is dropped. When the line check gets no answer within
// TIMEOUT either, the line must stay quiet for two frame times (at most
// TIMEOUT) before the next request goes. A clean line costs nothing here.
void clearOwedAnswers(int port)
{
    if (!g_exchanges.answerMayBeLate)
        return;
    g_exchanges.answerMayBeLate = false;
    const unsigned generation = g_exchanges.lineGeneration;
    const unsigned short noPayload[kBankWords] = {};
    Exchange check;
    check.clearsLine = true;
    writeRequest(&check, CMD_ECHO, 0, noPayload, port);
    for (;;) {
        pullWaitingBytes(port);
        if (check.state != kExchangePending || generation != g_exchanges.lineGeneration ||
            noticeLostPort())
            break;
        if (timedOut(check.sentAt, kAfterTimeout)) {
            EndExchange(&check);
            waitForQuietLine(port);
            break;
        }
        ProcessSystemEventsUntil(giveUpAt(check.sentAt));
    }
    // An answer that nested exchanges left behind does not make them owe.
    EndExchange(&check);
}

// Decodes the kept reply of `ex` as the receive callback once did; a reply
// that is not usable is put in szReadBuf but not decoded.
void takeKeptReply(Exchange* ex)
{
    const bool stale = ex->command == CMD_RAW_FRAME && ex->sentAs != g_exchanges.requestsSent;
    ex->usable = !ex->failedFrame && !stale;
    std::memcpy(szReadBuf, ex->reply, kFrameBytes);
    graph_flag = ex->usable ? GetRxBuf() : 0;
    rx_flag = 1;
    ex->state = kExchangeIdle;
}

} // namespace

int SendRequest(Exchange* ex, unsigned short command, unsigned short subCode,
                const unsigned short* payload, int port)
{
    if (port < 0)
        port = com;
    unsigned short words[kBankWords];
    std::memcpy(words, payload, sizeof words);
    if (ex)
        EndExchange(ex); // an earlier use of the same exchange is over
    noticeLostPort();
    const unsigned line = g_exchanges.lineGeneration;
    waitOutLine();
    clearOwedAnswers(port);
    if (line != g_exchanges.lineGeneration) {
        // The port was closed, changed or lost meanwhile: the request is not
        // the new line's business, and the old one answers nothing.
        if (ex)
            ex->state = kExchangeLineLeft;
        nBytesW = kComPortNotOpen;
        return nBytesW;
    }
    writeRequest(ex, command, subCode, words, port);
    return nBytesW;
}

int TakeReply(Exchange* ex)
{
    if (ex->state != kExchangeAnswered)
        return 0;
    takeKeptReply(ex);
    return 1;
}

int WaitReply(Exchange* ex, ReplyBoundary boundary)
{
    const unsigned generation = g_exchanges.lineGeneration;
    for (;;) {
        if (TakeReply(ex))
            return 1;
        if (ex->state == kExchangePending &&
            (generation != g_exchanges.lineGeneration || noticeLostPort()))
            ex->state = kExchangeLineLeft;
        if (ex->state != kExchangePending)
            return 0;
        if (timedOut(ex->sentAt, boundary)) {
            g_exchanges.answerMayBeLate = true;
            return 0;
        }
        ProcessSystemEventsUntil(giveUpAt(ex->sentAt));
    }
}

Exchange::~Exchange()
{
    EndExchange(this);
}

void EndExchange(Exchange* ex)
{
    if (g_exchanges.onLine == ex)
        g_exchanges.onLine = nullptr;
    ex->state = kExchangeIdle;
}

void SetPortGoneNotice(void (*notice)())
{
    g_exchanges.portGone = notice;
}

void AbandonLine()
{
    if (g_exchanges.onLine) {
        g_exchanges.onLine->state = kExchangeLineLeft;
        g_exchanges.onLine = nullptr;
    }
    DropReceivedBytes();
    g_exchanges.answerMayBeLate = false; // the next line is a new one
    g_exchanges.openedPort = 0;
    ++g_exchanges.lineGeneration;
}

unsigned LineInUse()
{
    noticeLostPort();
    return g_exchanges.lineGeneration;
}

bool LineStillInUse(unsigned line)
{
    noticeLostPort();
    return line == g_exchanges.lineGeneration;
}

void UseOpenedPort(int port)
{
    g_exchanges.openedPort = port;
    g_exchanges.answerMayBeLate = false; // a time-out on the port that was gone owes nothing here
}

int DeliverReplyBytes(const char* bytes, int count)
{
    g_exchanges.bytesReceived += (unsigned long)(count > 0 ? count : 0);
    g_exchanges.received.append(bytes, count);
    for (;;) {
        Exchange* ex = g_exchanges.onLine;
        if (!ex)
            break; // nobody asked for it: dropped
        unsigned char start[kFramerMaxStartBytes];
        const int startBytes = answerStart(*ex, start);
        char frame[kFrameBytes];
        const ReplyFramer::Outcome outcome = g_exchanges.received.take(start, startBytes, frame);
        if (outcome == ReplyFramer::kNeedMore)
            return g_exchanges.received.missing();
        if (outcome == ReplyFramer::kAnswer && plainlyAnswersAnother(*ex, frame))
            continue;
        if (outcome == ReplyFramer::kFailedFrame && !failedFrameEndsWait(*ex))
            continue;
        std::memcpy(ex->reply, frame, kFrameBytes);
        ex->failedFrame = outcome == ReplyFramer::kFailedFrame;
        ex->state = kExchangeAnswered;
        g_exchanges.onLine = nullptr;
        break;
    }
    DropReceivedBytes(); // the rest belongs to no answer
    return 0;
}

void DropReceivedBytes()
{
    g_exchanges.received.clear();
}

void ClearLine(int port)
{
    if (port < 0)
        port = com;
    FlushInQ(port);
    DropReceivedBytes();
    FlushOutQ(port);
}

// ---- receive path -----------------------------------------------------------
// Every reply enters through RX_Receive_Function, which the port layer calls
// during event processing, and goes to the exchange that is waiting for it.

namespace {

void installWithNotifyCount(int count)
{
    g_exchanges.notifyCount = count;
    InstallComCallback(com, eventMask, count, syncChar, RX_Receive_Function, nullptr);
}

} // namespace

// Receive callback: reads what is waiting and hands it to the exchange on
// the line. Bytes that may still turn out to be (the start of) its answer
// are kept, and the callback wakes again when the rest of a frame can be
// there; everything else is dropped.
void RX_Receive_Function(int, int events, void*)
{
    if (!(events & kComBytesReceived))
        return;
    int waiting = GetInQLen(com);
    if (waiting > kLinkBufferBytes)
        waiting = kLinkBufferBytes;
    // Fewer bytes than announced: the port went away between the
    // notification and the read.
    const int n = waiting > 0 ? ComRd(com, szReadBuf, waiting) : 0;
    const int missing = DeliverReplyBytes(szReadBuf, n > 0 ? n : 0);
    if (missing == 0) {
        FlushInQ(com);
        if (g_exchanges.notifyCount != kFrameBytes)
            installWithNotifyCount(kFrameBytes);
    } else if (missing != g_exchanges.notifyCount || GetInQLen(com) >= missing) {
        installWithNotifyCount(missing); // also looks at once at what is waiting
    }
}

void InstallReceiveCallback()
{
    DropReceivedBytes();
    installWithNotifyCount(kFrameBytes);
}

void RemoveReceiveCallback()
{
    InstallComCallback(com, 0, kFrameBytes, syncChar, nullptr, nullptr);
}

// The reply wait of the plain exchanges: 1 when the reply came, 0 after
// strictly more than TIMEOUT, with "Timeout-RS-232..." in szStatus.
int WaitRxFull(Exchange* ex)
{
    if (WaitReply(ex, kAfterTimeout))
        return 1;
    // A line that was left timed nothing out; the new line's texts stay.
    if (ex->state != kExchangeLineLeft)
        SetStatusText("Timeout-RS-232...");
    return 0;
}

// ---- block reads ------------------------------------------------------------

void BeginBlockRead()
{
    waitOutLine();
    if (g_exchanges.blockReads++ == 0) {
        HoldCtrlEvents(1);
        RemoveReceiveCallback();
    }
}

void EndBlockRead()
{
    if (g_exchanges.blockReads == 0 || --g_exchanges.blockReads > 0)
        return;
    InstallReceiveCallback();
    HoldCtrlEvents(0); // the held presses run now
}

int SendBlockRequest()
{
    noticeLostPort();
    const unsigned line = g_exchanges.lineGeneration;
    char request[kFrameBytes];
    std::memcpy(request, szWriteBuf, kFrameBytes); // clearing the line builds its own
    clearOwedAnswers(com);
    std::memcpy(szWriteBuf, request, kFrameBytes);
    g_exchanges.blockRequestLine = line;
    g_exchanges.blockRequestWritten = line == g_exchanges.lineGeneration;
    if (!g_exchanges.blockRequestWritten) {
        nBytesW = kComPortNotOpen; // the line was left while it was cleared
        return nBytesW;
    }
    ClearLine();
    rx_flag = 0;
    nBytesW = ComWrt(com, szWriteBuf, kFrameBytes);
    noteIfPortGone();
    return nBytesW;
}

namespace {

// Counts the bytes waiting after the quiet check, which takes in at least
// what the system holds already; -1 when the port went.
int countAfterQuiet(int port, double quietTime)
{
    const double quietUntil = Timer() + quietTime;
    ProcessPendingEvents();
    while (Timer() < quietUntil)
        ProcessSystemEventsUntil(quietUntil);
    return GetInQLen(port);
}

} // namespace

int WaitBlock(int bytes, const char* timeoutText, int* got, double quietTime)
{
    const unsigned generation = g_exchanges.lineGeneration;
    const bool sent =
        g_exchanges.blockRequestWritten && g_exchanges.blockRequestLine == generation;
    int waiting = 0;
    const double start = Timer();
    for (;;) {
        if (!sent)
            break; // the request never went: nothing will come
        const bool due = timedOut(start, kAfterTimeout);
        if (due)
            ProcessSystemEventsUntil(Timer()); // bytes the line holds at the time-out still count
        waiting = GetInQLen(com);
        if (waiting >= bytes && !due)
            waiting = countAfterQuiet(com, quietTime);
        if (generation != g_exchanges.lineGeneration || (waiting < 0 && noticeLostPort())) {
            waiting = 0;
            break; // the port was closed, changed or lost under the wait
        }
        if (waiting < 0) {
            waiting = 0; // the port is closed: nothing will come, and waiting changes nothing
            SetStatusText(timeoutText);
            break;
        }
        if (due) {
            SetStatusText(timeoutText);
            g_exchanges.answerMayBeLate = true;
            break;
        }
        if (waiting > bytes)
            g_exchanges.answerMayBeLate = true; // more of what pushed the count over may come
        if (waiting >= bytes)
            break;
        // Sleeps until bytes arrive, a press comes or the time-out is due.
        ProcessSystemEventsUntil(giveUpAt(start));
    }
    // Whatever was counted is taken off the line, but never more than the
    // receive buffer holds.
    const int toRead = waiting < kLinkBufferBytes ? waiting : kLinkBufferBytes;
    *got = toRead > 0 ? ComRd(com, szReadBuf, toRead) : 0;
    return waiting;
}

void RefuseBlock()
{
    g_exchanges.answerMayBeLate = true;
}

void ResetExchanges()
{
    g_exchanges = ExchangeBookkeeping{};
}

int ExchangeInProgress()
{
    return g_exchanges.onLine != nullptr || g_exchanges.blockReads > 0 ? 1 : 0;
}

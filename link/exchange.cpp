// Exchanges with the sensor: the one path every request takes, the reply
// waits and the block-read bracket. See exchange.h for the rules.
#include "link/exchange.h"
#include "platform/serial.h"
#include "platform/ui.h"

#include <cstring>

namespace {

constexpr int kCommandOffset = 2;
constexpr unsigned short kFirstNarrowFirmware = 300;

Exchange* g_onLine = nullptr; // the request awaiting its reply, if any
unsigned g_lineGeneration = 0; // counts AbandonLine calls
int g_blockReads = 0;          // nesting depth of block reads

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
    while (g_onLine != nullptr) {
        if (timedOut(g_onLine->sentAt, kAfterTimeout)) {
            g_onLine->state = kExchangeNoReply;
            g_onLine = nullptr;
            break;
        }
        ProcessSystemEventsUntil(giveUpAt(g_onLine->sentAt));
    }
}

// Decodes the kept reply of `ex` as the receive callback once did.
void takeKeptReply(Exchange* ex)
{
    std::memcpy(szReadBuf, ex->reply, kFrameBytes);
    graph_flag = GetRxBuf();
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
    waitOutLine();

    FlushInQ(port);
    FlushOutQ(port);
    rx_flag = 0;
    FillTxBuf(command, subCode, words);
    if (ex) {
        ex->command = command;
        ex->state = kExchangePending;
        ex->sentAt = Timer();
        g_onLine = ex;
    }
    nBytesW = ComWrt(port, szWriteBuf, kFrameBytes);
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
    const unsigned generation = g_lineGeneration;
    for (;;) {
        if (TakeReply(ex))
            return 1;
        if (ex->state != kExchangePending || generation != g_lineGeneration ||
            timedOut(ex->sentAt, boundary))
            return 0;
        ProcessSystemEventsUntil(giveUpAt(ex->sentAt));
    }
}

Exchange::~Exchange()
{
    EndExchange(this);
}

void EndExchange(Exchange* ex)
{
    if (g_onLine == ex)
        g_onLine = nullptr;
    ex->state = kExchangeIdle;
}

void AbandonLine()
{
    if (g_onLine) {
        g_onLine->state = kExchangeNoReply;
        g_onLine = nullptr;
    }
    ++g_lineGeneration;
}

void DeliverReply()
{
    Exchange* ex = g_onLine;
    if (!ex || plainlyAnswersAnother(*ex, szReadBuf))
        return; // nobody asked for it: dropped
    std::memcpy(ex->reply, szReadBuf, kFrameBytes);
    ex->state = kExchangeAnswered;
    g_onLine = nullptr;
}

// ---- block reads ------------------------------------------------------------

void BeginBlockRead()
{
    waitOutLine();
    if (g_blockReads++ == 0) {
        HoldCtrlEvents(1);
        RemoveReceiveCallback();
    }
}

void EndBlockRead()
{
    if (g_blockReads == 0 || --g_blockReads > 0)
        return;
    InstallReceiveCallback();
    HoldCtrlEvents(0); // the held presses run now
}

int SendBlockRequest()
{
    FlushOutQ(com);
    FlushInQ(com);
    rx_flag = 0;
    nBytesW = ComWrt(com, szWriteBuf, kFrameBytes);
    return nBytesW;
}

int WaitBlock(int bytes, const char* timeoutText, int* got)
{
    const unsigned generation = g_lineGeneration;
    int waiting = 0;
    const double start = Timer();
    for (;;) {
        // The block's bytes are counted, not announced: look every millisecond.
        ProcessSystemEvents();
        waiting = GetInQLen(com);
        if (waiting < 0)
            waiting = 0; // the port is gone: nothing waits
        if (generation != g_lineGeneration)
            break; // the port was closed under the wait
        if (timedOut(start, kAfterTimeout)) {
            SetStatusText(timeoutText);
            break;
        }
        if (waiting >= bytes)
            break;
    }
    // Whatever was counted is taken off the line, but never more than the
    // receive buffer holds.
    const int toRead = waiting < kLinkBufferBytes ? waiting : kLinkBufferBytes;
    *got = toRead > 0 ? ComRd(com, szReadBuf, toRead) : 0;
    return waiting;
}

int ExchangeInProgress()
{
    return g_onLine != nullptr || g_blockReads > 0 ? 1 : 0;
}

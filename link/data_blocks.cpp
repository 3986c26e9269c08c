// Data blocks: 64 words of a 256-word array kept in the sensor, either the
// CCD video signal or the threshold curve stored in its EEPROM.
//
// Request (36 bytes, built here, words high byte first):
//   0-1 sync word parameter[0] | 2-3 command 9 | 4-5 offset 0/64/128/192 |
//   6-7 source (0 video, else stored curve) | 8-35 zero
// Reply: exactly 128 bytes, no header: 64 words for positions offset..offset+63.
//
// The reply has no frame around it, so it is read as a block read (see
// exchange.h): the input queue is polled with the receive callback removed.
#include "link/data_blocks.h"
#include "link/data_block.h"
#include "link/exchange.h"
#include "link/frames.h"
#include "link/line.h"
#include "link/record.h"
#include "link/sensor_identity.h"
#include "link/status_line.h"
#include "link/video_arrays.h"
#include "platform/serial.h"

#include <algorithm>

namespace {

constexpr int kBlockWords = kDataBlockWords;
constexpr int kBlockBytes = kDataBlockBytes;
constexpr int kBlocks = kVideoPoints / kBlockWords;

static_assert(kBlocks * kBlockWords == kVideoPoints, "four blocks fill an array");
static_assert(kBlockBytes <= kLinkBufferBytes, "a block fits the receive buffer");

const char* waitingText(int offset)
{
    switch (offset) {
    case 0: return "Waiting for Data[64] Block 0 ...";
    case 64: return "Waiting for Data[64] Block 1 ...";
    case 128: return "Waiting for Data[64] Block 2 ...";
    case 192: return "Waiting for Data[64] Block 3 ...";
    default: return "Waiting for Data[64] Block x ...";
    }
}

// The highest word a block of `source` can hold: a video word is at most the
// full scale; a stored curve is the video signal times a level of up to
// 1000 percent (the threshold slider's top), so it may reach ten times that.
unsigned short highestWord(int source)
{
    constexpr unsigned kHighestLevelPercent = 1000;
    if (source == 0)
        return ADCMAX;
    return (unsigned short)(unsigned(ADCMAX) * kHighestLevelPercent / 100);
}

} // namespace

// Fetches one block into adcbuf (source 0) or thdArrayEE (any other source).
// 1 when exactly 128 bytes came and the line then stayed quiet, every word
// within what the sensor can send; otherwise nothing is stored and the result is 0.
int ReadData64(int offset, int source)
{
    BeginBlockRead();
    parameter[kRecCommand] = CMD_DATA_BLOCK;
    unsigned short payload[kBankWords] = {};
    payload[0] = (unsigned short)source;
    FillTxBuf(CMD_DATA_BLOCK, (unsigned short)offset, payload);
    PutWord(szWriteBuf, parameter[kRecSync]); // this request takes its sync word from the record
    SendBlockRequest();
    ShowStatusText(waitingText(offset));

    int got = 0;
    WaitBlock(kBlockBytes, "Timeout-RS-232 while reading 64 data-words!", &got);

    int result = 0;
    // Only a whole block in range is stored; the offsets in use are the four
    // block starts, and any other would write past the end of the array. A
    // block whose words the sensor cannot send was met with bytes not its own:
    // it fails as a short one does and leaves its quarter as it was.
    unsigned short words[kBlockWords];
    if (got == kBlockBytes)
        DecodeDataBlock(szReadBuf, words);
    if (got == kBlockBytes && !DataBlockInRange(words, highestWord(source))) {
        RefuseBlock();
    } else if (got == kBlockBytes && offset >= 0 && offset + kBlockWords <= kVideoPoints) {
        SetStatusText("Data[64] block received!");
        unsigned short* array = source == 0 ? adcbuf : thdArrayEE;
        std::copy(words, words + kBlockWords, array + offset);
        result = 1;
    }
    ShowStatusText();
    EndBlockRead();
    return result;
}

// Reads a whole array, block by block, stopping at the first block that
// fails; the blocks after it keep their earlier words. 1 when all four came.
int ReadDataArray(int source)
{
    BeginBlockRead();
    ClearLine();
    int ok = 1;
    for (int block = 0; block < kBlocks && ok == 1; ++block)
        ok = ReadData64(block * kBlockWords, source);
    EndBlockRead();
    return ok;
}

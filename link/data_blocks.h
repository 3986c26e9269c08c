// Data blocks: the video signal or the stored threshold curve, read in four
// blocks of 64 words into the video arrays.
#pragma once

int ReadData64(int offset, int source);
// A whole array (source as for ReadData64): removes the receive callback,
// reads blocks 0..3 until one fails, installs the callback again. 1 when all
// four blocks came.
int ReadDataArray(int source);

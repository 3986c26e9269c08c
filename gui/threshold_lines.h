// The threshold lines drawn under the video signal: the static line at a
// percentage of the converter's full scale, and the dynamic preview, a
// percentage of the last video scan. Which one applies is the threshold mode
// of page PARA2.
#pragma once

// The threshold mode the page shows: 0 static line, any other value the
// curve stored in the sensor.
int ThresholdMode();

// value x percent / 100, truncated, computed wide and capped at the largest
// 16-bit word, so that a high percentage of a high video word never wraps.
unsigned short ScaledWord(unsigned value, unsigned percent);

// Every point of thdArray becomes ADCMAX x percent / 100.
void FillStaticThreshold(unsigned percent);
// thdArrayDYN[i] becomes adcbuf[i] x percent / 100.
void FillThresholdPreview(unsigned percent);

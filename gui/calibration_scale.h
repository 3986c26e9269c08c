// The scale of the stored slope: stored slope = slope x scale. One scale per
// sensor type, used alike by the pages, the sends, the file and the
// millimetre displays, so that reading and sending unchanged values leaves a
// sensor's stored slope as it was.
#pragma once

// The largest stored values the record keeps; the record display repairs
// larger ones.
constexpr unsigned int kMaxStoredSlope = 65534;
constexpr unsigned int kMaxStoredOffset = 60000; // offset + 30000

// 512 for sensor type 104 (whose slope the pages show against 512), else 1024.
double SlopeScale();
// Pixels times the slope, in millimetres.
double PixelsToMillimetres(unsigned int pixels);

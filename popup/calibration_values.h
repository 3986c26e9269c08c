// The stored form of a fitted calibration line, and whether the sensor can
// carry it. The take-values request carries the stored slope and the
// stored offset as one 16-bit word each, and the record keeps them only in
// the ranges that the page's fields and the record display leave intact.
#pragma once

#include "gui/calibration_scale.h"

// A slope of 0 would map every object to the offset.
constexpr unsigned int kMinStoredSlope = 1;
constexpr unsigned int kMinStoredOffset = 0;

enum FitVerdict {
    kFitCarried = 0,     // both stored values fit
    kFitEqualPixels,     // both objects measured the same value: no line
    kFitNotFinite,       // the slope or the offset is not a finite number
    kFitSlopeOutOfRange, // stored slope outside kMinStoredSlope..kMaxStoredSlope
    kFitOffsetOutOfRange // stored offset outside kMinStoredOffset..kMaxStoredOffset
};

// Stored slope = slope x slopeScale, stored offset = offset + YOFFSET, each
// truncated toward zero. They go to *storedSlope and *storedOffset only when
// the verdict is kFitCarried. pixel0 and pixel1 are the two measured values
// the line was fitted through.
FitVerdict StoredFormOfFit(double pixel0, double pixel1, double slope, double offset,
                           double slopeScale, unsigned int* storedSlope,
                           unsigned int* storedOffset);

// The status text that tells the operator why a fit is refused; "" for a
// fit that is carried.
const char* FitVerdictText(FitVerdict verdict);

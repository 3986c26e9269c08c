/*
 * Turns a fitted line into the two whole numbers the sensor takes, or into the reason for refusing
 * it. The checks run from the points through finiteness to the two ranges, and the first that
 * fails gives the verdict, which FitVerdictText turns into status text.
 */
#include "popup/calibration_values.h"
#include "link/record.h"

#include <cmath>

namespace {

// Truncates toward zero and checks the range before any conversion, so that
// no out-of-range double is ever cast to an integer.
bool storedInRange(double value, unsigned int low, unsigned int high, unsigned int* stored)
{
    // Truncating first decides the edges: -0.7 becomes zero and passes a low bound of 0, while 0.9
    // fails a low bound of 1.
    const double t = std::trunc(value);
    // The negated test also refuses not-a-number, for which both comparisons are false.
    if (!(t >= double(low) && t <= double(high)))
        return false;
    *stored = (unsigned int)t;
    return true;
}

} // namespace

FitVerdict StoredFormOfFit(double pixel0, double pixel1, double slope, double offset,
                           double slopeScale, unsigned int* storedSlope, unsigned int* storedOffset)
{
    if (pixel0 == pixel1)
        return kFitEqualPixels;
    if (!std::isfinite(slope) || !std::isfinite(offset))
        return kFitNotFinite;
    // Locals hold the results, so a good slope with a refused offset leaves the caller's outputs
    // untouched.
    unsigned int s = 0;
    unsigned int o = 0;
    if (!storedInRange(slope * slopeScale, kMinStoredSlope, kMaxStoredSlope, &s))
        return kFitSlopeOutOfRange;
    if (!storedInRange(double(YOFFSET) + offset, kMinStoredOffset, kMaxStoredOffset, &o))
        return kFitOffsetOutOfRange;
    *storedSlope = s;
    *storedOffset = o;
    return kFitCarried;
}

const char* FitVerdictText(FitVerdict verdict)
{
    switch (verdict) {
    case kFitCarried: return "";
    case kFitEqualPixels: return "Fit refused: both objects have the same measured value!";
    case kFitNotFinite: return "Fit refused: slope or offset is not a finite number!";
    case kFitSlopeOutOfRange: return "Fit refused: slope out of the sensor's range!";
    case kFitOffsetOutOfRange: return "Fit refused: offset out of the sensor's range!";
    }
    return "";
}

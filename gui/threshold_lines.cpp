// The static threshold line and the dynamic threshold preview.
#include "gui/threshold_lines.h"
#include "gui/panels.h"
#include "link/sensor_identity.h"
#include "link/video_arrays.h"
#include "platform/ui.h"

namespace {

constexpr unsigned long long kLargestWord = 0xFFFF;

} // namespace

// Reads the control on every call and keeps no copy, so a changed mode counts from the next call.
int ThresholdMode()
{
    unsigned short mode = 0;
    GetCtrlVal(pPara2, PARA2_DROPVTHDMODE, &mode);
    return mode;
}

unsigned short ScaledWord(unsigned value, unsigned percent)
{
    // Multiplies first, since 30 / 100 alone would truncate to 0; 65535 at 200 percent gives
    // 131070, which is capped to 65535.
    const unsigned long long scaled = (unsigned long long)value * percent / 100u;
    return (unsigned short)(scaled > kLargestWord ? kLargestWord : scaled);
}

void FillStaticThreshold(unsigned percent)
{
    const unsigned short level = ScaledWord(ADCMAX, percent);
    for (unsigned short& v : thdArray)
        v = level;
}

void FillThresholdPreview(unsigned percent)
{
    // Uses adcbuf as it stands now; a later scan changes the preview only when this runs again.
    for (int i = 0; i < kVideoPoints; ++i)
        thdArrayDYN[i] = ScaledWord(adcbuf[i], percent);
}

// The table of sensor types.
#include "link/sensor_types.h"
#include "link/sensor_identity.h"

namespace {

constexpr const char* kGainOn = "HI-CCD-GAIN";
constexpr const char* kGainOff = "LO-CCD-GAIN";
constexpr const char* kAdcOn = "ADC-CONVERSION";
constexpr const char* kDigOff = "DIG-COMPARATION";
// Being 0, it doubles as a wildcard: a sensor that reports resolution 0 matches just the rows that
// leave the resolution open.
constexpr unsigned short kAny = 0;

using E = LastEdgeFrom;

// clang-format off
const SensorTypeRow kTypes[] = {
    {1, 20, kAny,
     {"CCD-Sensor: 1024 pixel;", "4096 subpixel", "8.0mm working range;", "+/- 2\xC2\xB5m resolution"},
     kGainOn, kGainOff, E::LinePixels, 0, true, false},
    {1, kAny, kAny,
     {"CCD-Sensor: 1024 pixel;", "2048 subpixel;", "8.0mm working range;", "+/- 4\xC2\xB5m resolution"},
     kGainOn, kGainOff, E::LinePixels, 0, true, false},
    {2, 350, kAny,
     {"CCD-Sensor: 1024 pixel;", "2048 subpixel;", "opt.-lense, 35mm working range", "+/- 17.5\xC2\xB5m resolution"},
     kGainOn, kGainOff, E::LinePixels, 0, true, false},
    {2, 250, kAny,
     {"CCD-Sensor: 1024 pixel; 25\xC2\xB5m pixel-pitch;", "2048 subpixel;", "25.6mm working range", "+/- 12.5\xC2\xB5m resolution"},
     kGainOn, kGainOff, E::LinePixels, 0, true, false},
    // A type 2 of another resolution changes nothing.
    {2, kAny, kAny, {}, nullptr, nullptr, E::Kept, 0, false, false},
    {3, kAny, kAny, {}, kGainOn, kGainOff, E::Fixed, 1024, false, true},
    {4, kAny, kAny, {}, nullptr, nullptr, E::Fixed, 512, false, true},
    {101, kAny, kAny, {}, kAdcOn, kDigOff, E::Fixed, 256, false, false},
    {102, kAny, 220, {}, "ADC-CNV", kDigOff, E::Fixed, 768, false, false},
    {102, kAny, kAny, {}, nullptr, nullptr, E::Fixed, 768, false, false},
    {103, kAny, kAny, {}, kAdcOn, kDigOff, E::LastUsablePixel, 0, false, false},
    {104, kAny, kAny, {}, kAdcOn, kDigOff, E::Fixed, 1536, false, false},
};
// Every type the table does not name.
const SensorTypeRow kOtherType = {0, kAny, kAny, {}, kAdcOn, kDigOff, E::Fixed, 1024, false, false};
// clang-format on

bool matches(const SensorTypeRow& row)
{
    // The type must match exactly; resolution and firmware narrow the choice where the row names
    // them.
    return row.type == ccdtype && (row.resolution == kAny || row.resolution == ccdresolution) &&
           (row.firmware == kAny || row.firmware == softversion);
}

} // namespace

// The reference points into a constant table and stays valid, but it does not follow later changes
// of ccdtype, ccdresolution or softversion.
const SensorTypeRow& ConnectedSensorType()
{
    // The first match wins, so specific rows must stand ahead of the general row of their type.
    // Type 1 with resolution 20 takes the 4096-subpixel row; with the general row first it would
    // never be reached.
    for (const SensorTypeRow& row : kTypes)
        if (matches(row))
            return row;
    return kOtherType;
}

// Call it once the identity values are set, since it reads ccdvirtpixel, ccdpixE and adcmax
// besides those that pick the row.
void ApplySensorLimits()
{
    const SensorTypeRow& row = ConnectedSensorType();
    // A type 2 of resolution 300, for example, leaves both edge limits untouched.
    if (row.lastEdgeFrom != LastEdgeFrom::Kept) {
        pixB = 1;
        // Type 4 gives the limits 1 to 512, while type 1 takes its upper limit from the current
        // line length.
        pixE = row.lastEdgeFrom == LastEdgeFrom::LinePixels        ? ccdvirtpixel
               : row.lastEdgeFrom == LastEdgeFrom::LastUsablePixel ? ccdpixE
                                                                   : row.lastEdge;
    }
    // For types 3 and 4, an adcmax of 256 is taken over and every other value, 0 included, gives
    // 1024; other types leave ADCMAX as it was.
    if (row.fullScaleFromSensor)
        ADCMAX = adcmax == 256 ? 256 : 1024;
}

// The callbacks of the live display that the panel file names: Run and Stop,
// Video, and the store and fetch buttons of the stored threshold curve (the
// threshold slider and mode ring are parameter controls, bound from their rows).
#include "app/callback_tables.h"
#include "gui/run_loop.h"
#include "gui/video_loop.h"
#include "popup/stored_threshold.h"

const CallbackBinding* MeasurementCallbacks(std::size_t* count)
{
    static const CallbackBinding table[] = {
        KARVO_CTRL_CALLBACK(CC_BTNRun),           KARVO_CTRL_CALLBACK(CC_BTNStop),
        KARVO_CTRL_CALLBACK(CC_BTNVideo),         KARVO_CTRL_CALLBACK(CC_CBTNSaveThreshold),
        KARVO_CTRL_CALLBACK(CC_CBTNGetThreshold),
    };
    *count = sizeof table / sizeof table[0];
    return table;
}

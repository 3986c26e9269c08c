// The callbacks of the calibration page that the panel file names.
#include "app/callback_tables.h"
#include "popup/calibration.h"

// Hands out the calibration page's rows, one for each control callback. The table is static, so
// the returned pointer stays valid after the call, and the count follows from its size.
const CallbackBinding* CalibrationCallbacks(std::size_t* count)
{
    static const CallbackBinding table[] = {
        KARVO_CTRL_CALLBACK(CC_CheckStep1),          KARVO_CTRL_CALLBACK(CC_CheckStep2),
        KARVO_CTRL_CALLBACK(CC_ButtonAcceptObject1), KARVO_CTRL_CALLBACK(CC_ButtonAcceptObject2),
        KARVO_CTRL_CALLBACK(CC_ButtonDoFit),         KARVO_CTRL_CALLBACK(CC_ButtonSaveCalValues),
        KARVO_CTRL_CALLBACK(CC_DiscardCalibration),
    };
    *count = sizeof table / sizeof table[0];
    return table;
}

/*
 * Lists the run and stop button callbacks in a static table, which stays valid after the call
 * returns.
 */
#include "app/callback_tables.h"
#include "gui/run_loop.h"

const CallbackBinding* MeasurementCallbacks(std::size_t* count)
{
    static const CallbackBinding table[] = {
        KARVO_CTRL_CALLBACK(CC_BTNRun),
        KARVO_CTRL_CALLBACK(CC_BTNStop),
    };
    *count = sizeof table / sizeof table[0];
    return table;
}

#include "app/callback_tables.h"

const CallbackBinding* MeasurementCallbacks(std::size_t* count)
{
    static const CallbackBinding table[] = {
        {"", nullptr, nullptr},
    };
    *count = 0;
    return table;
}

/*
 * Reports zero bindings; the blank entry is there because an array needs one.
 */
#include "app/callback_tables.h"
#include "gui/parameter_exchange.h"

const CallbackBinding* ParameterCallbacks(std::size_t* count)
{
    static const CallbackBinding table[] = {
        {"", nullptr, nullptr},
    };
    *count = 0;
    return table;
}

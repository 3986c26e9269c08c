/*
 * Gathers the callback tables of five modules, the shell's own among them, into one list and
 * registers that list in a single call.
 */
#include "app/start_up.h"
#include "app/callback_tables.h"
#include "app/connection.h"

#include <vector>

const CallbackBinding* ShellCallbacks(std::size_t* count)
{
    static const CallbackBinding table[] = {
        KARVO_PANEL_CALLBACK(CC_PANEL),
        KARVO_CTRL_CALLBACK(CC_DropDCom),
    };
    *count = sizeof table / sizeof table[0];
    return table;
}

void RegisterProgramCallbacks()
{
    // Static, so the rows outlive this call; cleared first, so a second call does not double them.
    static std::vector<CallbackBinding> all;
    all.clear();
    for (auto module : {ShellCallbacks, ParameterCallbacks, MeasurementCallbacks,
                        CalibrationCallbacks, ExportCallbacks}) {
        std::size_t n = 0;
        const CallbackBinding* table = module(&n);
        all.insert(all.end(), table, table + n);
    }
    RegisterCallbacks(all.data(), all.size());
}

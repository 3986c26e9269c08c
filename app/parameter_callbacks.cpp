// The callbacks of parameter editing that the panel file names: Get, Compare
// and Send with the store buttons, the page buttons, the help boxes, teach and
// reset, and the callback of every parameter control, taken from its row of
// the control list.
#include "app/callback_tables.h"
#include "app/parameter_controls.h"
#include "gui/parameter_compare.h"
#include "gui/parameter_exchange.h"
#include "gui/teach_reset.h"
#include "gui/threshold_controls.h"
#include "popup/help_popups.h"

#include <vector>

namespace {

// clang-format off
#define NO_CALLBACK nullptr
#define PARAMETER(panel, name, kind, carriage, word, wordSuffix, secondWord, secondSuffix, \
                  range, helpBox, help, callback) \
    {#callback, callback, nullptr},
const CallbackBinding kParameterRows[] = {
#include "gui/controls.def"
};
#undef PARAMETER
#undef NO_CALLBACK
// clang-format on

} // namespace

const CallbackBinding* ParameterCallbacks(std::size_t* count)
{
    static const std::vector<CallbackBinding> table = [] {
        std::vector<CallbackBinding> all = {
            KARVO_CTRL_CALLBACK(CC_BTNGet),        KARVO_CTRL_CALLBACK(CC_BTNCompare),
            KARVO_CTRL_CALLBACK(CC_BTNSend),       KARVO_CTRL_CALLBACK(CC_RBTRam),
            KARVO_CTRL_CALLBACK(CC_RBTEeprom),     KARVO_CTRL_CALLBACK(CC_RBTFile),
            KARVO_CTRL_CALLBACK(CC_TOGGBTN_Para1), KARVO_CTRL_CALLBACK(CC_TOGGBTN_Para2),
            KARVO_CTRL_CALLBACK(CC_TOGGBTN_Calib), KARVO_CTRL_CALLBACK(CC_HelpText1),
            KARVO_CTRL_CALLBACK(CC_HelpText2),     KARVO_CTRL_CALLBACK(CC_ButtonTeach),
            KARVO_CTRL_CALLBACK(CC_ButtonReset),
        };
        for (const CallbackBinding& row : kParameterRows)
            if (row.control)
                all.push_back(row);
        return all;
    }();
    *count = table.size();
    return table.data();
}

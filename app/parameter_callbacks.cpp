// The callbacks of parameter editing that the panel file names: Get and Send
// with the store buttons, the parameter controls and page buttons, the help
// boxes, teach and reset.
#include "app/callback_tables.h"
#include "app/parameter_controls.h"
#include "gui/parameter_compare.h"
#include "gui/parameter_exchange.h"
#include "gui/teach_reset.h"
#include "popup/help_popups.h"

const CallbackBinding* ParameterCallbacks(std::size_t* count)
{
    static const CallbackBinding table[] = {
        KARVO_CTRL_CALLBACK(CC_BTNGet),        KARVO_CTRL_CALLBACK(CC_BTNCompare),
        KARVO_CTRL_CALLBACK(CC_BTNSend),       KARVO_CTRL_CALLBACK(CC_RBTRam),
        KARVO_CTRL_CALLBACK(CC_RBTEeprom),     KARVO_CTRL_CALLBACK(CC_RBTFile),
        KARVO_CTRL_CALLBACK(CC_NEDITEdgeLeft), KARVO_CTRL_CALLBACK(CC_NEDITEdgeRight),
        KARVO_CTRL_CALLBACK(CC_TOGGBTN_Para1), KARVO_CTRL_CALLBACK(CC_TOGGBTN_Para2),
        KARVO_CTRL_CALLBACK(CC_TOGGBTN_Calib), KARVO_CTRL_CALLBACK(CC_HelpText1),
        KARVO_CTRL_CALLBACK(CC_HelpText2),     KARVO_CTRL_CALLBACK(CC_DROPevalmode),
        KARVO_CTRL_CALLBACK(CC_DROPtrigmode),  KARVO_CTRL_CALLBACK(CC_DROPpolarity),
        KARVO_CTRL_CALLBACK(CC_DROPaverage),   KARVO_CTRL_CALLBACK(CC_DROPhardware),
        KARVO_CTRL_CALLBACK(CC_DROPanamode),   KARVO_CTRL_CALLBACK(CC_NEDITTolUP),
        KARVO_CTRL_CALLBACK(CC_NEDITTolLO),    KARVO_CTRL_CALLBACK(CC_ButtonTeach),
        KARVO_CTRL_CALLBACK(CC_ButtonReset),
    };
    *count = sizeof table / sizeof table[0];
    return table;
}

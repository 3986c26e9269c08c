// Help pop-ups of the parameter controls on page PARA1: a right click shows
// the control's help text beside it, a second one (or a click on the box)
// hides it. The averaging control has its own box; the others share one.
#pragma once

// Toggles the help box of a PARA1 control beside that control; does nothing
// for a control without help.
void ToggleParameterHelp(int control);

// The help text of a PARA1 control; nullptr for a control without help.
const char* ParameterHelpText(int control);

int CC_HelpText1(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int CC_HelpText2(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);

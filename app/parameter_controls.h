// Callbacks of the parameter controls on page PARA1, of the two evaluation
// edges on the main panel and of the three page buttons. They never write the
// record, except where an edge had to be limited; GetPanelValues collects the
// values before a send or a file save.
#pragma once

#define KARVO_PARAMETER_CONTROL(fn)                                                                \
    int fn(int panel, int control, int event, void* callbackData, int eventData1, int eventData2)

KARVO_PARAMETER_CONTROL(CC_DROPevalmode);
KARVO_PARAMETER_CONTROL(CC_DROPtrigmode);
KARVO_PARAMETER_CONTROL(CC_DROPpolarity);
KARVO_PARAMETER_CONTROL(CC_DROPaverage);
KARVO_PARAMETER_CONTROL(CC_DROPhardware);
KARVO_PARAMETER_CONTROL(CC_DROPanamode);
KARVO_PARAMETER_CONTROL(CC_NEDITTolUP);
KARVO_PARAMETER_CONTROL(CC_NEDITTolLO);
KARVO_PARAMETER_CONTROL(CC_NEDITEdgeLeft);
KARVO_PARAMETER_CONTROL(CC_NEDITEdgeRight);
KARVO_PARAMETER_CONTROL(CC_TOGGBTN_Para1);
KARVO_PARAMETER_CONTROL(CC_TOGGBTN_Para2);
KARVO_PARAMETER_CONTROL(CC_TOGGBTN_Calib);

#undef KARVO_PARAMETER_CONTROL

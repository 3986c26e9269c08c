// The operator's value changes, for whoever needs to know that the controls
// no longer show what the program put there.
#pragma once

// Called whenever the operator changes the value of a control of a loaded
// panel, whether the control has a callback or not; a value set from code
// does not count. nullptr: nobody listens.
void SetValueChangeHandler(void (*changed)(int panel, int control));

// What the live loops (run and video) share with the controls around them:
// the controls a running loop keeps from the operator, and the press that
// ends a running loop before its own action runs.
#pragma once

// The moment a stopped loop is given to finish its pass.
constexpr double kStopGrace = 0.1;

// Dims (1) or frees (0) the controls of the main panel a running loop keeps
// from the operator; freed, the store and fetch buttons follow the threshold
// mode again.
void DimLoopControls(int dimmed);

// The mouse-down of a control whose action a running loop would spoil: asks
// the loop to end after its pass, runs what is pending and gives the loop
// `grace` seconds to get there, so that the commit that follows finds no
// loop running.
void StopLoopOnPress(double grace = kStopGrace);

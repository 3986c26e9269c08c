// Raw frames: the request for the live values and its reply spread over the
// live frame.
#pragma once

struct Exchange;

int PushGETRAW();
// The same with the caller's exchange, which stays on the line after a
// time-out, so that the caller can still take a late reply.
int PushGETRAW(Exchange* raw);
// Its two halves, for a loop that draws while its next request is on the
// line: the request (true when all of it was written), and the wait for any
// reply, which first shows "Line Ok!" for a written request and ends with
// "Timeout RS232-Line!" and stop_flag set when no reply came.
bool SendRawRequest(Exchange* raw);
int WaitRawFrame(Exchange* raw, bool written);
void CopyPPtoRAWVars();

// The payload of a 36-byte reply frame, in the layout the sensor used.
#pragma once

constexpr int kReplyFrameBytes = 36;
constexpr int kReplyWords = 16;

// Decodes the 36-byte reply into words: the 16-word layout (payload from
// byte 4) for the raw frame (command 8) and for every reply of firmware older
// than 300, else the 15-word layout (payload from byte 6; words[15] is left
// as it was). Returns 1 for the 16-word layout, 0 for the 15-word layout.
int DecodeReplyFrame(const char* reply, unsigned short firmwareVersion,
                     unsigned short words[kReplyWords]);

// The 36-byte frames: the request built in szWriteBuf, the reply read from
// szReadBuf.
#pragma once

void FillTxBuf(unsigned short command, unsigned short subCode, const unsigned short* payload);
int GetRxBuf();

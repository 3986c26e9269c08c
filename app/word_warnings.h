// Warnings about words the command line keeps although the window would
// show others in their place (a right edge of 0, a mode beyond its list).
#pragma once

// Names on standard error every word of `words` (both banks, 30 words) that
// the pages would replace: its control, its value, the range and what the
// window would show. `whose` starts each warning ("the file's").
void WarnOfWordsKept(const unsigned short words[30], const char* whose);

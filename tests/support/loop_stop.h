// A loop run for a while and ended with Stop, as an operator ends it, also
// on a machine so busy that the loop begins later than the press was meant.
#pragma once

#include <functional>

namespace karvo::test {

// Runs `action` (which runs a loop) and presses Stop about `seconds` after
// the start, and again every 0.25 s while the action runs: the live loop
// ignores a press that comes before its first frame, and would otherwise
// never end. Given `until`, the first press waits for it too (at most ten
// seconds more), so that a loop shows what a test counts on a busy machine
// as well. Returns when both have happened (an action that returns sooner,
// having run no loop, gets its Stop at once).
void WithStopAfter(double seconds, const std::function<void()>& action,
                   const std::function<bool()>& until = {});

// Run, measuring for about `seconds` (and until `until` holds, given it).
void RunFor(double seconds = 0.6, const std::function<bool()>& until = {});

} // namespace karvo::test

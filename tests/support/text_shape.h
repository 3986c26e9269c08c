// The shape of a text, for the tests that check a time stamp or a number's
// place without its value.
#pragma once

#include <string>

namespace karvo::test {

// True when `text` has the shape `shape`: each '#' of the shape stands for
// one decimal digit, every other character for itself. "2026-12-17" has the
// shape "####-##-##".
bool HasShape(const std::string& text, const std::string& shape);

// True when `text` starts with the shape `shape` (as HasShape).
bool StartsWithShape(const std::string& text, const std::string& shape);

// True when `text` is one or more decimal digits and nothing else.
bool IsNumber(const std::string& text);

// True when `line` is a whole row of the monitor or a recording: its time
// (a number), then 19 more fields.
bool IsMeasurementRow(const std::string& line);

} // namespace karvo::test

// The shape of a text, for the tests that check a time stamp or a number's
// place without its value.
#pragma once

#include <string>

namespace karvo::test {

// True when `text` has the shape `shape`: each '#' of the shape stands for
// one decimal digit, every other character for itself. "2026-12-17" has the
// shape "####-##-##".
bool HasShape(const std::string& text, const std::string& shape);

} // namespace karvo::test

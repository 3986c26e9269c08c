/*
 * Checks the form of a text by plain character comparison, with digits meaning '0' to '9' in any
 * locale; the row and prefix checks build on the two basic ones.
 */
#include "tests/support/text_shape.h"

#include <algorithm>

namespace karvo::test {

bool HasShape(const std::string& text, const std::string& shape)
{
    if (text.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool fits = shape[i] == '#' ? text[i] >= '0' && text[i] <= '9' : text[i] == shape[i];
        if (!fits)
            return false;
    }
    return true;
}

bool StartsWithShape(const std::string& text, const std::string& shape)
{
    return text.size() >= shape.size() && HasShape(text.substr(0, shape.size()), shape);
}

bool IsNumber(const std::string& text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsMeasurementRow(const std::string& line)
{
    // Nineteen commas separate twenty fields. A line without a comma is tested whole as a number,
    // then fails the count.
    return IsNumber(line.substr(0, line.find(','))) &&
           std::count(line.begin(), line.end(), ',') == 19;
}

} // namespace karvo::test

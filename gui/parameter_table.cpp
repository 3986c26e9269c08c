// The parameter rows of the control list as a table, and the look-ups over it.
#include "gui/parameter_table.h"
#include "gui/panels.h"
#include "link/record.h"

namespace {

// Usable at compile time. The loop stops at the first difference or the end of a, so the result is
// true only when both strings ended: "AB" against "ABC" stops at terminator and 'C'.
constexpr bool sameText(const char* a, const char* b)
{
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}

// The rows name their callbacks as the panel file does; NO_CALLBACK is none.
constexpr const char* callbackName(const char* name)
{
    return sameText(name, "NO_CALLBACK") ? nullptr : name;
}

// clang-format off
#define RANGE(low, high, belowTo, aboveTo) WordRange{low, high, belowTo, aboveTo}
#define ANY_VALUE kAnyWord
#define PARAMETER(panel, name, kind, carriage, word, wordSuffix, secondWord, secondSuffix, \
                  range, helpBox, help, callback) \
    {panel, name, Carriage::carriage, word, wordSuffix, secondWord, secondSuffix, \
     range, helpBox, help, callbackName(#callback)},
const ParameterRow kRows[] = {
#include "gui/controls.def"
};
#undef PARAMETER
#undef ANY_VALUE
#undef RANGE
// clang-format on

} // namespace

ParameterRowSpan ParameterRows()
{
    return {kRows, sizeof kRows / sizeof kRows[0]};
}

const ParameterRow* ParameterRowOfControl(int control)
{
    for (const ParameterRow& row : kRows)
        if (row.control == control)
            return &row;
    return nullptr;
}

// The word must be a real record word: kNoWord would match the first row without a second word.
const ParameterRow* ParameterRowOfWord(int word)
{
    for (const ParameterRow& row : kRows)
        if (row.word == word || row.secondWord == word)
            return &row;
    return nullptr;
}

int ParameterPanel(const ParameterRow& row)
{
    switch (row.panel) {
    case PARA1: return pPara1;
    case PARA2: return pPara2;
    case CALIB: return pCalib;
    default: return pHandle;
    }
}

// The file leaves out the record's unused word, so words past it move down by one. kRecUnused
// itself must not be passed: it would get the place of the word before it.
int FileWordOf(int recordWord)
{
    return recordWord < kRecUnused ? recordWord - kRecDynPower : recordWord - kRecDynPower - 1;
}

int RecordWordOf(int fileWord)
{
    // The first file word past the gap sums to kRecUnused and moves on to kRecUnused + 1, which
    // FileWordOf turns back into the same place.
    const int word = fileWord + kRecDynPower;
    return word < kRecUnused ? word : word + 1;
}

// Words the pages would repair, named instead of repaired: a backup and a
// restore keep every word as the sensor or the file holds it.
#include "app/word_warnings.h"
#include "gui/panel_values.h"
#include "gui/parameter_compare.h"
#include "link/record.h"

#include <cstdio>
#include <cstring>

namespace {

// The control's name; the slope and offset, which span two words, without
// the word's half.
std::string controlName(int fileWord)
{
    std::string name = ParameterWordName(fileWord);
    const std::size_t half = name.find(" (low word)");
    if (half != std::string::npos)
        name.erase(half);
    return name;
}

} // namespace

void WarnOfWordsKept(const unsigned short words[30], const char* whose)
{
    // The pages judge the record: the words go into it for the look, and
    // the record is put back afterwards.
    unsigned short record[kRecordWords];
    unsigned short payload[kPayloadWords];
    std::memcpy(record, parameter, sizeof record);
    std::memcpy(payload, pp, sizeof payload);
    for (int bank = 0; bank < 2; ++bank) {
        std::memcpy(pp, words + bank * kBankWords, kBankWords * sizeof(unsigned short));
        CopyPPtoVars((unsigned short)bank);
    }
    const std::vector<OutOfRangeWord> found = OutOfRangeWords();
    std::memcpy(parameter, record, sizeof record);
    std::memcpy(pp, payload, sizeof payload);

    for (const OutOfRangeWord& w : found)
        std::fprintf(stderr,
                     "karvo-divar: warning: %s %s is %u, outside %u to %u; kept as it is (the "
                     "window would show %u)\n",
                     whose, controlName(w.fileWord).c_str(), w.value, w.low, w.high, w.shown);
}

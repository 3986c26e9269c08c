// Compare the pages with a store. The pages' words are taken as a Send would
// take them, into a copy of the record that is put back afterwards; the
// store's banks are read through the same exchanges as Get, into local
// words only.
#include "gui/parameter_compare.h"
#include "gui/panels.h"
#include "gui/panel_values.h"
#include "gui/parameter_exchange.h"
#include "gui/parameter_file.h"
#include "gui/parameter_table.h"
#include "gui/sensor_banks.h"
#include "link/line.h"
#include "link/record.h"
#include "link/status_line.h"
#include "platform/ui.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kWords = 2 * kBankWords;
static_assert(kWords == kParameterFileNumbers, "a parameter file holds both banks");

} // namespace

std::string ParameterWordName(int word)
{
    // Zeroed, so a word that no row shows leaves the text empty and takes the numbered fallback
    // below.
    char name[128] = {};
    const int recordWord = RecordWordOf(word);
    const ParameterRow* row = ParameterRowOfWord(recordWord);
    if (row)
        GetCtrlAttribute(ParameterPanel(*row), row->control, ATTR_LABEL_TEXT, name, sizeof name);
    std::string text = name;
    // An empty label takes this path too. With 15 words to a bank, word 18 gives 18 / 15 = 1 and
    // 18 % 15 = 3, so "Bank 1 word 3".
    if (text.empty()) {
        std::snprintf(name, sizeof name, "Bank %d word %d", word / kBankWords, word % kBankWords);
        text = name;
    } else {
        // A row can show two record words under one label; the suffix tells which of the two is
        // meant.
        text += recordWord == row->word ? row->wordSuffix : row->secondSuffix;
    }
    return text;
}

namespace {

// Both banks as the next Send would transmit them; the record stays as it was.
void pageWords(unsigned short words[kWords])
{
    unsigned short record[kRecordWords];
    unsigned short payload[kPayloadWords];
    // GetPanelValues and CopyVarsToPP write into the shared record and payload buffer, so both are
    // saved before the first call and put back after the last; otherwise a Compare would leave
    // unsent edits in the record.
    std::memcpy(record, parameter, sizeof record);
    std::memcpy(payload, pp, sizeof payload);
    GetPanelValues();
    for (int bank = 0; bank < 2; ++bank) {
        CopyVarsToPP(bank);
        // pp holds one bank at a time, so bank 0 goes to words 0-14 before the second pass
        // overwrites it with bank 1 for words 15-29.
        std::memcpy(words + bank * kBankWords, pp, kBankWords * sizeof(unsigned short));
    }
    std::memcpy(parameter, record, sizeof record);
    std::memcpy(pp, payload, sizeof payload);
}

// Both banks of a parameter file the operator chooses.
int fileWords(unsigned short words[kWords])
{
    char path[kFileNameBytes] = {};
    if (ChooseParameterFile(path, sizeof path) != VAL_EXISTING_FILE_SELECTED) {
        SetStatusText("Compare cancelled - no file chosen!");
        return 0;
    }
    if (!ReadParameterFile(path, words)) {
        SetStatusText("Parameter file unreadable - nothing compared!");
        return 0;
    }
    return 1;
}

const char* storeName(int store)
{
    return store == EEPROM ? "EEPROM" : store == DATFILE ? "file" : "RAM";
}

} // namespace

std::string ListDifferingWords(const unsigned short a[kWords], const char* aName,
                               const unsigned short b[kWords], const char* bName)
{
    std::string differences;
    char line[200];
    for (int i = 0; i < kWords; ++i) {
        if (a[i] == b[i])
            continue;
        std::snprintf(line, sizeof line, "%s: %s %u, %s %u\n", ParameterWordName(i).c_str(), aName,
                      a[i], bName, b[i]);
        differences += line;
    }
    return differences;
}

int CompareWithStore(int store, std::string* differences, const char* pagesName)
{
    unsigned short pages[kWords];
    unsigned short other[kWords];
    pageWords(pages);
    const int read = store == DATFILE ? fileWords(other) : ReadSensorBanks(store, pages, other);
    // On failure the string is left as it was, so the caller must look at the result first: an
    // empty list alone would read as agreement.
    if (!read)
        return 0;
    *differences = ListDifferingWords(pages, pagesName, other, storeName(store));
    return 1;
}

int CC_BTNCompare(int, int, int event, void*, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    std::string differences;
    // The step that failed has left its reason as the status text, so it only needs showing here.
    if (!CompareWithStore(target, &differences)) {
        ShowStatusText();
        return 0;
    }
    // ListDifferingWords ends each entry with one line feed, so three differing words give a count
    // of 3.
    int count = 0;
    for (char c : differences)
        count += c == '\n';
    char text[kStatusBytes];
    if (count == 0)
        std::snprintf(text, sizeof text, "Compare: pages and %s agree!", storeName(target));
    else
        std::snprintf(text, sizeof text, "Compare: %d %s from %s!", count,
                      count == 1 ? "word differs" : "words differ", storeName(target));
    SetStatusText(text);
    ShowStatusText();
    MessagePopup("Compare", count == 0 ? text : differences.c_str());
    return 0;
}

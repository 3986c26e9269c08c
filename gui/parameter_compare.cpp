// Compare the pages with a store. The pages' words are taken as a Send would
// take them, into a copy of the record that is put back afterwards; the
// store's banks are read through the same exchanges as Get, into local
// words only.
#include "gui/parameter_compare.h"
#include "gui/panels.h"
#include "gui/panel_values.h"
#include "gui/parameter_exchange.h"
#include "gui/parameter_file.h"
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

// The control that edits each bank word, for its name; 0 where the pages
// show no control (bank 1 words 1 to 10 travel unchanged).
struct WordControl {
    int* panel;
    int control;
};
// clang-format off
const WordControl kControls[kWords] = {
    {&pPara2, PARA2_DYNPOW},       {&pPara2, PARA2_SLIDEVIDEOTHRESHOLD}, {&pPara2, PARA2_DROPVTHDMODE},
    {&pPara1, PARA1_DROPEVALMODE}, {&pHandle, PANEL_NEDITEDGELEFT},      {&pHandle, PANEL_NEDITEDGERIGHT},
    {&pPara2, PARA2_SETPOINT},     {&pPara1, PARA1_NEDITTOLUP},          {&pPara1, PARA1_NEDITTOLLO},
    {&pPara1, PARA1_DROPPOLARITY}, {&pPara1, PARA1_DROPAVERAGE},         {&pPara1, PARA1_DROPHARDWARE},
    {&pPara1, PARA1_DROPTRIGMODE}, {&pPara1, PARA1_DROPANAMODE},         {&pPara2, PARA2_MODESWITCH},
    {&pPara2, PARA2_SLIDEVIDEOTHRESHOLD}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    {&pCalib, CALIB_SLOPE},        {&pCalib, CALIB_SLOPE},               {&pCalib, CALIB_OFFSET},
    {&pCalib, CALIB_OFFSET},
};
// clang-format on

} // namespace

std::string ParameterWordName(int word)
{
    char name[128] = {};
    const WordControl& c = kControls[word];
    if (c.panel)
        GetCtrlAttribute(*c.panel, c.control, ATTR_LABEL_TEXT, name, sizeof name);
    std::string text = name;
    const int bankWord = word % kBankWords;
    if (text.empty()) {
        std::snprintf(name, sizeof name, "Bank %d word %d", word / kBankWords, bankWord);
        text = name;
    } else if (word == kBankWords + 11 || word == kBankWords + 13) {
        text += " (low word)";
    } else if (word == kBankWords + 12 || word == kBankWords + 14) {
        text += " (high word)";
    } else if (word == 1) {
        text += " (static)";
    } else if (word == kBankWords) {
        text += " (dynamic)";
    }
    return text;
}

namespace {

// Both banks as the next Send would transmit them; the record stays as it was.
void pageWords(unsigned short words[kWords])
{
    unsigned short record[kRecordWords];
    unsigned short payload[kPayloadWords];
    std::memcpy(record, parameter, sizeof record);
    std::memcpy(payload, pp, sizeof payload);
    GetPanelValues();
    for (int bank = 0; bank < 2; ++bank) {
        CopyVarsToPP(bank);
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
    if (!CompareWithStore(target, &differences)) {
        ShowStatusText();
        return 0;
    }
    int count = 0;
    for (char c : differences)
        count += c == '\n';
    char text[kStatusBytes];
    if (count == 0)
        std::snprintf(text, sizeof text, "Compare: pages and %s agree!", storeName(target));
    else
        std::snprintf(text, sizeof text, "Compare: %d words differ from %s!", count,
                      storeName(target));
    SetStatusText(text);
    ShowStatusText();
    MessagePopup("Compare", count == 0 ? text : differences.c_str());
    return 0;
}

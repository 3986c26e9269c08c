// The parameter file. Lines 1-15 are bank 0 and lines 16-30 bank 1, each in
// the order of the payload buffer; every line one number in ten characters.
#include "gui/parameter_file.h"
#include "gui/panels.h"
#include "gui/panel_values.h"
#include "gui/unsent_edits.h"
#include "link/com232.h"
#include "platform/files.h"
#include "platform/ui.h"

#include <algorithm>

namespace {

struct ChosenFile {
    char path[kFileNameBytes] = {};
} g_chosen;

// A parameter file is about 360 bytes; anything far beyond is not one.
constexpr std::size_t kMaxFileBytes = 64 * 1024;

static_assert(kParameterFileNumbers == 2 * kBankWords, "the file holds both banks");

} // namespace

char (&file_name)[kFileNameBytes] = g_chosen.path;

void ResetParameterFile()
{
    g_chosen = ChosenFile{};
}

int SendParaToFile()
{
    GetPanelValues();
    unsigned int values[kParameterFileNumbers];
    for (int bank = 0; bank < 2; ++bank) {
        CopyVarsToPP(bank);
        for (int i = 0; i < kBankWords; ++i)
            values[bank * kBankWords + i] = pp[i];
    }
    const std::string text = FormatParameterFile(values);
    if (WriteWholeFile(file_name, text.data(), text.size())) {
        // Its own outcome, never an earlier failure's text.
        SetStatusText("Parameter file written!");
        ShowStatusText();
        ForgetUnsentEdits();
        return 1;
    }
    SetStatusText("Parameter file not written!");
    ShowStatusText();
    return 0;
}

void ReadParaFromFile()
{
    const int chosen = ChooseParameterFile(file_name, sizeof file_name);
    if (chosen == VAL_PATH_TOO_LONG) {
        SetStatusText(kPathTooLongNotLoaded);
        return; // the caller shows szStatus when it refreshes the pages
    }
    if (chosen != VAL_EXISTING_FILE_SELECTED)
        return; // cancelled, or a name of no file: nothing to load

    LoadParaFile(file_name); // its outcome is in szStatus, shown when the pages are refreshed
}

int ChooseParameterFile(char* path, std::size_t size)
{
    return FileSelectPopup(FileDialogFolder().c_str(), "KRVOpara.dat", "*.dat",
                           "KARVO-Parameter-File", VAL_LOAD_BUTTON, 0, 1, 1, 1, path, size);
}

bool ReadParameterFile(const char* path, unsigned short words[kParameterFileNumbers])
{
    std::string text;
    unsigned int values[kParameterFileNumbers];
    if (!ReadWholeFile(path, kMaxFileBytes, &text) || !ParseParameterFile(text, values))
        return false;
    for (int i = 0; i < kParameterFileNumbers; ++i)
        words[i] = (unsigned short)(values[i] & 0xFFFFu);
    return true;
}

int LoadParaFile(const char* path)
{
    unsigned short words[kParameterFileNumbers];
    if (!ReadParameterFile(path, words)) {
        SetStatusText("Parameter file unreadable - nothing loaded!");
        return 0;
    }
    for (int bank = 0; bank < 2; ++bank) {
        std::copy(words + bank * kBankWords, words + (bank + 1) * kBankWords, pp);
        CopyPPtoVars((unsigned short)bank);
    }
    SetStatusText("Parameter file loaded!");
    return 1;
}

// The parameter file. Lines 1-15 are bank 0 and lines 16-30 bank 1, each in
// the order of the payload buffer; every line one number in ten characters.
#include "gui/parameter_file.h"
#include "gui/panels.h"
#include "gui/panel_values.h"
#include "gui/unsent_edits.h"
#include "link/record.h"
#include "link/status_line.h"
#include "platform/file_status.h"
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

// Why the file at `path` cannot be read, before its text is looked at;
// empty when it can.
std::string fileProblem(const char* path)
{
    switch (ReadableFileStatus(path, kMaxFileBytes)) {
    case FileStatus::Readable: return std::string();
    case FileStatus::Missing: return "no such file";
    case FileStatus::Folder: return "is a folder";
    case FileStatus::NotAFile: return "not a regular file";
    case FileStatus::NotPermitted: return "permission denied";
    case FileStatus::TooLarge: return "too large for a parameter file";
    }
    return "cannot be read";
}

} // namespace

// The chosen path under its established name, for the save dialog of the
// parameter exchange; this file uses g_chosen itself.
char (&file_name)[kFileNameBytes] = g_chosen.path;

void ResetParameterFile()
{
    g_chosen = ChosenFile{};
}

int SendParaToFile()
{
    GetPanelValues();
    unsigned short values[kParameterFileNumbers];
    for (int bank = 0; bank < 2; ++bank) {
        CopyVarsToPP(bank);
        for (int i = 0; i < kBankWords; ++i)
            values[bank * kBankWords + i] = pp[i];
    }
    unsigned short words[kParameterFileNumbers];
    std::copy(values, values + kParameterFileNumbers, words);
    if (WriteParameterFile(g_chosen.path, words)) {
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
    const int chosen = ChooseParameterFile(g_chosen.path, sizeof g_chosen.path);
    if (chosen == VAL_PATH_TOO_LONG) {
        SetStatusText(kPathTooLongNotLoaded);
        return; // the caller shows szStatus when it refreshes the pages
    }
    if (chosen != VAL_EXISTING_FILE_SELECTED)
        return; // cancelled, or a name of no file: nothing to load

    LoadParaFile(g_chosen.path); // its outcome is in szStatus, shown when the pages are refreshed
}

int ChooseParameterFile(char* path, std::size_t size)
{
    return FileSelectPopup(FileDialogFolder().c_str(), "KRVOpara.dat", "*.dat",
                           "KARVO-Parameter-File", VAL_LOAD_BUTTON, 0, 1, 1, 1, path, size);
}

bool ReadParameterFile(const char* path, unsigned short words[kParameterFileNumbers],
                       std::string* why, bool exact)
{
    std::string text;
    std::string problem = fileProblem(path);
    if (problem.empty() && !ReadWholeFile(path, kMaxFileBytes, &text))
        problem = "cannot be read";
    unsigned int values[kParameterFileNumbers];
    if (problem.empty() &&
        !ParseParameterFile(text, values, &problem, exact ? 0xFFFFull : 0xFFFFFFFFull) &&
        problem.empty())
        problem = "not a parameter file";
    if (!problem.empty()) {
        if (why)
            *why = problem;
        return false;
    }
    for (int i = 0; i < kParameterFileNumbers; ++i)
        words[i] = (unsigned short)(values[i] & 0xFFFFu);
    return true;
}

int WriteParameterFile(const char* path, const unsigned short words[kParameterFileNumbers])
{
    unsigned int values[kParameterFileNumbers];
    std::copy(words, words + kParameterFileNumbers, values);
    const std::string text = FormatParameterFile(values);
    return WriteWholeFile(path, text.data(), text.size());
}

int LoadParaFile(const char* path)
{
    unsigned short words[kParameterFileNumbers];
    std::string why;
    if (!ReadParameterFile(path, words, &why)) {
        // Fits the status line: the reason's quote of a bad number is short.
        const std::string text = "File not loaded - " + why;
        SetStatusText(text.c_str());
        return 0;
    }
    for (int bank = 0; bank < 2; ++bank) {
        std::copy(words + bank * kBankWords, words + (bank + 1) * kBankWords, pp);
        CopyPPtoVars((unsigned short)bank);
    }
    SetStatusText("Parameter file loaded!");
    return 1;
}

/*
 * Gets an output path from the operator through the save dialog, with a second question when the
 * file exists, and builds the texts around it: proposed names with a time stamp, base names and
 * failure reasons.
 */
#include "gui/output_file.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/wall_clock.h"

#include <cstring>

int ChooseOutputFile(const char* proposedName, const char* filter, const char* title, char* path,
                     std::size_t size)
{
    const int chosen = FileSelectPopup(FileDialogFolder().c_str(), proposedName, filter, title,
                                       VAL_SAVE_BUTTON, 0, 0, 1, 1, path, size);
    if (chosen == VAL_NEW_FILE_SELECTED)
        return 1;
    // An existing file counts as chosen only after the operator agrees; a refusal ends like a
    // cancel, without asking for another name.
    if (chosen == VAL_EXISTING_FILE_SELECTED)
        return ConfirmOverwrite();
    return 0;
}

int ConfirmOverwrite()
{
    return ConfirmPopup("ATTENTION!", "Output-File already exists! - Overwrite ?") ? 1 : 0;
}

std::string TimestampedName(const char* stem, const char* extension)
{
    return std::string(stem) + "_" + DateTimeForFileName() + extension;
}

const char* FileBaseName(const char* path)
{
    // Either slash separates, and the result points into `path`, so it lives only as long as that
    // does; a path without a slash comes back whole.
    const char* base = path;
    for (const char* c = path; *c; ++c)
        if (*c == '/' || *c == '\\')
            base = c + 1;
    return base;
}

std::string WithFileReason(const char* text)
{
    const std::string reason = LastFileError();
    return reason.empty() ? std::string(text) : std::string(text) + " (" + reason + ")";
}

#include "gui/output_file.h"
#include "platform/ui.h"

#include <cstring>

int ChooseOutputFile(const char* proposedName, const char* filter, const char* title, char* path,
                     std::size_t size)
{
    // No default folder: the dialog opens in the folder the program was
    // started from, which is the operator's (the program's own folder may
    // not be writable once installed).
    const int chosen = FileSelectPopup("", proposedName, filter, title, VAL_SAVE_BUTTON, 0, 0, 1, 1,
                                       path, size);
    if (chosen == VAL_NEW_FILE_SELECTED)
        return 1;
    if (chosen == VAL_EXISTING_FILE_SELECTED)
        return ConfirmPopup("ATTENTION!", "Output-File already exists! - Overwrite ?") ? 1 : 0;
    return 0;
}

const char* FileBaseName(const char* path)
{
    const char* base = path;
    for (const char* c = path; *c; ++c)
        if (*c == '/' || *c == '\\')
            base = c + 1;
    return base;
}

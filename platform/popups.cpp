// Pop-ups: the confirmation question and the file dialog. Tests answer them
// through SetPopupAnswers instead of a modal dialog.
#include "platform/qt_registry.h"
#include "platform/ui.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <cstring>

using namespace karvo::platform;

namespace {

const PopupAnswers* g_answers = nullptr;


} // namespace

void SetPopupAnswers(const PopupAnswers* answers)
{
    g_answers = answers;
}

int ConfirmPopup(const char* title, const char* message)
{
    if (g_answers && g_answers->confirm)
        return g_answers->confirm(title, message);
    const auto answer = QMessageBox::question(nullptr, QString::fromUtf8(title),
                                              QString::fromUtf8(message),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes ? 1 : 0;
}

int FileSelectPopup(const char* defaultDirectory, const char* defaultName, const char* filter,
                    const char* title, int buttonLabel, int restrictDirectory,
                    int restrictExtension, int allowCancel, int allowMakeDirectory, char* path,
                    std::size_t pathSize)
{
    (void)restrictDirectory;
    (void)allowCancel;
    if (!path || pathSize == 0)
        return VAL_NO_FILE_SELECTED;
    path[0] = '\0';
    if (g_answers && g_answers->fileSelect) {
        if (!g_answers->fileSelect(defaultDirectory, defaultName, filter, title, path, pathSize) ||
            path[0] == '\0')
            return VAL_NO_FILE_SELECTED;
        return QFileInfo::exists(QString::fromLocal8Bit(path)) ? VAL_EXISTING_FILE_SELECTED
                                                               : VAL_NEW_FILE_SELECTED;
    }
    const bool loading = buttonLabel == VAL_LOAD_BUTTON || buttonLabel == VAL_SELECT_BUTTON;
    QFileDialog dialog(nullptr, QString::fromUtf8(title), QString::fromLocal8Bit(defaultDirectory));
    dialog.setAcceptMode(loading ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(loading ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The program asks about overwriting itself.
    QFileDialog::Options options = QFileDialog::DontConfirmOverwrite;
    if (!allowMakeDirectory)
        options |= QFileDialog::ReadOnly;
    dialog.setOptions(options);
    QStringList filters;
    if (filter && *filter)
        filters << QString::fromUtf8(filter);
    if (!restrictExtension)
        filters << QStringLiteral("*");
    dialog.setNameFilters(filters);
    if (defaultName && *defaultName)
        dialog.selectFile(QString::fromLocal8Bit(defaultName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return VAL_NO_FILE_SELECTED;
    const QString chosen = dialog.selectedFiles().first();
    copyOut(QDir::toNativeSeparators(chosen), path, pathSize);
    return QFileInfo::exists(chosen) ? VAL_EXISTING_FILE_SELECTED : VAL_NEW_FILE_SELECTED;
}

// Pop-ups: the confirmation question and the file dialog. Tests answer them
// through SetPopupAnswers instead of a modal dialog. When the program is
// asked to close (the main window, SIGTERM) while a pop-up is open, the
// pop-up closes as declined and its answer is "no" and "no file", whatever
// comes later, so that nothing is written or sent after the close.
#include "platform/qt_registry.h"
#include "platform/test_hooks.h"
#include "platform/ui.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QList>
#include <QMessageBox>
#include <QPointer>

#include <vector>

using namespace karvo::platform;

namespace {

// Room the test seam gets for its path, far beyond any buffer of the
// program, so that a path too long for the caller is seen whole.
constexpr std::size_t kSeamPathBytes = 64 * 1024;

const PopupAnswers* g_answers = nullptr;
QList<QPointer<QDialog>> g_openDialogs;

// Runs a modal dialog and keeps it where a close can find it.
int runDialog(QDialog& dialog)
{
    g_openDialogs.append(QPointer<QDialog>(&dialog));
    const int result = dialog.exec();
    g_openDialogs.removeAll(QPointer<QDialog>(&dialog));
    return result;
}

// The dialog's answer as the caller gets it: a path that does not fit the
// caller's buffer is refused rather than cut, since a cut path names another
// file than the one the operator chose.
int chosenPath(const QString& chosen, char* path, std::size_t pathSize)
{
    if (chosen.isEmpty())
        return VAL_NO_FILE_SELECTED;
    if (!copyPathOut(QDir::toNativeSeparators(chosen), path, pathSize))
        return VAL_PATH_TOO_LONG;
    return QFileInfo::exists(chosen) ? VAL_EXISTING_FILE_SELECTED : VAL_NEW_FILE_SELECTED;
}

} // namespace

void SetPopupAnswers(const PopupAnswers* answers)
{
    g_answers = answers;
}

namespace karvo::platform {

void declineOpenPopups()
{
    const QList<QPointer<QDialog>> open = g_openDialogs;
    for (const QPointer<QDialog>& dialog : open)
        if (dialog)
            dialog->reject();
}

} // namespace karvo::platform

int ConfirmPopup(const char* title, const char* message)
{
    if (closingRequested())
        return 0;
    int answer = 0;
    if (g_answers && g_answers->confirm) {
        answer = g_answers->confirm(title, message);
    } else {
        QMessageBox box(QMessageBox::Question, QString::fromUtf8(title), QString::fromUtf8(message),
                        QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        answer = runDialog(box) == QMessageBox::Yes ? 1 : 0;
    }
    // A close while the question was open declines it.
    return closingRequested() ? 0 : answer;
}

void MessagePopup(const char* title, const char* message)
{
    if (closingRequested())
        return;
    if (g_answers && g_answers->message) {
        g_answers->message(title, message);
        return;
    }
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(title), QString::fromUtf8(message),
                    QMessageBox::Ok);
    runDialog(box);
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
    if (closingRequested())
        return VAL_NO_FILE_SELECTED;
    QString chosen;
    if (g_answers && g_answers->fileSelect) {
        std::vector<char> answer(kSeamPathBytes, '\0');
        if (g_answers->fileSelect(defaultDirectory, defaultName, filter, title, answer.data(),
                                  answer.size()))
            chosen = QString::fromUtf8(answer.data());
    } else {
        const bool loading = buttonLabel == VAL_LOAD_BUTTON || buttonLabel == VAL_SELECT_BUTTON;
        QFileDialog dialog(nullptr, QString::fromUtf8(title), pathFromProgram(defaultDirectory));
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
            dialog.selectFile(pathFromProgram(defaultName));
        if (runDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
    }
    // A close while the dialog was open: no file.
    if (closingRequested())
        return VAL_NO_FILE_SELECTED;
    return chosenPath(chosen, path, pathSize);
}

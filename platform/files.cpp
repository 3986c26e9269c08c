// File input and output over QSaveFile and QFile: whole files, bounded
// reads and growing files.
#include "platform/files.h"
#include "platform/qt_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryFile>

using karvo::platform::pathFromProgram;

#include <map>
#include <memory>

namespace {

// Open growing files by handle.
std::map<int, std::unique_ptr<QFile>>& growingFiles()
{
    static std::map<int, std::unique_ptr<QFile>> files;
    return files;
}
int g_nextGrowingHandle = 1;

} // namespace

int WriteWholeFile(const char* path, const char* data, std::size_t size)
{
    if (!path || !*path || (!data && size > 0))
        return 0;
    QSaveFile file(pathFromProgram(path));
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    qint64 done = 0;
    const qint64 total = qint64(size);
    while (done < total) {
        const qint64 n = file.write(data + done, total - done);
        if (n <= 0) {
            file.cancelWriting();
            file.commit(); // only discards the temporary file
            return 0;
        }
        done += n;
    }
    // commit() flushes, syncs and renames; the old file is replaced only here.
    return file.commit() ? 1 : 0;
}

int ReadWholeFile(const char* path, std::size_t maxBytes, std::string* bytes)
{
    if (!bytes)
        return 0;
    bytes->clear();
    if (!path || !*path)
        return 0;
    const QFileInfo info(pathFromProgram(path));
    // Regular files only: a folder has nothing to read, and a pipe or a
    // device could keep the program waiting for ever.
    if (!info.isFile())
        return 0;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // One byte more than allowed tells an oversized file from one that fits.
    const QByteArray data = file.read(qint64(maxBytes) + 1);
    if (file.error() != QFileDevice::NoError || std::size_t(data.size()) > maxBytes)
        return 0;
    bytes->assign(data.constData(), std::size_t(data.size()));
    return 1;
}

int OpenGrowingFile(const char* path)
{
    if (!path || !*path)
        return 0;
    const QFileInfo info(pathFromProgram(path));
    if (info.exists() && !info.isFile())
        return 0;
    auto file = std::make_unique<QFile>(info.filePath());
    // Unbuffered: every append is one write to the operating system, so a
    // row is in the file as soon as it was recorded.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return 0;
    const int handle = g_nextGrowingHandle++;
    growingFiles()[handle] = std::move(file);
    return handle;
}

int AppendToGrowingFile(int handle, const char* data, std::size_t size)
{
    auto it = growingFiles().find(handle);
    if (it == growingFiles().end() || (!data && size > 0))
        return 0;
    QFile& file = *it->second;
    qint64 done = 0;
    const qint64 total = qint64(size);
    while (done < total) {
        const qint64 n = file.write(data + done, total - done);
        if (n <= 0)
            return 0;
        done += n;
    }
    return 1;
}

int CloseGrowingFile(int handle)
{
    auto it = growingFiles().find(handle);
    if (it == growingFiles().end())
        return 0;
    std::unique_ptr<QFile> file = std::move(it->second);
    growingFiles().erase(it);
    file->close();
    return file->error() == QFileDevice::NoError ? 1 : 0;
}

namespace {

// Whether a file can be made in `folder`, tried rather than read from the
// permission bits: a read-only mount, an access list or a program running
// under another user's rights say no where the bits say yes.
bool canWriteIn(const QString& folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/.karvo-probe-XXXXXX"));
    return probe.open();
}

} // namespace

std::string FileDialogFolder()
{
    // An installed program's folder (/usr/bin) is not the operator's: the
    // dialog would open where nothing may be saved.
    QString folder = QCoreApplication::applicationDirPath();
    if (!canWriteIn(folder))
        folder = QDir::currentPath();
    if (!canWriteIn(folder))
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir::toNativeSeparators(folder).toStdString();
}

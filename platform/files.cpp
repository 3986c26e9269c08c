// File input and output over QSaveFile and QFile: whole files, bounded
// reads and growing files, each failure with the system's reason.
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

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#endif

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

// Why the last operation failed, for LastFileError().
std::string g_lastError;

int failWith(const QString& reason)
{
    g_lastError = reason.toStdString();
    return 0;
}

// Gives up a whole-file write: the temporary file goes, the old file stays.
int abandon(QSaveFile& file, const QString& reason)
{
    file.cancelWriting();
    file.commit(); // only discards the temporary file
    return failWith(reason);
}

} // namespace

std::string LastFileError()
{
    return g_lastError;
}

void karvo::platform::noteFileError(const QString& reason)
{
    failWith(reason);
}

int WriteWholeFile(const char* path, const char* data, std::size_t size)
{
    g_lastError.clear();
    if (!path || !*path || (!data && size > 0))
        return failWith(QStringLiteral("No file name"));
    QSaveFile file(pathFromProgram(path));
    // Unbuffered: each write goes to the system at once, so that a write the
    // disk refuses fails here, with the system's reason (a buffered write
    // that fails part-way through reports no reason at all).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failWith(file.errorString());
    qint64 done = 0;
    const qint64 total = qint64(size);
    while (done < total) {
        const qint64 n = file.write(data + done, total - done);
        if (n <= 0)
            return abandon(file, file.errorString());
        done += n;
    }
    // commit() replaces the old file even when its last flush or its sync
    // failed (a full disk, a quota, a file-size limit): it would put an
    // empty or cut file in its place and report success. So both are done
    // and checked here; a network or quota-checked disk may report at the
    // sync what the writes did not.
    if (!file.flush())
        return abandon(file, file.errorString());
#ifndef Q_OS_WIN
    if (::fsync(file.handle()) != 0)
        return abandon(file, QString::fromLocal8Bit(std::strerror(errno)));
#endif
    if (!file.commit())
        return failWith(file.errorString());
    return 1;
}

int ReadWholeFile(const char* path, std::size_t maxBytes, std::string* bytes)
{
    g_lastError.clear();
    if (!bytes)
        return 0;
    bytes->clear();
    if (!path || !*path)
        return failWith(QStringLiteral("No file name"));
    const QFileInfo info(pathFromProgram(path));
    // Regular files only: a folder has nothing to read, and a pipe or a
    // device could keep the program waiting for ever.
    if (!info.exists())
        return failWith(QStringLiteral("No such file or directory"));
    if (info.isDir())
        return failWith(QStringLiteral("Is a directory"));
    if (!info.isFile())
        return failWith(QStringLiteral("Not a regular file"));
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return failWith(file.errorString());
    // One byte more than allowed tells an oversized file from one that fits.
    const QByteArray data = file.read(qint64(maxBytes) + 1);
    if (file.error() != QFileDevice::NoError)
        return failWith(file.errorString());
    if (std::size_t(data.size()) > maxBytes)
        return failWith(QStringLiteral("Larger than %1 bytes").arg(qulonglong(maxBytes)));
    bytes->assign(data.constData(), std::size_t(data.size()));
    return 1;
}

bool SameFile(const char* a, const char* b)
{
    if (!a || !b || !*a || !*b)
        return false;
    const QFileInfo first(pathFromProgram(a)), second(pathFromProgram(b));
#ifndef Q_OS_WIN
    struct stat sa {};
    struct stat sb {};
    const bool firstThere = ::stat(first.filePath().toLocal8Bit().constData(), &sa) == 0;
    const bool secondThere = ::stat(second.filePath().toLocal8Bit().constData(), &sb) == 0;
    if (firstThere && secondThere)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (firstThere != secondThere)
        return false;
#else
    if (first.exists() && second.exists()) {
        const QString real = first.canonicalFilePath();
        return real.compare(second.canonicalFilePath(), Qt::CaseInsensitive) == 0;
    }
    if (first.exists() != second.exists())
        return false;
#endif
    // Neither exists yet: the same name in the same real folder.
    const QString firstFolder = first.absoluteDir().canonicalPath();
    return !firstFolder.isEmpty() && firstFolder == second.absoluteDir().canonicalPath() &&
           first.fileName() == second.fileName();
}

int OpenGrowingFile(const char* path)
{
    g_lastError.clear();
    if (!path || !*path)
        return failWith(QStringLiteral("No file name"));
    const QFileInfo info(pathFromProgram(path));
    if (info.isDir())
        return failWith(QStringLiteral("Is a directory"));
    if (info.exists() && !info.isFile())
        return failWith(QStringLiteral("Not a regular file"));
    auto file = std::make_unique<QFile>(info.filePath());
    // Unbuffered: every append is one write to the operating system, so a
    // row is in the file as soon as it was recorded.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return failWith(file->errorString());
    const int handle = g_nextGrowingHandle++;
    growingFiles()[handle] = std::move(file);
    return handle;
}

int AppendToGrowingFile(int handle, const char* data, std::size_t size)
{
    g_lastError.clear();
    auto it = growingFiles().find(handle);
    if (it == growingFiles().end() || (!data && size > 0))
        return 0;
    QFile& file = *it->second;
    qint64 done = 0;
    const qint64 total = qint64(size);
    while (done < total) {
        const qint64 n = file.write(data + done, total - done);
        if (n <= 0)
            return failWith(file.errorString());
        done += n;
    }
    return 1;
}

int CloseGrowingFile(int handle)
{
    g_lastError.clear();
    auto it = growingFiles().find(handle);
    if (it == growingFiles().end())
        return 0;
    std::unique_ptr<QFile> file = std::move(it->second);
    growingFiles().erase(it);
    file->close();
    if (file->error() != QFileDevice::NoError)
        return failWith(file->errorString());
    return 1;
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

// Parameter-file input and output over QSaveFile and QFile.
#include "platform/files.h"
#include "platform/qt_registry.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

using karvo::platform::pathFromProgram;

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

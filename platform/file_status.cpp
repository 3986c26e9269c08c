// What a path is before the program reads it.
#include "platform/file_status.h"
#include "platform/qt_registry.h"

#include <QFile>
#include <QFileInfo>

FileStatus ReadableFileStatus(const char* path, std::size_t maxBytes)
{
    const QFileInfo info(karvo::platform::pathFromProgram(path));
    if (!path || !*path || !info.exists())
        return FileStatus::Missing;
    if (info.isDir())
        return FileStatus::Folder;
    if (!info.isFile())
        return FileStatus::NotAFile;
    // Opening it asks the system with the rights the program runs with.
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return FileStatus::NotPermitted;
    if (info.size() > qint64(maxBytes))
        return FileStatus::TooLarge;
    return FileStatus::Readable;
}

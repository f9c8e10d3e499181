/*
 * Reads and copies files only when they are regular. openRegularFile() checks the type on the
 * opened handle, and readRegularFile() reads in chunks under a size cap. copyRegularFile() streams
 * into an atomic save, and syncDirectoryOf() flushes the parent directory after a committed
 * rename.
 */
#include "settings/regularfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <memory>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr qint64 kChunkSize = 64 * 1024;

// Opens the regular file at path for reading, or gives nothing. On Unix the
// file is opened without blocking and checked on the open descriptor, so
// nothing put in its place can hold up the caller.
std::unique_ptr<QFile> openRegularFile(const QString &path)
{
    auto file = std::make_unique<QFile>();
#ifdef Q_OS_WIN
    if (!QFileInfo(path).isFile())
        return nullptr;
    file->setFileName(path);
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
#else
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; O_NOCTTY keeps a terminal
    // from becoming the controlling one.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info = {};
    const int flags = ::fcntl(fd, F_GETFL);
    // The type is checked with fstat on the descriptor rather than the path, so nothing swapped in
    // after the open can pass. Blocking mode is then restored for ordinary reads.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0
        || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0
        || !file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
#endif
    return file;
}

} // namespace

std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxSize)
{
    const auto file = openRegularFile(path);
    if (!file || file->size() > maxSize)
        return std::nullopt;
    // The file may grow while it is read; never take more than the limit.
    QByteArray bytes;
    bytes.reserve(qsizetype(file->size()));
    std::array<char, kChunkSize> chunk;
    for (;;) {
        const qint64 got = file->read(chunk.data(), qint64(chunk.size()));
        // A chunk that would cross maxSize rejects the whole read. For example, with a 16 MiB cap
        // and 16 MiB already read, one more byte fails it.
        if (got < 0 || bytes.size() + got > maxSize)
            return std::nullopt;
        if (got == 0)
            return bytes;
        bytes.append(chunk.data(), qsizetype(got));
    }
}

bool copyRegularFile(const QString &from, const QString &to)
{
    const auto in = openRegularFile(from);
    if (!in)
        return false;
    QSaveFile out(to);
    // Unbuffered, so a failing write shows in write() rather than in a final flush.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    std::array<char, kChunkSize> chunk;
    for (;;) {
        const qint64 got = in->read(chunk.data(), qint64(chunk.size()));
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (out.write(chunk.data(), got) != got)
            return false;
    }
    if (out.error() != QFileDevice::NoError || !out.commit())
        return false;
    syncDirectoryOf(to);
    return true;
}

void syncDirectoryOf(const QString &file)
{
#ifdef Q_OS_WIN
    Q_UNUSED(file);
#else
    const QFileInfo info(file);
    // The canonical path resolves links, so the directory synced is the one holding the real file.
    const QString target = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QString dir = QFileInfo(target).absolutePath();
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
#endif
}

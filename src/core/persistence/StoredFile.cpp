/*
 * Reads a whole file into memory without ever waiting, and sorts the result into absent, read, or
 * unreadable with a reason. The path is opened non-blocking, then fstat checks that it is a
 * regular file no larger than maxBytes, and it is read in chunks to end of file.
 */
#include "StoredFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

StoredFileRead unreadable(const QString& problem)
{
    return {StoredFileRead::Outcome::unreadable, {}, problem};
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

StoredFileRead readStoredFile(const QString& path, qint64 maxBytes)
{
    if (path.isEmpty())
        return {};
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // A missing file, or a missing folder on the way to it, counts as absent rather than as a
        // problem.
        if (error == ENOENT || error == ENOTDIR)
            return {};
        return unreadable(errnoText(error));
    }
    // Closes the descriptor on every return below.
    struct FdCloser
    {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};

    struct stat info = {};
    // Checking the open descriptor, not the path, means the file checked is the one read.
    if (::fstat(fd, &info) != 0)
        return unreadable(errnoText(errno));
    if (!S_ISREG(info.st_mode))
        return unreadable(QStringLiteral("not a regular file"));
    // For a maxBytes of 8388608 the message reads "larger than 8 MB".
    const QString tooLarge = QStringLiteral("larger than %1 MB").arg(double(maxBytes) / (1024 * 1024));
    if (info.st_size > maxBytes)
        return unreadable(tooLarge);

    // Bounded as it reads too, for a file that grows meanwhile.
    QByteArray bytes;
    bytes.reserve(qsizetype(info.st_size));
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return unreadable(errnoText(errno));
        if (n == 0)
            break;
        bytes.append(chunk, n);
        if (bytes.size() > maxBytes)
            return unreadable(tooLarge);
    }
    return {StoredFileRead::Outcome::read, bytes, {}};
}

/*
 * Guards the process at start: one call makes an oversized write fail instead of ending the
 * process, another deletes a lock file only when its recorded pid cannot belong to a live process
 * here.
 */
#include "ProcessSafety.h"

#include "core/persistence/StoredFile.h"

#include <QFile>
#include <QList>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

bool removeStaleLock(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(path);
    struct stat info = {};
    // lstat rather than stat, so a symbolic link is never followed or removed.
    if (::lstat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    const StoredFileRead lock = readStoredFile(path, 4096);
    if (lock.outcome != StoredFileRead::Outcome::read)
        return false;

    const QList<QByteArray> lines = lock.bytes.split('\n');
    bool isNumber = false;
    // The first line holds the pid, the third the host; a missing line reads as empty.
    const qint64 pid = lines.value(0).trimmed().toLongLong(&isNumber);
    const QByteArray host = lines.value(2).trimmed();
    bool stale = !isNumber || pid <= 0 || pid > std::numeric_limits<pid_t>::max();
    // A process on another machine cannot hold this machine's settings: the app runs once per machine.
    if (!stale && !host.isEmpty() && host != QSysInfo::machineHostName().toUtf8())
        stale = true;
    // Signal 0 only probes; EPERM means alive under another user, so only ESRCH counts as gone.
    if (!stale && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        stale = true;
    return stale && ::unlink(name.constData()) == 0;
}

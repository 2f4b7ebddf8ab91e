#pragma once

#include <QString>

// A write past the file-size limit (ulimit -f) fails with EFBIG, so the save that meets it reports it,
// instead of SIGXFSZ ending the process on the spot. Call it first thing in main().
void ignoreFileSizeSignal();

// Removes the lock file at `path` (as QLockFile writes it: pid, application, host) when its owner cannot
// be alive: it names no process, another host, or a process of this host that is gone. A lock of a live
// process, and anything that is not a regular file of this user, is left alone. Never waits; true when it
// removed the file.
bool removeStaleLock(const QString& path);

/*
 * Finds and ends processes by reading /proc. ProcessesWithArgument scans the numeric entries owned
 * by the caller's real uid and matches whole command-line arguments. EndProcessesWithArgument
 * sends each match SIGKILL, then polls ProcessHasEnded every 20 ms until each is gone or a zombie,
 * failing once one shared deadline passes. SignalProcess wraps kill and carries errno in its
 * failure.
 */
#include "ProcessSearch.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

bool ProcessHasEnded(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // An entry that cannot be opened is taken as a process that no longer exists.
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // The state follows the command name in parentheses.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    // The last ')' skips any ')' inside the name, and the state sits two bytes past it: "12 (a) b)
    // Z 1" gives 'Z'.
    return close >= 0 && line.size() > close + 2 && line.at(close + 2) == 'Z';
}

QList<pid_t> ProcessesWithArgument(const QByteArray& argument)
{
    QList<pid_t> found;
    const uid_t me = ::getuid();
    const QStringList entries =
        QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const int pid = entry.toInt(&numeric);
        if (!numeric || pid == ::getpid())
            continue;
        struct stat st
        {
        };
        // Only entries whose /proc directory belongs to the caller's real uid are kept.
        if (::stat(QFile::encodeName(QStringLiteral("/proc/") + entry).constData(), &st) != 0 ||
            st.st_uid != me)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        // cmdline is NUL-separated, so an argument matches only as a whole element, never as part
        // of one.
        if (cmdline.readAll().split('\0').contains(argument))
            found.append(static_cast<pid_t>(pid));
    }
    return found;
}

Status EndProcessesWithArgument(const QByteArray& argument, std::chrono::milliseconds limit)
{
    const QList<pid_t> found = ProcessesWithArgument(argument);
    for (const pid_t pid : found)
        ::kill(pid, SIGKILL);
    // One deadline covers all processes: time spent waiting for one shortens the wait for the
    // next.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (const pid_t pid : found) {
        while (!ProcessHasEnded(pid)) {
            if (std::chrono::steady_clock::now() >= deadline)
                return Status::failure(QStringLiteral("process %1 (%2) could not be ended")
                                           .arg(pid)
                                           .arg(QString::fromLocal8Bit(argument)));
            ::usleep(20 * 1000);
        }
    }
    return {};
}

Status SignalProcess(pid_t pid, int signal)
{
    if (::kill(pid, signal) != 0)
        return Status::failure(QString::fromLocal8Bit(std::strerror(errno)), errno);
    return {};
}

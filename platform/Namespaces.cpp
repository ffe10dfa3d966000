/*
 * Puts processes into new Linux namespaces and tests in a forked child what the kernel allows.
 * PrepareNamespaceIds builds the one-line id maps in advance, so EnterNamespaces, run between fork
 * and exec, only makes system calls.
 */
#include "Namespaces.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool writeWhole(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const ssize_t written = ::write(fd, text.data(), text.size());
    // close() may change errno, so the write's errno is kept for the caller; a short write counts
    // as failure.
    const int err = errno;
    ::close(fd);
    errno = err;
    return written == static_cast<ssize_t>(text.size());
}

QString describeErrno(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

NamespaceIds PrepareNamespaceIds()
{
    const std::string uid = std::to_string(::geteuid());
    const std::string gid = std::to_string(::getegid());
    // Maps each id to itself, one id long: euid 1000 gives "1000 1000 1\n".
    return {uid + ' ' + uid + " 1\n", gid + ' ' + gid + " 1\n"};
}

int EnterNamespaces(const NamespaceIds& ids, int kinds)
{
    if (kinds == 0 || ::unshare(kinds) == 0)
        return 0;
    // Root succeeds at once. Any error but EPERM is final, and EPERM leads to a second try inside
    // a new user namespace.
    if (errno != EPERM)
        return errno;
    if (::unshare(CLONE_NEWUSER | kinds) != 0)
        return errno;
    // The group map may only be written once setgroups is refused; the
    // supplementary groups the process has stay with it all the same.
    if (!writeWhole("/proc/self/uid_map", ids.uidMap) ||
        !writeWhole("/proc/self/setgroups", "deny") ||
        !writeWhole("/proc/self/gid_map", ids.gidMap))
        return errno != 0 ? errno : EIO;
    return 0;
}

Status TryInChild(const std::function<int()>& step, const QString& what)
{
    const pid_t child = ::fork();
    if (child < 0) {
        const int err = errno;
        return Status::failure(
            QStringLiteral("no process could be started to try: %1").arg(describeErrno(err)), err);
    }
    // The child's answer is masked to the eight bits an exit code holds.
    if (child == 0)
        ::_exit(step() & 0xff);
    int status = 0;
    // Waits again when a signal interrupts the wait.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return {};
    if (WIFEXITED(status))
        return Status::failure(QStringLiteral("the system refuses %1: %2")
                                   .arg(what, describeErrno(WEXITSTATUS(status))),
                               WEXITSTATUS(status));
    // A child ended by a signal gives no errno.
    return Status::failure(QStringLiteral("the try of %1 was ended").arg(what));
}

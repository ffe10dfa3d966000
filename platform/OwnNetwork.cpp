#include "OwnNetwork.h"

#include <cups/cups.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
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

OwnNetworkSetup PrepareOwnNetwork()
{
    const std::string uid = std::to_string(::geteuid());
    const std::string gid = std::to_string(::getegid());
    return {uid + ' ' + uid + " 1\n", gid + ' ' + gid + " 1\n"};
}

int EnterOwnNetwork(const OwnNetworkSetup& setup)
{
    if (::unshare(CLONE_NEWNET) == 0)
        return 0;
    if (errno != EPERM)
        return errno;
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        return errno;
    // The group map may only be written once setgroups is refused; the
    // supplementary groups the process has stay with it all the same.
    if (!writeWhole("/proc/self/uid_map", setup.uidMap) ||
        !writeWhole("/proc/self/setgroups", "deny") ||
        !writeWhole("/proc/self/gid_map", setup.gidMap))
        return errno != 0 ? errno : EIO;
    return 0;
}

Status ProbeOwnNetwork()
{
    static std::mutex guard;
    static std::optional<Status> answer;
    const std::lock_guard<std::mutex> lock(guard);
    if (answer)
        return *answer;
    const OwnNetworkSetup setup = PrepareOwnNetwork();
    const pid_t child = ::fork();
    if (child < 0) {
        const int err = errno;
        return Status::failure(
            QStringLiteral("no process could be started to try: %1").arg(describeErrno(err)), err);
    }
    if (child == 0)
        ::_exit(EnterOwnNetwork(setup) & 0xff);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        answer = Status();
    else if (WIFEXITED(status))
        answer = Status::failure(QStringLiteral("the system refuses a network namespace: %1")
                                     .arg(describeErrno(WEXITSTATUS(status))),
                                 WEXITSTATUS(status));
    else
        answer = Status::failure(QStringLiteral("the try of a network namespace was ended"));
    return *answer;
}

NetworkFacts CurrentNetworkFacts()
{
    NetworkFacts facts;
    facts.sharedRequested = qgetenv("TABLORIA_OFFICE_NETWORK") == "shared";
    facts.printServer = QString::fromLocal8Bit(cupsServer());
    if (!facts.sharedRequested)
        facts.ownNetworkPossible = ProbeOwnNetwork();
    return facts;
}

NetworkChoice ChooseOfficeNetwork(const NetworkFacts& facts)
{
    if (facts.sharedRequested)
        return {false, QStringLiteral("TABLORIA_OFFICE_NETWORK=shared")};
    if (!facts.printServer.startsWith(QLatin1Char('/')))
        return {false, QStringLiteral("the print service is reached over the network (%1)")
                           .arg(facts.printServer)};
    if (!facts.ownNetworkPossible.ok())
        return {false, facts.ownNetworkPossible.message()};
    return {true, {}};
}

#include "PosixProcessRunner.h"

#include "ChildProcess.h"
#include "ProcessGroups.h"
#include "RunRegistry.h"
#include "Status.h"
#include "UniqueFd.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr qsizetype OutputKept = 64 * 1024;
// After the program has ended, something it started may hold its output open; what
// is there is read for this long, then no longer listened to.
constexpr std::chrono::milliseconds DrainTime(200);

using Clock = std::chrono::steady_clock;

QString errnoText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The spawn attributes of every child: /dev/null as input, the output pipe as
// standard output and error, default signal handling, and a process group of its
// own. Destroyed with their owner.
class SpawnSetup
{
public:
    SpawnSetup(const ProcessRequest& request, int output)
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
        if (!request.workingDirectory.isEmpty()) {
            m_cwd = QFile::encodeName(request.workingDirectory).toStdString();
            posix_spawn_file_actions_addchdir_np(&actions, m_cwd.c_str());
        }
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF |
                                                  POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

private:
    std::string m_cwd;
};

// A started program and the read end of its output.
struct Child
{
    pid_t pid = 0;
    UniqueFd output;
};

// Starts the program of request with its output into a new pipe. The child leads a
// process group of its own, registered with the run: an interruption of the run ends
// the group, with whatever the program started in it.
Result<Child> start(const ProcessRequest& request)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return Status::failure(QStringLiteral("cannot create a pipe: %1").arg(errnoText(errno)),
                               errno);
    Child child{0, UniqueFd(pipeFds[0])};
    const UniqueFd childEnd(pipeFds[1]);
    if (RunRegistry::abandoned())
        return Status::failure(QStringLiteral("the run was interrupted"));

    ChildVectors vectors(request);
    const SpawnSetup setup(request, childEnd.get());
    const bool searchPath = vectors.args[0].find('/') == std::string::npos;
    const int rc = searchPath
                       ? ::posix_spawnp(&child.pid, vectors.argv[0], &setup.actions,
                                        &setup.attributes, vectors.argv.data(), vectors.envp.data())
                       : ::posix_spawn(&child.pid, vectors.argv[0], &setup.actions,
                                       &setup.attributes, vectors.argv.data(), vectors.envp.data());
    if (rc != 0)
        return Status::failure(QStringLiteral("%1 could not be started: %2")
                                   .arg(request.arguments.first(), errnoText(rc)),
                               rc);
    RunRegistry::addProcessGroup(child.pid);
    return child;
}

void appendOutput(QByteArray& output, const char* data, qsizetype size)
{
    output.append(data, size);
    if (output.size() > OutputKept)
        output.remove(0, output.size() - OutputKept);
}

// Reads the child's output until it has ended and its output is drained, or until
// deadline (time_point::max() for none). Returns whether the deadline came first.
bool pump(const Child& child, Clock::time_point deadline, QByteArray& output)
{
    std::optional<Clock::time_point> drainUntil;
    bool outputOpen = true;
    char buffer[8192];
    for (;;) {
        if (!drainUntil && HasExited(child.pid))
            drainUntil = Clock::now() + DrainTime;
        if (drainUntil && (!outputOpen || Clock::now() >= *drainUntil))
            return false;
        if (!drainUntil && Clock::now() >= deadline)
            return true;
        if (!outputOpen) {
            ::usleep(20 * 1000);
            continue;
        }
        pollfd pfd{child.output.get(), POLLIN, 0};
        if (::poll(&pfd, 1, 50) > 0) {
            const ssize_t n = ::read(child.output.get(), buffer, sizeof buffer);
            if (n > 0)
                appendOutput(output, buffer, n);
            else if (n == 0 || (errno != EINTR && errno != EAGAIN))
                outputOpen = false;
        }
    }
}

// Ends the group of a child that is still running: asks it to end, gives it up to
// two seconds, then kills what is left (ProcessGroups.h) and reaps the child.
int endRunningGroup(pid_t child)
{
    EndProcessGroups({child}, std::chrono::seconds(2));
    return Reap(child);
}

// Reaps the child (ending its group first when it ran out of time) and fills in how
// it ended. The group leaves the run's registry before its number can be given to
// another.
void finish(const Child& child, const ProcessRequest& request, ProcessOutcome& outcome)
{
    int status = 0;
    if (outcome.timedOut) {
        RunRegistry::removeProcessGroup(child.pid);
        status = endRunningGroup(child.pid);
    } else {
        // What the child left in its group is killed without waiting for it.
        if (request.endGroupOnExit)
            ::kill(-child.pid, SIGKILL);
        RunRegistry::removeProcessGroup(child.pid);
        status = Reap(child.pid);
    }
    if (WIFSIGNALED(status))
        outcome.signal = WTERMSIG(status);
    else if (!outcome.timedOut && WIFEXITED(status))
        outcome.exitCode = WEXITSTATUS(status);
}

} // namespace

QString ProcessOutcome::describeFailure() const
{
    if (!started())
        return error;
    if (timedOut)
        return QStringLiteral("did not finish in time and was stopped");
    if (signal != 0)
        return QStringLiteral("was ended by signal %1 (%2)")
            .arg(signal)
            .arg(QString::fromLocal8Bit(::strsignal(signal)));
    return QStringLiteral("ended with exit code %1").arg(exitCode);
}

ProcessOutcome PosixProcessRunner::RunAndWait(const ProcessRequest& request)
{
    ProcessOutcome outcome;
    if (request.arguments.isEmpty()) {
        outcome.error = QStringLiteral("no program was named");
        return outcome;
    }
    Result<Child> child = start(request);
    if (!child.ok()) {
        outcome.error = child.status().message();
        return outcome;
    }
    outcome.pid = child.value().pid;
    const Clock::time_point deadline =
        request.timeout ? Clock::now() + *request.timeout : Clock::time_point::max();
    outcome.timedOut = pump(child.value(), deadline, outcome.output);
    child.value().output.reset();
    finish(child.value(), request, outcome);
    return outcome;
}

#include "BackgroundProcess.h"

#include "ChildProcess.h"
#include "Namespaces.h"
#include "OwnFiles.h"
#include "ProcessGroups.h"
#include "RunRegistry.h"
#include "UniqueFd.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The step at which a background child failed, as it reports it to its parent.
enum ChildStep : int
{
    Namespaces = 1,
    Files = 2,
    Exec = 3
};

// In the process that stands between us and a program in a process-ID namespace
// of its own: holds nothing of ours open, lets the program alone answer a request
// to end (a group signal reaches both), and ends as the program ended.
[[noreturn]] void waitAndPassOn(pid_t program)
{
    ::close_range(3, ~0U, 0);
    ::signal(SIGTERM, SIG_IGN);
    ::signal(SIGINT, SIG_IGN);
    ::signal(SIGHUP, SIG_IGN);
    int status = 0;
    while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status))
        ::_exit(128 + WTERMSIG(status));
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

} // namespace

void KillProcessGroup(pid_t group)
{
    ::kill(-group, SIGKILL);
}

Result<std::unique_ptr<BackgroundProcess>> BackgroundProcess::start(const ProcessRequest& request)
{
    if (request.arguments.isEmpty())
        return Status::failure(QStringLiteral("no program was named"));
    // An abandoned run starts nothing, nor makes the folders a start needs.
    if (RunRegistry::abandoned())
        return Status::failure(QStringLiteral("the run was interrupted"));
    // Everything the child needs is made before the fork: between fork and exec only
    // async-signal-safe calls are allowed in a program with threads.
    QString program = request.arguments.first();
    if (!program.contains(QLatin1Char('/')))
        program = QStandardPaths::findExecutable(program);
    if (program.isEmpty())
        return Status::failure(
            QStringLiteral("%1 could not be started: %2")
                .arg(request.arguments.first(), QString::fromLocal8Bit(std::strerror(ENOENT))),
            ENOENT);
    const std::string path = QFile::encodeName(program).toStdString();
    ChildVectors child(request);
    std::vector<char*>& argv = child.argv;
    std::vector<char*>& envp = child.envp;
    const NamespaceIds ids = PrepareNamespaceIds();
    const int kinds =
        (request.ownNetwork ? CLONE_NEWNET : 0) | (request.ownFiles ? OwnFilesNamespaces : 0);
    OwnFilesSetup files = request.ownFiles
                              ? PrepareOwnFiles(request.keptFolders, request.coverFolder)
                              : OwnFilesSetup();

    // The child reports a failed step (its namespaces, its view of the files, or the
    // exec) through this pipe,
    // which closes on success.
    int reportFds[2];
    if (::pipe2(reportFds, O_CLOEXEC) != 0)
        return Status::failure(QStringLiteral("cannot create a pipe: %1")
                                   .arg(QString::fromLocal8Bit(std::strerror(errno))),
                               errno);
    UniqueFd reportRead(reportFds[0]);
    UniqueFd reportWrite(reportFds[1]);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int err = errno;
        return Status::failure(
            QStringLiteral("%1 could not be started: %2")
                .arg(request.arguments.first(), QString::fromLocal8Bit(std::strerror(err))),
            err);
    }
    if (pid == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        // Nothing else of ours goes with it: a pipe it held open would keep whoever
        // reads the other end waiting for as long as the office runs.
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        ::signal(SIGPIPE, SIG_DFL);
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        int failed[2] = {ChildStep::Namespaces, EnterNamespaces(ids, kinds)};
        if (failed[1] == 0 && request.ownFiles) {
            failed[0] = ChildStep::Files;
            failed[1] = EnterOwnFiles(files);
        }
        if (failed[1] == 0 && request.ownFiles) {
            // Only a child enters the new process-ID namespace: this process stays
            // the one we know and waits for the program, which it reports as its own
            // end.
            const pid_t first = ::fork();
            if (first < 0)
                failed[1] = errno;
            else if (first > 0)
                waitAndPassOn(first);
            else {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                failed[1] = MountOwnProc();
            }
        }
        if (failed[1] == 0) {
            ::execve(path.c_str(), argv.data(), envp.data());
            failed[0] = ChildStep::Exec;
            failed[1] = errno;
        }
        [[maybe_unused]] const ssize_t written = ::write(reportWrite.get(), failed, sizeof failed);
        ::_exit(127);
    }
    reportWrite.reset();
    int failed[2] = {0, 0};
    ssize_t got = 0;
    do {
        got = ::read(reportRead.get(), failed, sizeof failed);
    } while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof failed)) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        const QString why = QString::fromLocal8Bit(std::strerror(failed[1]));
        if (failed[0] == ChildStep::Namespaces)
            return Status::failure(
                QStringLiteral("%1 could not be given %2 of its own: %3")
                    .arg(request.arguments.first(),
                         request.ownFiles && !request.ownNetwork
                             ? QStringLiteral("a view of the files")
                         : request.ownFiles ? QStringLiteral("a network and a view of the files")
                                            : QStringLiteral("a network"),
                         why),
                failed[1]);
        if (failed[0] == ChildStep::Files)
            return Status::failure(
                QStringLiteral("%1 could not be given a view of the files of its own: %2")
                    .arg(request.arguments.first(), why),
                failed[1]);
        return Status::failure(
            QStringLiteral("%1 could not be started: %2").arg(request.arguments.first(), why),
            failed[1]);
    }
    // An interruption of the run ends the program with the run's other programs (at
    // once, when the run was abandoned while it started).
    RunRegistry::addProcessGroup(pid);
    return std::unique_ptr<BackgroundProcess>(new BackgroundProcess(pid));
}

BackgroundProcess::~BackgroundProcess()
{
    end(std::chrono::milliseconds(0));
}

void BackgroundProcess::keep(int status)
{
    if (WIFEXITED(status))
        m_exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        m_exitStatus = 128 + WTERMSIG(status);
    else
        m_exitStatus = -1;
}

bool BackgroundProcess::running()
{
    if (m_exitStatus)
        return false;
    if (!HasExited(m_pid))
        return true;
    ::kill(-m_pid, SIGKILL); // what it left in its group
    reap();
    return false;
}

void BackgroundProcess::reap()
{
    // The group leaves the run's registry before its number can be given to another.
    RunRegistry::removeProcessGroup(m_pid);
    keep(Reap(m_pid));
}

void BackgroundProcess::end(std::chrono::milliseconds grace)
{
    if (!running())
        return;
    EndProcessGroups({m_pid}, grace);
    reap();
}

#include "ProcessGroups.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// After the grace: how long killed members may take to be reaped by their parents,
// and the leaders to end.
constexpr std::chrono::milliseconds KillTime = 500ms;
constexpr std::chrono::milliseconds PollTime = 10ms;

struct ProcessEntry
{
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t group = 0;
    bool zombie = false;
};

// Every process /proc shows, with its parent, group and whether it is a zombie.
std::vector<ProcessEntry> processes()
{
    std::vector<ProcessEntry> found;
    const QStringList entries =
        QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const int pid = entry.toInt(&numeric);
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state parent group ...": the name may hold anything, even ')'.
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() < 3 || fields[0].isEmpty())
            continue;
        found.push_back({static_cast<pid_t>(pid), static_cast<pid_t>(fields[1].toInt()),
                         static_cast<pid_t>(fields[2].toInt()), fields[0].at(0) == 'Z'});
    }
    return found;
}

bool contains(const std::vector<pid_t>& list, pid_t pid)
{
    return std::find(list.begin(), list.end(), pid) != list.end();
}

// The members of groups that still run; with leadersToo false, the others only.
// A zombie that is not a leader is counted while waitingForReap, as it shows that
// its parent has not taken it yet.
std::vector<pid_t> members(const std::vector<pid_t>& groups, bool leadersToo, bool waitingForReap)
{
    std::vector<pid_t> found;
    for (const ProcessEntry& p : processes()) {
        if (!contains(groups, p.group))
            continue;
        const bool leader = p.pid == p.group;
        if (leader && !leadersToo)
            continue;
        if (p.zombie && !(waitingForReap && !leader))
            continue;
        found.push_back(p.pid);
    }
    return found;
}

// Waits until test finds no process, or until limit has passed; returns what it
// found last.
template <typename Test>
std::vector<pid_t> waitUntilNone(Test test, std::chrono::milliseconds limit)
{
    const auto deadline = Clock::now() + limit;
    std::vector<pid_t> left = test();
    while (!left.empty() && Clock::now() < deadline) {
        std::this_thread::sleep_for(PollTime);
        left = test();
    }
    return left;
}

} // namespace

void EndProcessGroups(const std::vector<pid_t>& leaders, std::chrono::milliseconds grace)
{
    std::vector<pid_t> groups;
    for (const pid_t leader : leaders)
        if (leader > 1 && leader != ::getpgrp() && !contains(groups, leader))
            groups.push_back(leader);
    if (groups.empty())
        return;

    const auto running = [&groups] { return members(groups, true, false); };
    if (grace.count() > 0) {
        for (const pid_t group : groups)
            ::kill(-group, SIGTERM);
        if (waitUntilNone(running, grace).empty())
            return;
    }
    for (const pid_t pid : members(groups, false, false))
        ::kill(pid, SIGKILL);
    waitUntilNone([&groups] { return members(groups, false, true); }, KillTime);
    for (const pid_t group : groups)
        ::kill(-group, SIGKILL);
    waitUntilNone(running, KillTime);
}

void EndChildProcesses(std::chrono::milliseconds grace)
{
    // A child that another thread starts meanwhile is ended on the next round.
    const auto deadline = Clock::now() + grace + 4 * KillTime;
    for (bool first = true;; first = false) {
        pid_t reaped = 0;
        do {
            int status = 0;
            reaped = ::waitpid(-1, &status, WNOHANG);
        } while (reaped > 0 || (reaped < 0 && errno == EINTR));
        if (reaped < 0 || Clock::now() >= deadline)
            return; // no child left (ECHILD), or no more time
        std::vector<pid_t> groups;
        for (const ProcessEntry& p : processes()) {
            if (p.parent != ::getpid() || p.zombie)
                continue;
            if (p.group == ::getpgrp())
                ::kill(p.pid, SIGKILL); // a child without a group of its own
            else
                groups.push_back(p.group);
        }
        if (groups.empty())
            std::this_thread::sleep_for(PollTime);
        else
            EndProcessGroups(groups, first ? grace : std::chrono::milliseconds(0));
    }
}

void KeepOrphans(bool on)
{
    ::prctl(PR_SET_CHILD_SUBREAPER, on ? 1 : 0);
}

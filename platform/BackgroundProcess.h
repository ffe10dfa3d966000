#pragma once

#include "ProcessRunner.h"
#include "Status.h"

#include <chrono>
#include <memory>
#include <optional>

#include <sys/types.h>

// A program that runs beside ours until we end it, such as the office that serves a
// whole conversion run. It gets /dev/null for its input and output and a process
// group of its own. The kernel kills it when the thread that started it ends, so
// that it never outlives the run that needs it, not even a crash or Ctrl-C of ours.
// Only our own child is ever waited for and reaped.
class BackgroundProcess
{
public:
    // Starts request.arguments with request.environment, in a network of its own when
    // request.ownNetwork and with a view of the files of its own when
    // request.ownFiles; the working directory and time limit of the request are not
    // used. With a view of the files of its own the program is the only child of the
    // process started, which waits for it in the namespaces' stead and ends as it
    // ended: pid() and the process group then cover both.
    static Result<std::unique_ptr<BackgroundProcess>> start(const ProcessRequest& request);

    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    pid_t pid() const { return m_pid; }

    // Whether the program still runs. Once it has ended it is reaped and its exit
    // code (or the signal that ended it, as 128 + signal) is kept.
    bool running();
    std::optional<int> exitStatus() const { return m_exitStatus; }

    // Ends the program's group as EndProcessGroups does (ProcessGroups.h): asks it to
    // end, waits up to grace, kills what is left, the program last, and reaps the
    // program. Does nothing once it has ended.
    void end(std::chrono::milliseconds grace);

private:
    explicit BackgroundProcess(pid_t pid) : m_pid(pid) {}
    void keep(int status);
    void reap();

    pid_t m_pid = 0;
    std::optional<int> m_exitStatus;
};

// Kills every process of group at once (SIGKILL). Safe from any thread: for a
// watchdog that must stop a program whose owner is blocked in a call to it.
void KillProcessGroup(pid_t group);

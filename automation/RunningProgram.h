#pragma once

#include "ProcessRunner.h"
#include "Status.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <sys/types.h>

// A program started to run beside ours, as the office of a run is: what its owner
// asks of it while it runs. The real one is a BackgroundProcess; tests give a fake.
class RunningProgram
{
public:
    virtual ~RunningProgram() = default;

    virtual pid_t pid() const = 0;
    // Whether the program still runs; once it has ended, exitStatus() tells how.
    virtual bool running() = 0;
    // The exit code, or 128 + the signal that ended it; empty while it runs.
    virtual std::optional<int> exitStatus() const = 0;
    // Asks the program to end, waits up to grace, then kills it and reaps it.
    virtual void end(std::chrono::milliseconds grace) = 0;
};

// Starts a program as request says, or fails with the reason.
using ProgramStarter =
    std::function<Result<std::unique_ptr<RunningProgram>>(const ProcessRequest& request)>;

// BackgroundProcess::start (BackgroundProcess.h): its own process group, ended with
// the thread that started it.
Result<std::unique_ptr<RunningProgram>> StartBackgroundProgram(const ProcessRequest& request);

// How a program that no longer runs ended, for a message that names the program
// before it: "was ended by signal 9", "ended with exit code 1"; "stopped answering"
// when it has not ended.
QString DescribeEnd(const RunningProgram& program);

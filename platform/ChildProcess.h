#pragma once

#include "ProcessRunner.h"

#include <string>
#include <vector>

#include <sys/types.h>

// What the two ways of starting a program share: the vectors exec takes, and the
// waiting for and reaping of our own child.

// The argument and environment vectors of a child, in the form exec takes, made
// before the child exists.
struct ChildVectors
{
    explicit ChildVectors(const ProcessRequest& request);

    std::vector<std::string> args;
    std::vector<std::string> env;
    std::vector<char*> argv;
    std::vector<char*> envp;
};

// Whether child has ended, without reaping it: until it is reaped its number
// cannot name another process group, so its own group can still be killed safely.
bool HasExited(pid_t child);

// Waits for child to end and returns its wait status.
int Reap(pid_t child);

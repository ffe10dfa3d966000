#pragma once

#include "ConversionRun.h"

#include <chrono>
#include <functional>

class Terminal;

// How the command line waits for the lock that keeps two conversions of the same
// user apart: it says once which process holds it, then waits, showing the time
// waited on the terminal, for as long as it takes: the other run ends by itself, and
// an interruption (Ctrl-C) ends the wait. sleep is the pause between two tries.
LockWait TerminalLockWait(Terminal& terminal,
                          std::function<void(std::chrono::milliseconds)> sleep = nullptr);

// Takes the lock at path, waiting as above.
Result<InstanceLock>
AcquireConversionLock(const QString& path, Terminal& terminal,
                      const std::function<void(std::chrono::milliseconds)>& sleep = nullptr);

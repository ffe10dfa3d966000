/*
 * Builds the callback that AcquireRunLock calls while another process holds the lock, and takes
 * the lock with it.
 */
#include "ConversionLock.h"

#include "Terminal.h"

#include <thread>

LockWait TerminalLockWait(Terminal& terminal, std::function<void(std::chrono::milliseconds)> sleep)
{
    // terminal is held by reference, so it must outlive the callback; tries lets only the first
    // call print the message, and later calls replace a progress line.
    return [&terminal, sleep = std::move(sleep),
            tries = 0](pid_t holder, std::chrono::milliseconds waited) mutable {
        constexpr std::chrono::milliseconds Pause(200);
        const QString who = holder > 0 ? QStringLiteral("process %1").arg(holder)
                                       : QStringLiteral("another process");
        if (tries++ == 0)
            terminal.printMessage(
                QStringLiteral("tabloria-convert: another conversion of yours (%1) is running; "
                               "waiting for it to finish (Ctrl-C stops waiting)")
                    .arg(who));
        else
            terminal.showProgress(
                QStringLiteral("waiting for %1 ... %2 s")
                    .arg(who)
                    .arg(std::chrono::duration_cast<std::chrono::seconds>(waited).count()));
        if (sleep)
            sleep(Pause);
        else
            std::this_thread::sleep_for(Pause);
        // Returning true on every call keeps waiting with no limit.
        return true;
    };
}

Result<InstanceLock>
AcquireConversionLock(const QString& path, Terminal& terminal,
                      const std::function<void(std::chrono::milliseconds)>& sleep)
{
    return AcquireRunLock(path, TerminalLockWait(terminal, sleep));
}

/*
 * Steers one conversion run over the machine access that RunParts supplies. It takes the per-user
 * run lock, optionally waiting through a callback, and starts the worker thread or runs inline.
 * finish joins the worker, ends the office and releases the lock. m_running and m_workerEnded are
 * atomics, so other threads and abandon can read them; m_worker is joined in start, finish and the
 * destructor.
 */
#include "ConversionRun.h"

#include "PrintContract.h"
#include "ProcessGroups.h"
#include "RunShutdown.h"
#include "StandardConverters.h"

#include <cerrno>

Result<InstanceLock> AcquireRunLock(const QString& path, const LockWait& wait)
{
    const auto begin = std::chrono::steady_clock::now();
    Result<InstanceLock> lock = InstanceLock::acquire(path, InstanceLock::Mode::TryOnce);
    // Only EWOULDBLOCK is retried, and only while wait returns true. wait gets the holder and the
    // milliseconds since the first try, and any other error is returned at once.
    while (!lock.ok() && lock.status().code() == EWOULDBLOCK && wait &&
           wait(InstanceLock::holder(path), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now() - begin)))
        lock = InstanceLock::acquire(path, InstanceLock::Mode::TryOnce);
    return lock;
}

PasswordProblem CheckPasswords(const ConversionSettings& settings)
{
    // The owner check comes first: with both passwords on and both empty, the result is
    // OwnerPasswordEmpty.
    if (settings.ownerPasswordEnabled != 0 && settings.ownerPassword.isEmpty())
        return PasswordProblem::OwnerPasswordEmpty;
    if (settings.userPasswordEnabled != 0) {
        if (settings.userPassword.isEmpty())
            return PasswordProblem::UserPasswordEmpty;
        // A user password needs owner text. Whether the owner password is switched on does not
        // matter here.
        if (settings.ownerPassword.isEmpty())
            return PasswordProblem::UserWithoutOwner;
    }
    return PasswordProblem::None;
}

// m_workFolder can read m_parts here because m_parts is declared, and so initialised, before it.
ConversionRun::ConversionRun(std::unique_ptr<RunParts> parts)
    : m_parts(std::move(parts)), m_workFolder(m_parts->services().workFolder)
{
}

ConversionRun::~ConversionRun()
{
    if (m_worker.joinable())
        m_worker.join();
}

Status ConversionRun::prepareWorkFolder()
{
    return PrepareWorkFolder(m_workFolder);
}

Status ConversionRun::recover()
{
    // Holding the lock selects the variant meant for use under the run lock.
    return m_lock ? RecoverAfterAbruptEndLocked(m_workFolder, m_parts->spooler())
                  : RecoverAfterAbruptEnd(m_workFolder, m_parts->spooler());
}

Status ConversionRun::lock(const LockWait& wait)
{
    Result<InstanceLock> lock = AcquireRunLock(ConversionLockFile(m_workFolder), wait);
    if (!lock.ok())
        return lock.status();
    m_lock.emplace(std::move(lock).value());
    // running() turns true only once the lock is held.
    m_running = true;
    // What the run's programs leave behind when they are ended stays ours to end
    // and reap, rather than passing to process 1.
    KeepOrphans(true);
    return {};
}

void ConversionRun::start(RunEvents& events, RunRequest request, std::function<void()> ended)
{
    // Assigning to a joinable std::thread calls std::terminate, so the old worker must be joined
    // first.
    if (m_worker.joinable())
        m_worker.join(); // the worker of a run that was never finished
    m_workerEnded = false;
    // The office ends on the worker's thread, which started it: the kernel ends an
    // office whose starting thread is gone.
    m_worker = StartConversionRun(events, std::move(request), m_parts->converters(),
                                  m_parts->services(), [this, ended = std::move(ended)] {
                                      // The office ends first, then the flag is set, so ended
                                      // already sees workerEnded() as true.
                                      m_parts->endOffice();
                                      m_workerEnded = true;
                                      if (ended)
                                          ended();
                                  });
}

void ConversionRun::run(RunEvents& events, const RunRequest& request)
{
    // Nothing here ends the office; finish does that.
    ConversionWorker(events, request, m_parts->converters(), m_parts->services());
}

void ConversionRun::finish()
{
    if (m_worker.joinable())
        m_worker.join();
    m_parts->endOffice();
    KeepOrphans(false);
    m_running = false;
    // The lock is released last, after running() has turned false.
    m_lock.reset();
}

Status ConversionRun::abandon()
{
    // Without a lock held there is no run to abandon, so this succeeds at once.
    if (!m_running.load())
        return {};
    return AbandonRun(m_workFolder, m_parts->spooler(), m_parts->jobs());
}

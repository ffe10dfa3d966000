#pragma once

#include "ConversionWorker.h"
#include "InstanceLock.h"
#include "Status.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class PrintJobWatch;

// Called after each try that finds the run lock held by another run of the user,
// with that run's process (0 when unknown) and the time waited so far. It pauses
// before the next try, and returns false to stop waiting.
using LockWait = std::function<bool(pid_t holder, std::chrono::milliseconds waited)>;

// Takes the run lock at path, waiting as wait says; without wait a lock held
// elsewhere fails at once with EWOULDBLOCK.
Result<InstanceLock> AcquireRunLock(const QString& path, const LockWait& wait);
class Spooler;

// What a run reaches on the machine: the converters and their services, the print
// service and the office of the run. Each program builds one for its whole life
// (StandardRunParts for the real machine); tests give fakes.
class RunParts
{
public:
    virtual ~RunParts() = default;
    virtual const ConverterTable& converters() const = 0;
    virtual ConverterServices& services() = 0;
    virtual Spooler& spooler() = 0;
    virtual PrintJobWatch& jobs() = 0;
    // Ends the office of the run that has just ended; the next run starts a new one.
    virtual void endOffice() = 0;
};

// What is wrong with the passwords of the security settings, in the order the
// windows ask for them.
enum class PasswordProblem
{
    None,
    OwnerPasswordEmpty, // the owner password is on but empty
    UserPasswordEmpty,  // the user password is on but empty
    UserWithoutOwner,   // a user password without an owner password
};
PasswordProblem CheckPasswords(const ConversionSettings& settings);

// A conversion run from its start to its end, the same for the windows, the command
// line and the tests: the program start (the work folder, and the default printer
// that a run which ended abruptly left behind), the lock that keeps two runs of one
// user apart, the run on a worker thread, the end of the run's office, and the
// abandonment of a run when the program is interrupted or the session ends.
//
// Typical life:
//   ConversionRun run(StandardRunParts(...));
//   run.prepareWorkFolder(); run.recover();   // at program start
//   run.lock();                                // Convert pressed, or the command line read
//   run.start(events, request, ended);         // the windows: a worker thread
//   ... once ended has run: run.finish();
// or, for a front end that waits, run.run(events, request); run.finish();
// and from a signal thread at any moment: run.abandon().
class ConversionRun
{
public:
    explicit ConversionRun(std::unique_ptr<RunParts> parts);
    ~ConversionRun();
    ConversionRun(const ConversionRun&) = delete;
    ConversionRun& operator=(const ConversionRun&) = delete;

    const QString& workFolder() const { return m_workFolder; }
    const ConverterTable& converters() const { return m_parts->converters(); }
    ConverterServices& services() { return m_parts->services(); }

    // Makes the work folder ready. The failure tells the user what to do.
    Status prepareWorkFolder();

    // Puts back a default printer that a run which ended abruptly left on "Pellucor":
    // at program start when no run of this user holds the lock (a run under way
    // restores it itself), or with the lock held, before the first file. The failure
    // says what the default printer is left as.
    Status recover();

    // Takes the lock for a run. Without wait, or when wait says stop, a lock held by
    // another run fails with EWOULDBLOCK.
    Status lock(const LockWait& wait = nullptr);

    // Runs the request on a worker thread of the run's own and tells events how it
    // goes. When the last event has been told, the run's office is ended and ended
    // runs, both on that thread.
    void start(RunEvents& events, RunRequest request, std::function<void()> ended = {});

    // Whether the worker of the last start has told its last event.
    bool workerEnded() const { return m_workerEnded.load(); }

    // The same on the calling thread; returns when the run has ended.
    void run(RunEvents& events, const RunRequest& request);

    // After the run: waits for its worker, if one was started (the worker must not
    // be waiting on the caller), ends the run's office if it still runs and lets the
    // lock go.
    void finish();

    // Whether a run holds the lock (from lock() to finish()).
    bool running() const { return m_running.load(); }

    // Ends a run that cannot go on: everything it started is ended and removed, its
    // print job cancelled and the default printer put back. Any thread, any time;
    // the run's own thread must not be waited for afterwards. Without a run it does
    // nothing. The failure says why the default printer could not be put back.
    Status abandon();

private:
    std::unique_ptr<RunParts> m_parts;
    QString m_workFolder;
    std::optional<InstanceLock> m_lock;
    std::atomic<bool> m_running{false};
    std::thread m_worker;
    std::atomic<bool> m_workerEnded{false};
};

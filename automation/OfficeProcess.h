#pragma once

#include "InstanceLock.h"
#include "LibreOffice.h"
#include "OwnNetwork.h"
#include "RunningProgram.h"

#include <functional>
#include <memory>
#include <optional>

// The process of the office of a run, without what is said to it: the private
// profile and the lock beside it, the office's command line and environment, its
// network, its start and its end.
//
// A start takes the profile (waiting up to options.lockLimit for another conversion
// that holds it), ends an office a crash left on it, writes the profile's settings,
// and starts the office with a private pipe to accept calls on. The office may end
// at once asking to be started again (after it has set up a new profile, say): it
// is, once. The network is chosen before the first start and kept for the later
// ones. The profile stays taken from the first start until end().
//
// Calls come from one thread at a time.
class OfficeProcess
{
public:
    // Waits until the office answers on pipe, or fails with the reason.
    using Answer = std::function<Status(const QString& pipe, RunningProgram& office)>;

    // An empty options.profileFolder is DefaultLibreOfficeProfile(); it is made
    // absolute.
    explicit OfficeProcess(LibreOfficeOptions options,
                           ProgramStarter starter = StartBackgroundProgram);
    ~OfficeProcess();
    OfficeProcess(const OfficeProcess&) = delete;
    OfficeProcess& operator=(const OfficeProcess&) = delete;

    // Starts the office of programFolder (the folder LibreOfficeProgramFolder()
    // finds) and returns once answered has succeeded; an office of an earlier start
    // is ended first. On failure no office runs.
    Status start(const QString& programFolder, const Answer& answered);

    // Ends the office that runs, if any: asks it to end, kills it after grace, reaps
    // it. The profile stays taken.
    void stop(std::chrono::milliseconds grace);

    // stop(grace), and lets the profile go.
    void end(std::chrono::milliseconds grace);

    // The office started last, until stop(); it may have ended since.
    RunningProgram* program() const { return m_program.get(); }
    // The network of the office, once one has started.
    const std::optional<NetworkChoice>& network() const { return m_network; }
    const LibreOfficeOptions& options() const { return m_options; }
    const QString& profileFolder() const { return m_options.profileFolder; }

private:
    Status takeProfile();
    QString profileArgument() const;
    ProcessRequest request(const QString& programFolder, const QString& pipe);

    LibreOfficeOptions m_options;
    ProgramStarter m_starter;
    std::optional<InstanceLock> m_profileLock;
    std::optional<NetworkChoice> m_network;
    std::unique_ptr<RunningProgram> m_program;
};

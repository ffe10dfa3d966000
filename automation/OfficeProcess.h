#pragma once

#include "InstanceLock.h"
#include "LibreOffice.h"
#include "OfficeWalls.h"
#include "RunningProgram.h"

#include <functional>
#include <memory>
#include <optional>

// The process of the office of a run, without what is said to it: the private
// profile and the lock beside it, the office's command line and environment, its
// walls, its start and its end.
//
// A start takes the profile (waiting up to options.lockLimit for another conversion
// that holds it), ends an office a crash left on it, writes the profile's settings,
// and starts the office with a private pipe to accept calls on. The office may end
// at once asking to be started again (after it has set up a new profile, say): it
// is, once. The walls are chosen before the first start and kept for the later
// ones. The profile stays taken from the first start until end().
//
// Behind a wall around the files, each start has a private folder (mode 0700) that
// the office sees besides its profile: its temporary files and the socket of its
// pipe are made there, and the documents it is to load are copied there. The
// folder goes with the office at stop(), or with the run when it is interrupted.
//
// Calls come from one thread at a time.
// Where the office accepts calls: the name of its pipe, and the folder in which the
// pipe's socket is made, empty where the office chooses it as always.
struct OfficePipe
{
    QString name;
    QString folder;
};

class OfficeProcess
{
public:
    // Waits until the office answers on pipe, or fails with the reason.
    using Answer = std::function<Status(const OfficePipe& pipe, RunningProgram& office)>;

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
    // The walls of the office, once one has started.
    const std::optional<OfficeWalls>& walls() const { return m_walls; }
    // The private folder of the office that runs behind a wall around the files;
    // empty otherwise.
    const QString& privateFolder() const { return m_privateFolder; }
    // In the private folder: what the office sees in the places where people keep
    // their files, each below its own path (/home/ann/... as <cover>/home/ann/...).
    QString coverFolder() const
    {
        return m_privateFolder.isEmpty() ? QString() : m_privateFolder + QStringLiteral("/cover");
    }
    const LibreOfficeOptions& options() const { return m_options; }
    const QString& profileFolder() const { return m_options.profileFolder; }

private:
    Status takeProfile();
    QString profileArgument() const;
    ProcessRequest request(const QString& programFolder, const OfficePipe& pipe);
    Status makePrivateFolder();
    void removePrivateFolder();

    LibreOfficeOptions m_options;
    ProgramStarter m_starter;
    std::optional<InstanceLock> m_profileLock;
    std::optional<OfficeWalls> m_walls;
    QString m_privateFolder;
    std::unique_ptr<RunningProgram> m_program;
};

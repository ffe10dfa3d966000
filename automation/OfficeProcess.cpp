/*
 * Manages the office process of a run: the profile lock, the private folder, the command line and
 * environment, and the start-with-restart loop. start() takes the profile and ends offices left on
 * it. It then writes the combined settings, chooses the walls once, and makes a private folder
 * when the files are walled. Finally it starts the program and waits on the caller's Answer.
 * stop() ends the program and removes the private folder but keeps the lock; end() also releases
 * the lock, and the destructor calls end() with no grace.
 */
#include "OfficeProcess.h"

#include "PrivateFile.h"
#include "ProcessSearch.h"
#include "RunRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <atomic>
#include <cerrno>

#include <unistd.h>

namespace {

// The exit status with which the office asks to be started again (after it has
// set up a new profile, say).
constexpr int RestartRequested = 81;

} // namespace

OfficeProcess::OfficeProcess(LibreOfficeOptions options, ProgramStarter starter)
    : m_options(std::move(options)), m_starter(std::move(starter))
{
    if (m_options.profileFolder.isEmpty())
        m_options.profileFolder = DefaultLibreOfficeProfile();
    // The folder is made absolute and cleaned once here, so profileArgument and the lock path stay
    // identical across starts. Example: "prof/../lo" run from /work gives /work/lo.
    m_options.profileFolder = QDir::cleanPath(QDir(m_options.profileFolder).absolutePath());
}

OfficeProcess::~OfficeProcess()
{
    end(std::chrono::milliseconds(0));
}

Status OfficeProcess::takeProfile()
{
    const QString parent = QFileInfo(m_options.profileFolder).absolutePath();
    // The parent folder is made on every call, even while the lock is held. The lock itself is
    // taken at most once until end() resets it.
    if (!QDir().mkpath(parent))
        return Status::failure(QStringLiteral("the folder %1 cannot be created").arg(parent));
    if (m_profileLock)
        return {};
    Result<InstanceLock> lock = InstanceLock::acquireWithin(
        m_options.profileFolder + QStringLiteral(".lock"), m_options.lockLimit);
    if (!lock.ok()) {
        // EWOULDBLOCK is reported as lockLimit running out while another holder kept the lock. Any
        // other failure is passed on unchanged.
        if (lock.status().code() == EWOULDBLOCK)
            return Status::failure(
                QStringLiteral("another conversion kept LibreOffice busy for too long (profile %1)")
                    .arg(m_options.profileFolder));
        return lock.status();
    }
    m_profileLock.emplace(std::move(lock).value());
    return {};
}

QString OfficeProcess::profileArgument() const
{
    // start() hands this same string to EndProcessesWithArgument, so the command line and that
    // search always agree on the profile URL.
    return QStringLiteral("-env:UserInstallation=") +
           QUrl::fromLocalFile(m_options.profileFolder).toString(QUrl::FullyEncoded);
}

Status OfficeProcess::makePrivateFolder()
{
    // Any folder from an earlier start is removed first, so at most one private folder is
    // registered at a time.
    removePrivateFolder();
    // The office names the sockets of its pipes "OSL_PIPE_<uid>_<name>" in this
    // folder, its own instance pipe's name being 48 characters long, and a socket's
    // path has room for 107: the folder lies directly in /tmp to leave room for them.
    const Result<QString> folder = PrivateFile::createTemporaryFolder(
        QStringLiteral("/tmp"), QStringLiteral("tabloria-office-"));
    if (!folder.ok())
        return Status::failure(
            QStringLiteral("no private folder for LibreOffice: %1").arg(folder.status().message()));
    m_privateFolder = folder.value();
    RunRegistry::addFolder(m_privateFolder);
    return {};
}

void OfficeProcess::removePrivateFolder()
{
    if (m_privateFolder.isEmpty())
        return;
    RunRegistry::removeFolder(m_privateFolder);
    // The folder is unregistered before it is deleted, and clearing the member makes a second call
    // do nothing.
    QDir(m_privateFolder).removeRecursively();
    m_privateFolder.clear();
}

// m_walls must already be set, as start() does before calling this; it is dereferenced without a
// check.
ProcessRequest OfficeProcess::request(const QString& programFolder, const OfficePipe& pipe)
{
    // The office program itself rather than its start script, so that the process we
    // start and reap is the office.
    const QString office = programFolder + QStringLiteral("/soffice.bin");
    ProcessRequest request;
    request.arguments = {
        QFileInfo(office).isExecutable() ? office : m_options.program,
        profileArgument(),
        QStringLiteral("--headless"),
        QStringLiteral("--invisible"),
        QStringLiteral("--norestore"),
        QStringLiteral("--nologo"),
        QStringLiteral("--nodefault"),
        QStringLiteral("--nolockcheck"),
        QStringLiteral("--accept=pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipe.name)};
    // They would override the printer the office is told to use.
    request.environment = {{QStringLiteral("PRINTER"), std::nullopt},
                           {QStringLiteral("LPDEST"), std::nullopt}};
    request.ownNetwork = m_walls->ownNetwork;
    request.ownFiles = m_walls->ownFiles;
    // The profile and private folder are kept, and a cover folder is given, only behind a file
    // wall. The socket-path argument is inserted at index 2, right after the profile argument.
    if (request.ownFiles) {
        request.keptFolders = {m_options.profileFolder, m_privateFolder};
        request.coverFolder = coverFolder();
        // /tmp and /var/tmp are empty and read-only behind the wall, so the office
        // makes its pipe's socket where this names; its temporary files go beside it.
        request.arguments.insert(2, QStringLiteral("-env:OSL_SOCKET_PATH=") + pipe.folder);
        request.environment.emplace_back(QStringLiteral("TMPDIR"), m_privateFolder);
    }
    return request;
}

Status OfficeProcess::start(const QString& programFolder, const Answer& answered)
{
    // An office from an earlier start is ended at once, before the profile is taken again.
    stop(std::chrono::milliseconds(0));
    if (const Status taken = takeProfile(); !taken.ok())
        return taken;
    // Offices whose command line holds this exact profile argument are given five seconds to end.
    if (const Status ended =
            EndProcessesWithArgument(QFile::encodeName(profileArgument()), std::chrono::seconds(5));
        !ended.ok())
        return Status::failure(QStringLiteral("LibreOffice left on the profile %1: %2")
                                   .arg(m_options.profileFolder, ended.message()));
    // The order is the version setting, then the closed-document settings, then options.settings.
    // WriteProfileSettings replaces earlier items with later ones, so an option for the same path
    // and name overrides a built-in setting.
    std::vector<ProfileSetting> settings = WarmStartSettings(LibreOfficeVersion(programFolder));
    const std::vector<ProfileSetting> closed = ClosedDocumentSettings();
    settings.insert(settings.end(), closed.begin(), closed.end());
    settings.insert(settings.end(), m_options.settings.begin(), m_options.settings.end());
    if (const Status written = WriteProfileSettings(m_options.profileFolder, settings);
        !written.ok())
        return written;

    // The walls are chosen only at the first start. onMissingWall is called only then, so at most
    // once per OfficeProcess.
    if (!m_walls) {
        m_walls =
            m_options.chooseWalls ? m_options.chooseWalls() : ChooseOfficeWalls(CurrentWallFacts());
        if (!m_walls->complete() && m_options.onMissingWall)
            m_options.onMissingWall(m_walls->missing);
    }
    // The counter is shared by every OfficeProcess in this process, so pipe names differ across
    // starts and instances. Example: uid 1000, pid 4242 and the third start give
    // tabloria-1000-4242-3.
    static std::atomic<int> pipes{0};
    OfficePipe pipe{
        QStringLiteral("tabloria-%1-%2-%3").arg(::getuid()).arg(::getpid()).arg(++pipes), {}};
    // Without a file wall, pipe.folder stays empty.
    if (m_walls->ownFiles) {
        if (const Status made = makePrivateFolder(); !made.ok())
            return made;
        pipe.folder = m_privateFolder;
    }
    const ProcessRequest started = request(programFolder, pipe);
    // A failed answer is retried only after the first attempt, and only when the office has
    // already exited with RestartRequested, so at most two programs are started. The same request,
    // pipe and private folder are reused.
    for (int attempt = 0;; ++attempt) {
        Result<std::unique_ptr<RunningProgram>> program = m_starter(started);
        if (!program.ok()) {
            // No program is held at this point; removing the private folder leaves nothing from
            // this start behind.
            removePrivateFolder();
            return Status::failure(QStringLiteral("LibreOffice could not be started: %1")
                                       .arg(program.status().message()));
        }
        m_program = std::move(program).value();
        const Status answer = answered(pipe, *m_program);
        if (answer.ok())
            return {};
        const bool restart =
            attempt == 0 && !m_program->running() && m_program->exitStatus() == RestartRequested;
        if (!restart) {
            // Any other failed answer ends the program at once and removes the private folder; the
            // profile stays taken.
            stop(std::chrono::milliseconds(0));
            return answer;
        }
        // The exited office is still reaped before the second attempt.
        m_program->end(std::chrono::milliseconds(0));
        m_program.reset();
    }
}

void OfficeProcess::stop(std::chrono::milliseconds grace)
{
    if (m_program) {
        m_program->end(grace);
        m_program.reset();
    }
    // This runs even when no program is held, so a private folder made before a failed start is
    // still removed.
    removePrivateFolder();
}

void OfficeProcess::end(std::chrono::milliseconds grace)
{
    stop(grace);
    // The lock is released only after the office has ended, so another conversion never gets the
    // profile while this office still uses it.
    m_profileLock.reset();
}

// The office's process with a fake program: its command line, its profile and the
// lock beside it, its restart, its network and its end.
#include "OfficeProcess.h"

#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <ostream>

namespace {

// What became of one program the fake started.
struct ProgramState
{
    // Shared by the FakeProgram handed to OfficeProcess and by FakeStarter::programs, so a test
    // can still read a program's end after OfficeProcess has dropped it.
    bool running = true;
    std::optional<int> exitStatus;
    std::optional<std::chrono::milliseconds> endedWithin; // the grace end() was given
};

class FakeProgram final : public RunningProgram
{
public:
    FakeProgram(pid_t pid, std::shared_ptr<ProgramState> state)
        : m_pid(pid), m_state(std::move(state))
    {
    }

    pid_t pid() const override { return m_pid; }
    bool running() override { return m_state->running; }
    std::optional<int> exitStatus() const override { return m_state->exitStatus; }
    // Records the grace in every case, but sets 128 + 15 only while still running, so a program
    // that had already exited keeps its own status. By the pattern the IsKilled case shows, 128 +
    // 15 reads as an end by signal 15.
    void end(std::chrono::milliseconds grace) override
    {
        m_state->endedWithin = grace;
        if (m_state->running)
            m_state->exitStatus = 128 + 15;
        m_state->running = false;
    }

private:
    pid_t m_pid;
    std::shared_ptr<ProgramState> m_state;
};

// Starts fake programs and keeps what it was asked. Each start takes the next
// behaviour: a program that answers, one that has already ended with a status, or a
// start that fails.
class FakeStarter
{
public:
    struct Behaviour
    {
        // A default Behaviour, as used once next runs out, is a program that runs and answers.
        std::optional<int> endsWith; // empty: runs and answers
        QString startFailure;        // not empty: the start fails so
    };

    std::deque<Behaviour> next;
    std::vector<ProcessRequest> requests;
    std::vector<std::shared_ptr<ProgramState>> programs;

    // The returned function captures this, so the FakeStarter must outlive every OfficeProcess
    // given it. Each call is recorded in requests before its outcome is decided, but a failing
    // start makes no program, so programs can be shorter than requests. Pids are 4000 plus the
    // number of programs made so far, so the first is 4001.
    ProgramStarter starter()
    {
        return [this](const ProcessRequest& request) -> Result<std::unique_ptr<RunningProgram>> {
            requests.push_back(request);
            Behaviour behaviour;
            if (!next.empty()) {
                behaviour = next.front();
                next.pop_front();
            }
            if (!behaviour.startFailure.isEmpty())
                return Status::failure(behaviour.startFailure, EACCES);
            auto state = std::make_shared<ProgramState>();
            // A program that has already ended is still returned as started; answer() then finds
            // it not running and fails the start with DescribeEnd's text.
            if (behaviour.endsWith) {
                state->running = false;
                state->exitStatus = behaviour.endsWith;
            }
            programs.push_back(state);
            return std::unique_ptr<RunningProgram>(
                std::make_unique<FakeProgram>(static_cast<pid_t>(4000 + programs.size()), state));
        };
    }
};

class OfficeProcessTest : public testing::Test
{
protected:
    // The profile's name holds a space, which the command line must give as %20. The lock limit is
    // short so that a second OfficeProcess waiting on a held profile gives up quickly. The default
    // walls give the office its own network but not its own files.
    OfficeProcessTest()
    {
        options.program = QStringLiteral("soffice");
        options.profileFolder = scratch.file(QStringLiteral("lo profile"));
        options.lockLimit = std::chrono::milliseconds(50);
        options.settings = {{QStringLiteral("/org.openoffice.Office.Calc/Print/Other"),
                             QStringLiteral("AllSheets"), QStringLiteral("true")}};
        options.chooseWalls = [] { return OfficeWalls{true, false, {}}; };
    }

    // The office's pipe answers while the office runs, as the bridge sees it.
    OfficeProcess::Answer answer()
    {
        // Records the pipe's name and folder before checking the program, so every program that
        // reached its pipe is counted, including those that then fail the start.
        return [this](const OfficePipe& pipe, RunningProgram& office) -> Status {
            pipes.append(pipe.name);
            pipeFolders.append(pipe.folder);
            if (!office.running())
                return Status::failure(
                    QStringLiteral("LibreOffice %1 during its start").arg(DescribeEnd(office)));
            return {};
        };
    }

    // Whether another conversion could take the profile now.
    bool profileFree() const
    {
        // TryOnce makes the check return at once instead of waiting out the lock limit.
        return InstanceLock::acquire(options.profileFolder + QStringLiteral(".lock"),
                                     InstanceLock::Mode::TryOnce)
            .ok();
    }

    ScratchFolder scratch;
    LibreOfficeOptions options;
    FakeStarter fake;
    QStringList pipes;
    QStringList pipeFolders;
};

TEST_F(OfficeProcessTest, StartsTheOfficeOnItsProfileAndEndsIt)
{
    // An executable soffice.bin in this folder makes the start use it instead of options.program.
    const QString folder = scratch.file(QStringLiteral("program"));
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(folder + QStringLiteral("/soffice.bin"), "#!/bin/sh\n");
    QFile::setPermissions(folder + QStringLiteral("/soffice.bin"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    OfficeProcess office(options, fake.starter());

    ASSERT_TRUE(office.start(folder, answer()).ok());
    ASSERT_EQ(fake.requests.size(), 1u);
    ASSERT_EQ(pipes.size(), 1);
    const ProcessRequest& request = fake.requests.front();
    // The profile path becomes a file URL with its space written as %20, and --accept names the
    // same pipe that answer() was asked on.
    EXPECT_EQ(request.arguments,
              (QStringList{folder + QStringLiteral("/soffice.bin"),
                           QStringLiteral("-env:UserInstallation=file://") + scratch.path() +
                               QStringLiteral("/lo%20profile"),
                           QStringLiteral("--headless"), QStringLiteral("--invisible"),
                           QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                           QStringLiteral("--nodefault"), QStringLiteral("--nolockcheck"),
                           QStringLiteral("--accept=pipe,name=") + pipes.front() +
                               QStringLiteral(";urp;StarOffice.ComponentContext")}));
    EXPECT_TRUE(pipes.front().startsWith(QStringLiteral("tabloria-")))
        << pipes.front().toStdString();
    // Only PRINTER and LPDEST are listed, both without a value; TMPDIR does not appear here
    // because these walls give the office no private folder.
    const std::vector<std::pair<QString, std::optional<QString>>> unset = {
        {QStringLiteral("PRINTER"), std::nullopt}, {QStringLiteral("LPDEST"), std::nullopt}};
    EXPECT_EQ(request.environment, unset);
    EXPECT_TRUE(request.ownNetwork);

    // The profile carries the closed-document settings and the options' own.
    const QByteArray settings =
        readFile(options.profileFolder + QStringLiteral("/user/registrymodifications.xcu"));
    EXPECT_TRUE(settings.contains("MacroSecurityLevel"));
    EXPECT_TRUE(settings.contains("AllSheets"));

    ASSERT_NE(office.program(), nullptr);
    EXPECT_FALSE(profileFree());

    // Stopped, the office is ended but the profile stays taken until end().
    office.stop(std::chrono::seconds(5));
    EXPECT_EQ(office.program(), nullptr);
    // stop hands its whole time to end() in milliseconds, so 5 s arrives as 5000 ms.
    EXPECT_EQ(fake.programs.front()->endedWithin,
              std::chrono::milliseconds(std::chrono::seconds(5)));
    EXPECT_FALSE(profileFree());

    // A start after stop picks a new pipe name rather than reusing the first.
    ASSERT_TRUE(office.start(folder, answer()).ok());
    ASSERT_EQ(pipes.size(), 2);
    EXPECT_NE(pipes[0], pipes[1]);
    office.end(std::chrono::seconds(1));
    EXPECT_EQ(office.program(), nullptr);
    EXPECT_EQ(fake.programs.back()->endedWithin,
              std::chrono::milliseconds(std::chrono::seconds(1)));
    // Only end() gives the profile's lock back; stop alone kept it taken.
    EXPECT_TRUE(profileFree());
}

TEST_F(OfficeProcessTest, WithoutTheOfficeProgramInItsFolderTheNamedProgramStarts)
{
    OfficeProcess office(options, fake.starter());
    // This folder holds no soffice.bin, so the first argument is options.program exactly as given.
    ASSERT_TRUE(office.start(scratch.file(QStringLiteral("empty")), answer()).ok());
    ASSERT_EQ(fake.requests.size(), 1u);
    EXPECT_EQ(fake.requests.front().arguments.front(), QStringLiteral("soffice"));
}

TEST_F(OfficeProcessTest, TheProfileIsTakenByOneOfficeAtATime)
{
    OfficeProcess first(options, fake.starter());
    ASSERT_TRUE(first.start(scratch.path(), answer()).ok());

    OfficeProcess second(options, fake.starter());
    // The second OfficeProcess waits up to the lock limit of 50 ms for the lock that first holds,
    // then fails.
    const Status waited = second.start(scratch.path(), answer());
    ASSERT_FALSE(waited.ok());
    EXPECT_EQ(waited.message(),
              QStringLiteral("another conversion kept LibreOffice busy for too long (profile ") +
                  options.profileFolder + QStringLiteral(")"));
    // Both OfficeProcess objects share one starter, so a single request shows that the second
    // never started a program.
    EXPECT_EQ(fake.requests.size(), 1u);

    first.end(std::chrono::milliseconds(0));
    EXPECT_TRUE(second.start(scratch.path(), answer()).ok());
}

// starts lists the behaviours in order, started is the number of start requests expected, and
// failure is the expected message, which is empty when the start succeeds.
struct RestartCase
{
    const char* name;
    std::vector<FakeStarter::Behaviour> starts;
    bool ok;
    size_t started;
    QString failure;
};

// Gives gtest only the row's name to show for a failing parameter.
void PrintTo(const RestartCase& row, std::ostream* os)
{
    *os << row.name;
}

class OfficeRestartTest : public OfficeProcessTest, public testing::WithParamInterface<RestartCase>
{
};

// The office may ask once to be started again (exit status 81); any other end
// before it answers, or a second request, fails the start with the reason.
TEST_P(OfficeRestartTest, RestartsOnlyOnceAndOnlyWhenAsked)
{
    const RestartCase& row = GetParam();
    fake.next.assign(row.starts.begin(), row.starts.end());
    OfficeProcess office(options, fake.starter());

    const Status started = office.start(scratch.path(), answer());
    EXPECT_EQ(started.ok(), row.ok) << started.message().toStdString();
    EXPECT_EQ(started.message(), row.failure);
    EXPECT_EQ(fake.requests.size(), row.started);
    EXPECT_EQ(office.program() != nullptr, row.ok);
    // On success the last program is the running one and is left out of the check; every program
    // before it, and on failure every program, must have ended.
    for (size_t i = 0; i + (row.ok ? 1 : 0) < fake.programs.size(); ++i)
        EXPECT_FALSE(fake.programs[i]->running) << "program " << i;
    // Each program started was asked on the same pipe.
    EXPECT_EQ(static_cast<size_t>(pipes.size()), fake.programs.size());
    pipes.removeDuplicates();
    EXPECT_EQ(pipes.size(), 1);
}

// In AsksOnceThenAnswers the first program has already ended with 81, so a second is started and
// answers. In CannotStartAfterAsking the restart itself fails, which gives two requests but only
// one program. In IsKilled the status 128 + 9 is reported as signal 9, not as an exit code.
INSTANTIATE_TEST_SUITE_P(
    Ends, OfficeRestartTest,
    testing::Values(
        RestartCase{"AnswersAtOnce", {FakeStarter::Behaviour{}}, true, 1, {}},
        RestartCase{"AsksOnceThenAnswers", {{81, {}}, {}}, true, 2, {}},
        RestartCase{"AsksTwice",
                    {{81, {}}, {81, {}}},
                    false,
                    2,
                    QStringLiteral("LibreOffice ended with exit code 81 during its start")},
        RestartCase{"EndsWithAnotherStatus",
                    {{1, {}}},
                    false,
                    1,
                    QStringLiteral("LibreOffice ended with exit code 1 during its start")},
        RestartCase{"IsKilled",
                    {{128 + 9, {}}},
                    false,
                    1,
                    QStringLiteral("LibreOffice was ended by signal 9 during its start")},
        RestartCase{"CannotStartAfterAsking",
                    {{81, {}}, {{}, QStringLiteral("soffice.bin: Permission denied")}},
                    false,
                    2,
                    QStringLiteral("LibreOffice could not be started: soffice.bin: "
                                   "Permission denied")}),
    [](const testing::TestParamInfo<RestartCase>& row) { return std::string(row.param.name); });

TEST_F(OfficeProcessTest, AStartThatCannotBeMadeSaysWhyAndStartsNothing)
{
    {
        // The starter's own message is kept whole after the prefix, and with no program made, no
        // pipe is ever asked.
        fake.next = {{{}, QStringLiteral("soffice.bin could not be started: Permission denied")}};
        OfficeProcess office(options, fake.starter());
        const Status started = office.start(scratch.path(), answer());
        EXPECT_EQ(started.message(), QStringLiteral("LibreOffice could not be started: "
                                                    "soffice.bin could not be started: "
                                                    "Permission denied"));
        EXPECT_EQ(office.program(), nullptr);
        EXPECT_TRUE(pipes.isEmpty());
    }
    {
        // The profile's folder cannot be made below a plain file.
        writeFile(scratch.file(QStringLiteral("file")), "");
        // The profile lies below a plain file, so the message names file/cache, the first folder
        // that cannot be made, and the starter is never called.
        options.profileFolder = scratch.file(QStringLiteral("file/cache/profile"));
        FakeStarter unused;
        OfficeProcess office(options, unused.starter());
        const Status started = office.start(scratch.path(), answer());
        EXPECT_EQ(started.message(), QStringLiteral("the folder %1 cannot be created")
                                         .arg(scratch.file(QStringLiteral("file/cache"))));
        EXPECT_TRUE(unused.requests.empty());
    }
}

struct WallsCase
{
    const char* name;
    OfficeWalls walls;
};

void PrintTo(const WallsCase& row, std::ostream* os)
{
    *os << row.name;
}

class OfficeWallsTest : public OfficeProcessTest, public testing::WithParamInterface<WallsCase>
{
};

// The walls are chosen before the first start and kept for every later one, and a
// missing wall is told once. Behind a wall around the files each start has a private
// folder, the office's only one besides its profile, for its pipe and temporary
// files; it goes when the office is stopped.
TEST_P(OfficeWallsTest, AreChosenOnceAndAMissingOneToldOnce)
{
    const OfficeWalls walls = GetParam().walls;
    int chosen = 0;
    QStringList told;
    options.chooseWalls = [&chosen, walls] {
        ++chosen;
        return walls;
    };
    options.onMissingWall = [&told](const QString& missing) { told.append(missing); };
    // The first program asks for a restart, so the first start makes two programs and the start
    // after stop makes a third: three requests in all.
    fake.next = {{81, {}}, {}, {}};
    OfficeProcess office(options, fake.starter());
    // Before any start, no walls have been chosen.
    EXPECT_FALSE(office.walls().has_value());

    ASSERT_TRUE(office.start(scratch.path(), answer()).ok());
    const QString firstFolder = office.privateFolder();
    // A private folder exists only when the walls include the office's own files; its permissions
    // then let only the user read, write and enter it.
    EXPECT_EQ(firstFolder.isEmpty(), !walls.ownFiles);
    if (walls.ownFiles) {
        EXPECT_EQ(QFileInfo(firstFolder).permissions() & 0x0777,
                  QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    }
    office.stop(std::chrono::milliseconds(0));
    EXPECT_TRUE(office.privateFolder().isEmpty());
    // stop removes the private folder along with ending the program.
    EXPECT_FALSE(walls.ownFiles && QFileInfo::exists(firstFolder));
    ASSERT_TRUE(office.start(scratch.path(), answer()).ok());

    // chooseWalls ran once, although three programs were started.
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(told, walls.complete() ? QStringList() : QStringList{walls.missing});
    ASSERT_EQ(fake.requests.size(), 3u);
    ASSERT_EQ(pipeFolders.size(), 3);
    // Requests 0 and 1 come from the first start and its restart, and request 2 comes from the
    // start after stop.
    for (size_t i = 0; i < fake.requests.size(); ++i) {
        const ProcessRequest& request = fake.requests[i];
        EXPECT_EQ(request.ownNetwork, walls.ownNetwork);
        EXPECT_EQ(request.ownFiles, walls.ownFiles);
        // The restart asked for by the first program keeps its folder.
        const QString folder = i < 2 ? firstFolder : office.privateFolder();
        EXPECT_EQ(pipeFolders[static_cast<qsizetype>(i)], folder);
        if (!walls.ownFiles) {
            EXPECT_TRUE(request.keptFolders.isEmpty());
            continue;
        }
        // Behind a wall around the files, the office keeps only its profile and its private
        // folder, and both the socket path and TMPDIR point into that folder.
        EXPECT_EQ(request.keptFolders, (QStringList{options.profileFolder, folder}));
        EXPECT_TRUE(request.arguments.contains(QStringLiteral("-env:OSL_SOCKET_PATH=") + folder));
        EXPECT_NE(
            std::find(request.environment.begin(), request.environment.end(),
                      std::pair<QString, std::optional<QString>>(QStringLiteral("TMPDIR"), folder)),
            request.environment.end());
    }
    ASSERT_TRUE(office.walls().has_value());
    EXPECT_EQ(office.walls()->ownNetwork, walls.ownNetwork);
    EXPECT_EQ(office.walls()->ownFiles, walls.ownFiles);
    const QString lastFolder = office.privateFolder();
    office.end(std::chrono::milliseconds(0));
    // end removes the private folder of the last start as well.
    EXPECT_FALSE(!lastFolder.isEmpty() && QFileInfo::exists(lastFolder));
}

// Each row's missing text is what onMissingWall should receive once, unless the walls are
// complete, as they are in Both.
INSTANTIATE_TEST_SUITE_P(
    Walls, OfficeWallsTest,
    testing::Values(WallsCase{"Both", {true, true, {}}},
                    WallsCase{"NetworkOnly", {true, false, QStringLiteral("without files")}},
                    WallsCase{"FilesOnly", {false, true, QStringLiteral("without a network")}},
                    WallsCase{"None", {false, false, QStringLiteral("without both")}}),
    [](const testing::TestParamInfo<WallsCase>& row) { return std::string(row.param.name); });

} // namespace

/*
 * Each test builds a ProcessRequest, runs it with PosixProcessRunner::RunAndWait and checks the
 * returned ProcessOutcome. The checks cover failure to start, exit code, stdout and stderr in one
 * output, death by signal, environment and working directory, time limits, and waiting for the
 * child alone. groupRuns and groupEnds scan RunningProcesses for members of the process group
 * whose id equals the child's pid. The tests therefore rely on the child leading its own group.
 */
#include "PosixProcessRunner.h"

#include "TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace {

// Whether a process of the group still runs. A member that left our child ends as
// a zombie of another parent; it has ended.
bool groupRuns(pid_t group)
{
    // A process in state 'Z' has already exited and only waits to be reaped, so it is not counted
    // as running.
    for (const ProcessInfo& process : RunningProcesses())
        if (process.group == group && process.state != 'Z')
            return true;
    return false;
}

// The kill is sent without waiting; give the kernel a moment to carry it out.
bool groupEnds(pid_t group)
{
    // 100 tries at 20 ms each give up after about two seconds.
    for (int i = 0; i < 100; ++i) {
        if (!groupRuns(group))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Each call uses a fresh runner; only the arguments and the optional time limit differ from a
// default request.
ProcessOutcome run(QStringList args,
                   std::optional<std::chrono::milliseconds> timeout = std::nullopt)
{
    PosixProcessRunner runner;
    ProcessRequest request;
    request.arguments = std::move(args);
    request.timeout = timeout;
    return runner.RunAndWait(request);
}

TEST(PosixProcessRunnerTest, MissingProgramIsNotStarted)
{
    // Both an absolute path and a bare name looked up on PATH must fail to start. Each gives an
    // error text containing "No such file".
    for (const QString& program :
         {QStringLiteral("/nonexistent/gs"), QStringLiteral("no-such-program-tabloria")}) {
        const ProcessOutcome o = run({program});
        EXPECT_FALSE(o.started());
        EXPECT_TRUE(o.error.contains(QStringLiteral("No such file"))) << o.error.toStdString();
    }
}

TEST(PosixProcessRunnerTest, ReportsExitCodeOutputAndArgumentsVerbatim)
{
    // $0 becomes "sh", so "$@" holds exactly the last three arguments. The expected output shows
    // they arrive unchanged: the space, quotes and $(x) are neither split nor expanded. Stderr's
    // "err" follows stdout in the same output.
    const ProcessOutcome o =
        run({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
             QStringLiteral("printf '%s|' \"$@\"; echo err >&2; exit 3"), QStringLiteral("sh"),
             QStringLiteral("a b"), QStringLiteral("\"q\""), QStringLiteral("$(x)")});
    EXPECT_TRUE(o.started());
    EXPECT_EQ(o.exitCode, 3);
    EXPECT_FALSE(o.succeeded());
    EXPECT_EQ(o.output, "a b|\"q\"|$(x)|err\n");
    EXPECT_EQ(o.describeFailure(), QStringLiteral("ended with exit code 3"));
}

TEST(PosixProcessRunnerTest, KilledChildIsReported)
{
    // The shell sends SIGKILL to itself, so the outcome carries the signal and not an exit code.
    const ProcessOutcome o =
        run({QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("kill -9 $$")});
    EXPECT_EQ(o.signal, SIGKILL);
    EXPECT_FALSE(o.succeeded());
}

TEST(PosixProcessRunnerTest, TimeLimitEndsTheWholeGroup)
{
    const auto start = std::chrono::steady_clock::now();
    // Both sleeps would last 30 seconds, but the 300 ms limit must cut the run short. The
    // background sleep must also be gone afterwards, which shows that the whole group was killed.
    const ProcessOutcome o = run({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                  QStringLiteral("sleep 30 & sleep 30; echo never")},
                                 std::chrono::milliseconds(300));
    EXPECT_TRUE(o.timedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(groupEnds(o.pid)) << "a member of the group survived";
}

TEST(PosixProcessRunnerTest, EnvironmentChangesApplyToTheChildOnly)
{
    qputenv("TABLORIA_TEST_GONE", "present");
    PosixProcessRunner runner;
    ProcessRequest request;
    request.arguments = {
        QStringLiteral("/bin/sh"), QStringLiteral("-c"),
        QStringLiteral("echo \"${TABLORIA_TEST_GONE-unset}:$TABLORIA_TEST_SET\"; pwd")};
    // A nullopt value removes the variable, so "${TABLORIA_TEST_GONE-unset}" prints "unset". The
    // value with spaces must arrive as one intact string.
    request.environment = {{QStringLiteral("TABLORIA_TEST_GONE"), std::nullopt},
                           {QStringLiteral("TABLORIA_TEST_SET"), QStringLiteral("v a l")}};
    request.workingDirectory = QStringLiteral("/tmp");
    EXPECT_EQ(runner.RunAndWait(request).output, "unset:v a l\n/tmp\n");
    EXPECT_EQ(qgetenv("TABLORIA_TEST_GONE"), "present");
}

// Only the child is waited for: neither a daemon that holds its output nor a helper
// that a double fork took out of the child's family costs time; what stayed in the
// child's group is killed.
TEST(PosixProcessRunnerTest, OnlyTheChildIsWaitedFor)
{
    // In the first row, the background sleep keeps the output pipe open for 20 seconds. The
    // 10-second limit shows the runner stops at the child's exit rather than at end of output. In
    // the second row, the subshell leaves a 3-second sleep outside the child's family, and the
    // 1500 ms limit shows it is not waited for. With endGroupOnExit, groupEnds must then find the
    // group empty in both rows.
    const struct
    {
        const char* script;
        std::chrono::milliseconds limit;
    } rows[] = {
        {"sleep 20 & echo started", std::chrono::seconds(10)},
        {"(sleep 3 >/dev/null 2>&1 &); exit 0", std::chrono::milliseconds(1500)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.script);
        const auto start = std::chrono::steady_clock::now();
        PosixProcessRunner runner;
        ProcessRequest request;
        request.arguments = {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                             QString::fromUtf8(row.script)};
        request.endGroupOnExit = true;
        const ProcessOutcome o = runner.RunAndWait(request);
        EXPECT_TRUE(o.succeeded());
        EXPECT_LT(std::chrono::steady_clock::now() - start, row.limit);
        EXPECT_TRUE(groupEnds(o.pid));
    }
}

} // namespace

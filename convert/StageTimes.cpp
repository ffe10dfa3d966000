/*
 * Per-thread stage timing, switched on by the environment variable. start resets the clock, and
 * mark appends the stage name with the time since the previous mark. report writes one line to
 * standard error and invalidates the clock, so marks and reports before the next start do nothing.
 */
#include "StageTimes.h"

#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

namespace {

bool wanted()
{
    // The environment is read once, on the first call; later changes to it are ignored.
    static const bool set = qEnvironmentVariableIsSet("TABLORIA_STAGE_TIMES");
    return set;
}

struct Clock
{
    QElapsedTimer timer;
    qint64 last = 0;
    QStringList stages;
};

// thread_local gives each thread its own clock, so a step running behind the next file keeps
// separate figures.
thread_local Clock fileClock;

} // namespace

namespace StageTimes {

void start()
{
    if (!wanted())
        return;
    fileClock.timer.start();
    fileClock.last = 0;
    fileClock.stages.clear();
}

void mark(const char* stage)
{
    if (!wanted() || !fileClock.timer.isValid())
        return;
    const qint64 now = fileClock.timer.elapsed();
    // After start, a mark at 120 ms gives "office 120 ms", and a mark at 155 ms gives "printer 35
    // ms".
    fileClock.stages
        << QStringLiteral("%1 %2 ms").arg(QLatin1String(stage)).arg(now - fileClock.last);
    fileClock.last = now;
}

void report(const QString& file, const char* totalName)
{
    if (!wanted() || !fileClock.timer.isValid())
        return;
    std::fprintf(stderr, "stage times: %s: %s, %s %lld ms\n", qPrintable(file),
                 qPrintable(fileClock.stages.join(QStringLiteral(", "))), totalName,
                 static_cast<long long>(fileClock.timer.elapsed()));
    std::fflush(stderr);
    // Invalidating the clock makes a second report for the same file write nothing.
    fileClock.timer.invalidate();
}

} // namespace StageTimes

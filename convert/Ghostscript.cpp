/*
 * Finds the Ghostscript to run and asks it once what it can do, keeping the answer for each
 * program path. A `gs/bin/gs` executable under the program folder wins over `gs` on the search
 * path. The probe prints whether `.setpdfwrite` is defined and then the revision, and
 * GhostscriptFactsOf turns these into facts.
 */
#include "Ghostscript.h"

#include "ProcessRunner.h"

#include <QFileInfo>
#include <QHash>

#include <mutex>

GhostscriptFacts LocateGhostscript(const QString& programFolder, ProcessRunner& runner)
{
    static std::mutex mutex;
    static QHash<QString, GhostscriptFacts> known;

    QString program = QStringLiteral("gs");
    const QString shipped = programFolder + QStringLiteral("/gs/bin/gs");
    const QFileInfo info(shipped);
    if (info.isFile() && info.isExecutable())
        program = shipped;

    // The lock is held through the probe, so callers for the same program wait for one Ghostscript
    // run rather than each starting their own.
    std::lock_guard lock(mutex);
    if (auto it = known.constFind(program); it != known.constEnd())
        return *it;
    GhostscriptFacts facts;
    facts.program = program;
    ProcessRequest probe;
    probe.arguments = {facts.program,
                       QStringLiteral("-q"),
                       QStringLiteral("-dNODISPLAY"),
                       QStringLiteral("-dBATCH"),
                       QStringLiteral("-dNOPAUSE"),
                       QStringLiteral("-c"),
                       QStringLiteral("/.setpdfwrite where { pop (yes) } { (no) } ifelse print "
                                      "( ) print revision ==")};
    probe.timeout = std::chrono::seconds(30);
    const ProcessOutcome outcome = runner.RunAndWait(probe);
    const QList<QByteArray> answer = outcome.output.trimmed().split(' ');
    // A failed or malformed probe caches nothing and returns the defaults with only program set,
    // so the next call probes again.
    if (outcome.succeeded() && answer.size() == 2) {
        facts = GhostscriptFactsOf(answer[1].toInt(), answer[0] == "yes");
        // GhostscriptFactsOf returns a fresh struct whose program is the default `gs`, so the
        // located one is set again before it is cached.
        facts.program = program;
        known.insert(facts.program, facts);
    }
    return facts;
}

/*
 * Runs one command-line conversion. It refuses an output folder that is missing or not writable,
 * opens the report if one is asked for, and splits the given files into usable sources and files
 * that fail at once. Sources that would make the same PDF stop everything with status 2; the rest
 * go to the ConversionRun, whose events print each file's line and count results. sources, given
 * and inputIndex stay parallel, so each source maps back to its place on the command line.
 */
#include "CommandLineRun.h"

#include "FileReport.h"
#include "OutputNaming.h"
#include "RunReport.h"
#include "Terminal.h"
#include "TerminalRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <unistd.h>

// The first source of each output path is kept in firstOf. The second source to reach that path
// opens a group with both given names, and any later one joins it through groupOf. With inputs 0
// and 2 making one PDF and 1 and 3 another, the result is [0, 2] then [1, 3].
QList<QStringList> OutputClashes(const QStringList& given, const QStringList& sources,
                                 const QString& folder)
{
    QList<QStringList> clashes;
    QHash<QString, qsizetype> groupOf; // output path -> index in clashes, once it clashes
    QHash<QString, qsizetype> firstOf; // output path -> first source that makes it
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const QString output = OutputPath(folder, sources[i]);
        const auto first = firstOf.constFind(output);
        if (first == firstOf.constEnd()) {
            firstOf.insert(output, i);
            continue;
        }
        auto group = groupOf.find(output);
        if (group == groupOf.end()) {
            group = groupOf.insert(output, clashes.size());
            clashes.append(QStringList{given[*first]});
        }
        clashes[*group].append(given[i]);
    }
    return clashes;
}

int RunCommandLine(const CommandLineOptions& options, ConversionRun& run, Terminal& terminal,
                   TerminalPrompter& prompter, CommandLineProgress* progress)
{
    // Counts every file given, unusable ones included, the same way done counts them below.
    if (progress)
        progress->files = static_cast<int>(options.files.size());
    // An empty -o means the current folder, and a relative one is taken from the current folder;
    // cleaning makes messages and output paths absolute.
    const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(
        options.outputFolder.isEmpty() ? QStringLiteral(".") : options.outputFolder));
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir()) {
        terminal.printMessage(
            QStringLiteral("tabloria-convert: the output folder %1 does not exist; create it or "
                           "choose another with -o")
                .arg(folder));
        return 1;
    }
    // Writing into the folder and entering it both need permission; this is checked before any
    // file is read, so the run does not fail file by file.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0) {
        terminal.printMessage(
            QStringLiteral("tabloria-convert: no permission to write into the output folder %1; "
                           "choose another with -o")
                .arg(folder));
        return 1;
    }

    std::unique_ptr<RunReport> report;
    if (!options.reportPath.isEmpty()) {
        Result<std::unique_ptr<RunReport>> opened = RunReport::open(options.reportPath);
        if (!opened.ok()) {
            terminal.printMessage(QStringLiteral("tabloria-convert: ") + opened.status().message());
            return 1;
        }
        report = std::move(opened).value();
    }

    QStringList sources;
    QStringList given;     // the argument of each source, as typed
    QList<int> inputIndex; // of each source among the inputs
    int unusable = 0;
    // Each file is checked for existence, then for being a folder, then for readability; the first
    // problem found is its reason, and such a file never reaches the run.
    for (qsizetype i = 0; i < options.files.size(); ++i) {
        const QString& file = options.files[i];
        const QFileInfo info(QDir::current().absoluteFilePath(file));
        QString problem;
        if (!info.exists())
            problem = QStringLiteral("the file does not exist");
        else if (info.isDir())
            problem = QStringLiteral("this is a folder, not a file");
        else if (!info.isReadable())
            problem = QStringLiteral("no permission to read the file");
        if (!problem.isEmpty()) {
            terminal.printLine(QStringLiteral("failed: %1: %2").arg(file, problem));
            ++unusable;
            if (report) {
                FileOutcome outcome;
                outcome.sourcePath = QDir::cleanPath(info.absoluteFilePath());
                outcome.reason = problem;
                // The report index is the command-line position, so an unusable file's line sits
                // among the others in input order.
                report->add(static_cast<int>(i), FileReport::Line(outcome, 0.0));
            }
            continue;
        }
        sources << QDir::cleanPath(info.absoluteFilePath());
        given << file;
        inputIndex << static_cast<int>(i);
    }

    // Two inputs that make the same PDF would have one overwrite the other (or be
    // kept behind the PDF that the same run just made): refused before anything runs.
    const QList<QStringList> clashes = OutputClashes(given, sources, folder);
    // Status 2 takes precedence over unusable files, whose failed lines are already printed.
    if (!clashes.isEmpty()) {
        for (const QStringList& inputs : clashes)
            terminal.printMessage(
                QStringLiteral("tabloria-convert: these files would all become %1: %2")
                    .arg(OutputPath(folder, inputs.first()), inputs.join(QStringLiteral(", "))));
        terminal.printMessage(
            QStringLiteral("Convert them into different folders with -o, or rename them."));
        return 2;
    }

    TerminalRunEvents events(options, terminal, prompter);
    // inputIndex turns the run's positions among the sources back into command-line positions for
    // the report.
    events.reportTo(report.get(), inputIndex);
    if (progress) {
        // Unusable files count as done from the start; each file the run finishes adds to them.
        progress->done = unusable;
        events.onFileEnded([progress, unusable](int files) { progress->done = unusable + files; });
    }
    if (!sources.isEmpty()) {
        RunRequest request;
        request.sourcePaths = sources;
        request.target.settings = options.settings;
        request.target.destinationFolder = folder;
        // Notes are for people and the report for pipelines: with neither, the fonts
        // are not asked for.
        request.target.facts = !options.quiet || report != nullptr;
        request.replaceWithoutAsking = options.overwrite;
        run.run(events, request);
    }
    // The summary counts unusable files as failed. For example, 3 files (one missing, one
    // converted, one kept) give 1 converted, 1 failed, 1 kept.
    if (!options.quiet && options.files.size() > 1)
        terminal.printMessage(QStringLiteral("%1 converted, %2 failed%3")
                                  .arg(events.converted())
                                  .arg(events.failed() + unusable)
                                  .arg(events.kept() > 0
                                           ? QStringLiteral(", %1 kept").arg(events.kept())
                                           : QString()));
    // Kept files do not fail the run.
    return events.failed() + unusable > 0 ? 1 : 0;
}

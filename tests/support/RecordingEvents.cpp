/*
 * Turns each run event into one line in calls, such as "file 2/3 book.ods". Output names and
 * failure reasons are also collected in separate lists, so a test can check them directly without
 * parsing calls.
 */
#include "RecordingEvents.h"

#include "OutputNaming.h"

namespace {

QString nameOf(const QString& path)
{
    return path.section(QLatin1Char('/'), -1);
}

} // namespace

void RecordingEvents::runStarted(int files)
{
    calls << QStringLiteral("started %1").arg(files);
}

void RecordingEvents::fileStarted(int index, int files, const QString& sourcePath)
{
    // index is zero-based, so the first of three files prints as 1/3.
    calls << QStringLiteral("file %1/%2 %3").arg(index + 1).arg(files).arg(nameOf(sourcePath));
}

bool RecordingEvents::replaceExisting(const QString& outputPath)
{
    calls << QStringLiteral("ask ") + ReplaceQuestionText(outputPath);
    // When no scripted answer is left, the existing file is kept.
    if (replaceAnswers.empty())
        return false;
    const bool a = replaceAnswers.front();
    replaceAnswers.pop_front();
    return a;
}

void RecordingEvents::fileEnded(int, int, const FileOutcome& outcome)
{
    switch (outcome.kind) {
    case FileOutcome::Kind::Converted:
        calls << QStringLiteral("converted ") + nameOf(outcome.sourcePath);
        resultNames << OutputName(outcome.sourcePath);
        break;
    case FileOutcome::Kind::Failed:
        calls << QStringLiteral("failed ") + nameOf(outcome.sourcePath);
        failures << nameOf(outcome.sourcePath) + QStringLiteral(": ") + outcome.reason;
        break;
    case FileOutcome::Kind::Kept:
        // Lines for kept files name the existing output file, not the source.
        calls << QStringLiteral("kept ") + nameOf(outcome.outputPath);
        break;
    }
}

void RecordingEvents::filesDone()
{
    calls << QStringLiteral("files done");
}

void RecordingEvents::runEnded(int produced, int files)
{
    calls << QStringLiteral("ended %1 of %2").arg(produced).arg(files);
}

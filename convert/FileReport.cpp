/*
 * Turns one file's outcome into a compact JSON line for the report and into readable notes. Line
 * starts from the print facts' JSON and overlays the status fields on it. Notes describe
 * substitutions and omissions, and only for converted files.
 */
#include "FileReport.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace FileReport {

QByteArray Line(const FileOutcome& outcome, double seconds)
{
    const bool converted = outcome.kind == FileOutcome::Kind::Converted;
    const bool kept = outcome.kind == FileOutcome::Kind::Kept;
    const QJsonValue null(QJsonValue::Null);
    QJsonObject line = PrintFactsToJson(outcome.facts, 1);
    // pdf is set for both converted and kept files; reason is null only when the file was
    // converted, and kept files get a fixed reason.
    const QJsonObject status{
        {QStringLiteral("file"), QFileInfo(outcome.sourcePath).absoluteFilePath()},
        {QStringLiteral("status"), converted ? QStringLiteral("converted")
                                   : kept    ? QStringLiteral("kept")
                                             : QStringLiteral("failed")},
        {QStringLiteral("pdf"), converted || kept ? QJsonValue(outcome.outputPath) : null},
        {QStringLiteral("reason"),
         converted ? null
                   : QJsonValue(kept ? QStringLiteral("the PDF exists and was not replaced")
                                     : outcome.reason)},
        {QStringLiteral("pages"),
         converted && outcome.pages >= 0 ? QJsonValue(outcome.pages) : null},
        {QStringLiteral("seconds"), std::round(seconds * 1000.0) / 1000.0},
    };
    // The status keys are inserted after the facts, so they overwrite any fact key with the same
    // name.
    for (auto it = status.begin(); it != status.end(); ++it)
        line.insert(it.key(), it.value());
    // Compact output plus '\n' puts exactly one object on each line.
    return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
}

QStringList Notes(const FileOutcome& outcome)
{
    QStringList notes;
    // Kept and failed files get an empty list.
    if (outcome.kind != FileOutcome::Kind::Converted)
        return notes;
    const PrintFacts& facts = outcome.facts;
    for (const ReplacedFont& font : facts.fonts)
        notes << QStringLiteral("%1 replaced by %2 (%3)")
                     .arg(font.asked, font.used,
                          font.metricCompatible
                              ? QStringLiteral("same widths")
                              : QStringLiteral("other widths: lines may break elsewhere"));
    for (const SkippedSheet& sheet : facts.skipped)
        if (sheet.why == QLatin1String(SkippedSheet::Hidden))
            notes << QStringLiteral("the hidden sheet \"%1\" was not printed").arg(sheet.sheet);
    for (const QString& thing : facts.blocked)
        notes << QStringLiteral("%1 was not fetched or followed").arg(thing);
    if (facts.macros)
        notes << QStringLiteral("its macros were not run");
    return notes;
}

} // namespace FileReport

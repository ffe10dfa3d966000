#pragma once

#include "RunEvents.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a run says about each file beyond "converted" or "failed": one JSON object a
// file for pipelines, and notes for people.
//
// The object's fields, which stay as they are (fields may be added, none renamed):
//   file      the input's absolute path
//   status    "converted", "failed" or "kept" (an existing PDF that was not replaced)
//   pdf       the PDF's path, or null when none was made or kept
//   reason    why, for "failed" and "kept"; null otherwise
//   pages     the PDF's pages, or null
//   sheets    [{"name", "first_page" (from 1), "pages"}] of the sheets that printed,
//             in page order
//   skipped   [{"sheet", "why"}] of the sheets that did not: "hidden", "not chosen"
//             or "prints no page"
//   fonts     [{"asked", "used", "metric_compatible"}] of the fonts replaced
//   blocked   the outside things the file names and that were not fetched or
//             followed, as it names them
//   macros    true when the file holds macros (they never run)
//   seconds   the time the file took, from its start to its end
namespace FileReport {

// The object of one file, on one line of its own (JSON Lines), ending in a line end.
// Any file name gives valid JSON: bytes that are not UTF-8 are written as U+FFFD.
QByteArray Line(const FileOutcome& outcome, double seconds);

// The notes a person should read about a converted file, one a line: a font
// replaced, a hidden sheet not printed, an outside thing not fetched, macros not run.
QStringList Notes(const FileOutcome& outcome);

} // namespace FileReport

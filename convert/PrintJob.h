#pragma once

#include "PrintJobWatch.h"
#include "Status.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>
#include <vector>

// How long the printer may take to finish a job, after the fixed wait; and how long
// a job may take to appear in CUPS at all after the server printed.
inline constexpr std::chrono::milliseconds PrintJobTimeLimit = std::chrono::minutes(3);
inline constexpr std::chrono::milliseconds PrintJobStartLimit = std::chrono::seconds(15);
inline constexpr std::chrono::milliseconds PrintJobPollInterval = std::chrono::milliseconds(10);
// CUPS is asked about the jobs at every this many looks at the record (every 50 ms).
inline constexpr int PrintJobPollsPerCupsQuery = 5;
inline constexpr std::chrono::milliseconds PrintJobCupsInterval =
    PrintJobPollInterval * PrintJobPollsPerCupsQuery;

// The record the printer backend writes beside the spool file once a job's
// PostScript is in place: "job-id=<n>\nuser=<name>\ntitle=<title>\n".
struct PrintJobRecord
{
    int jobId = 0;
    QString user;
    QString title;
};

// nullopt for anything but exactly those three lines.
std::optional<PrintJobRecord> ParsePrintJobRecord(const QByteArray& bytes);

// Removes the spool file and its job record, so that only the coming job can
// leave PostScript for the PDF step. A missing file is fine.
Status ClearSpoolFile(const QString& workFolder);

// Puts together the document of a print that reached the printer as several jobs
// (print: its jobs, oldest first, all ended, the newest in the spool file): the
// earlier jobs' PDFs and the spool file become one PDF in the spool file, pages in
// the order of the jobs. Fails, naming the job, when an earlier job was cancelled
// or left no document, or when a part is not a PDF: a print is never taken with
// pages missing. One job needs nothing.
Status CollectPrintedJobs(const QString& workFolder, const std::vector<PrintJobState>& print);

// Moves the collected print out of the spool file into a file of its own in the
// work folder (TakenPrintFiles), registered with the run, and removes its job
// record: the spool file is then free for the next print while this one becomes a
// PDF. The print's bookmarks, when the office wrote them beside the spool file
// (OutlineFileOf), move beside the new file. Returns the new file's path.
Result<QString> TakePrintedDocument(const QString& workFolder);

// Removes everything a print and its PDF step leave in the work folder (the spool
// file, its job record, earlier jobs, taken prints, the pdfmarks file and the
// unencrypted PDF), quietly: at the start of a program and when a run is abandoned,
// when no step is under way.
void RemoveWorkFiles(const QString& workFolder);

// Waits until the printer backend has recorded a job of userName newer than
// baseline (any job when baseline is nullopt) and its spool file is there. When the
// print reached CUPS as several jobs, it waits for the newest of them and puts the
// print together with CollectPrintedJobs. Fails
// when the job is cancelled, when no job reaches CUPS, or when PrintJobTimeLimit
// passes.
Status WaitForPrintedJob(const QString& workFolder, const QString& userName,
                         const std::optional<PrintJobState>& baseline, PrintJobWatch& jobs);

/*
 * Waits for a CUPS print job to leave its PostScript in the work folder, puts a print that reached
 * CUPS as several jobs together into one PDF, moves the result aside and clears what a print
 * leaves. WaitForPrintedJob polls the job record beside the spool file and, less often, asks CUPS
 * through PrintJobWatch. Once the record names this user's job newer than the baseline and every
 * later job has ended, it calls CollectPrintedJobs to join the earlier jobs' files with the spool
 * file. TakePrintedDocument then renames the spool file to a registered private file, which frees
 * the spool file for the next print. ClearSpoolFile and RemoveWorkFiles delete the leftovers,
 * removing the record first.
 */
#include "PrintJob.h"

#include "PdfDocuments.h"
#include "PdfOutline.h"
#include "PrintContract.h"
#include "PrivateFile.h"
#include "RunRegistry.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

// Polls after CUPS called the job completed before its missing record counts.
constexpr int CompletedPollsAllowed = 10;

// lstat does not follow symbolic links, so a link at path counts as no spool file; so does an
// empty regular file. Only a non-empty regular file passes.
bool isFreshSpoolFile(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_size > 0;
}

// Whole seconds, truncated: 15000 ms gives "15" and 1999 ms gives "1".
QString seconds(std::chrono::milliseconds duration)
{
    return QString::number(std::chrono::duration_cast<std::chrono::seconds>(duration).count());
}

} // namespace

// The bytes must end in a newline and, without it, be exactly three lines with these prefixes in
// this order. For example "job-id=42\nuser=u1\ntitle=\n" gives id 42, user "u1" and an empty
// title. The title may be empty, but the user may not.
std::optional<PrintJobRecord> ParsePrintJobRecord(const QByteArray& bytes)
{
    if (!bytes.endsWith('\n'))
        return std::nullopt;
    // Chopping the final newline keeps split from yielding an empty fourth element. A title
    // holding a newline gives four lines and is rejected.
    const QList<QByteArray> lines = bytes.chopped(1).split('\n');
    if (lines.size() != 3 || !lines[0].startsWith("job-id=") || !lines[1].startsWith("user=") ||
        !lines[2].startsWith("title="))
        return std::nullopt;
    const QByteArray id = lines[0].mid(7);
    bool ok = false;
    PrintJobRecord record;
    record.jobId = id.toInt(&ok);
    // toInt alone would accept "+42" or "042". These checks, together with the range check, leave
    // one spelling per id, so "0", "-3", "+42" and "042" all give nullopt.
    if (!ok || record.jobId <= 0 || id.startsWith('+') || id.startsWith('0'))
        return std::nullopt;
    record.user = QString::fromUtf8(lines[1].mid(5));
    record.title = QString::fromUtf8(lines[2].mid(6));
    if (record.user.isEmpty())
        return std::nullopt;
    return record;
}

// Removes the files in a fixed order: record, earlier jobs' files, outline, spool file. It stops
// at the first failure and returns it, so the files after that one stay in place.
Status ClearSpoolFile(const QString& workFolder)
{
    // The record first: without the PostScript a record must not stand alone.
    const Status record = RemoveWorkFile(PostScriptJobRecord(workFolder));
    if (!record.ok())
        return record;
    for (const QString& earlier : EarlierJobFiles(workFolder))
        if (const Status removed = RemoveWorkFile(earlier); !removed.ok())
            return removed;
    // The bookmarks of a print that never became a PDF must not go with the next.
    if (const Status removed = RemoveWorkFile(OutlineFileOf(PostScriptSpoolFile(workFolder)));
        !removed.ok())
        return removed;
    return RemoveWorkFile(PostScriptSpoolFile(workFolder));
}

// print is oldest first, and its last job is the one in the spool file. Each earlier job must have
// completed and left its own non-empty file. For jobs 7, 8 and 9, the parts are EarlierJobFile 7,
// EarlierJobFile 8 and the spool file, joined in that order into the spool file.
Status CollectPrintedJobs(const QString& workFolder, const std::vector<PrintJobState>& print)
{
    if (print.size() < 2)
        return {};
    QStringList parts;
    for (std::size_t i = 0; i + 1 < print.size(); ++i) {
        const PrintJobState& job = print[i];
        if (!job.completed)
            return Status::failure(
                QStringLiteral("the printer \"%1\" cancelled job %2, one of the %3 jobs of this "
                               "print, so pages would be missing")
                    .arg(PostScriptPrinterName)
                    .arg(job.id)
                    .arg(print.size()));
        const QString part = EarlierJobFile(workFolder, job.id);
        if (!isFreshSpoolFile(part))
            return Status::failure(QStringLiteral("job %1, one of the %2 jobs of this print, left "
                                                  "nothing in %3, so pages would be missing")
                                       .arg(job.id)
                                       .arg(print.size())
                                       .arg(workFolder));
        parts << part;
    }
    // The spool file is both the last input of the join and its output.
    parts << PostScriptSpoolFile(workFolder);
    for (const QString& part : parts)
        if (!PdfDocuments::isPdf(part))
            return Status::failure(QStringLiteral("the print reached the printer as %1 jobs, and "
                                                  "%2 is not a PDF that could be joined to the "
                                                  "others")
                                       .arg(print.size())
                                       .arg(part));
    const Status joined = PdfDocuments::join(parts, PostScriptSpoolFile(workFolder));
    // The earlier parts are removed whether or not the join succeeded; the join's own status is
    // what is returned.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        (void)RemoveWorkFile(parts[i]); // the work folder is cleared before the next print too
    return joined;
}

// The temporary file is created and registered before the rename, so an abandoned run also removes
// it. The rename replaces it with the spool file within the same folder.
Result<QString> TakePrintedDocument(const QString& workFolder)
{
    const Result<QString> taken =
        PrivateFile::createTemporary(workFolder, TakenPrintPrefix, QString());
    if (!taken.ok())
        return Status::failure(QStringLiteral("the printed document could not be moved aside in "
                                              "%1: %2")
                                   .arg(workFolder, taken.status().message()),
                               taken.status().code());
    RunRegistry::addFile(taken.value());
    const QString spool = PostScriptSpoolFile(workFolder);
    if (::rename(QFile::encodeName(spool).constData(),
                 QFile::encodeName(taken.value()).constData()) != 0) {
        // errno is saved at once, because the clean-up calls that follow may overwrite it.
        const int error = errno;
        (void)RemoveWorkFile(taken.value());
        RunRegistry::removeFile(taken.value());
        return Status::failure(
            QStringLiteral("the printed document %1 could not be moved aside: %2")
                .arg(spool, QString::fromLocal8Bit(std::strerror(error))),
            error);
    }
    (void)RemoveWorkFile(PostScriptJobRecord(workFolder));
    // The print's bookmarks, when the office gave it some, go with it.
    const QString outline = OutlineFileOf(spool);
    // The outline is registered under its new name before the rename. If the rename fails, the
    // outline is deleted instead, so it cannot travel with a later print. In both cases its old
    // name is unregistered.
    if (QFileInfo::exists(outline)) {
        const QString takenOutline = OutlineFileOf(taken.value());
        RunRegistry::addFile(takenOutline);
        if (::rename(QFile::encodeName(outline).constData(),
                     QFile::encodeName(takenOutline).constData()) != 0) {
            (void)RemoveWorkFile(outline);
            RunRegistry::removeFile(takenOutline);
        }
        RunRegistry::removeFile(outline);
    }
    return taken;
}

// Every failure here is ignored, and the function returns nothing.
void RemoveWorkFiles(const QString& workFolder)
{
    // Quietly, as promised: the files live in the user's private folder, and the next
    // print clears the spool file again before it prints.
    (void)ClearSpoolFile(workFolder);
    for (const QString& taken : TakenPrintFiles(workFolder))
        (void)RemoveWorkFile(taken);
    (void)RemoveWorkFile(PdfmarksFile(workFolder));
    (void)RemoveWorkFile(UnencryptedPdfFile(workFolder));
}

// Each poll reads the record. CUPS is asked on polls 0, 5, 10 and so on, or as soon as the record
// names a job not checked yet. Without a baseline, a valid record of userName with its spool file
// in place ends the wait at once.
Status WaitForPrintedJob(const QString& workFolder, const QString& userName,
                         const std::optional<PrintJobState>& baseline, PrintJobWatch& jobs)
{
    // A job given up on is cancelled: left queued, it would overwrite the spool file
    // later, behind the user's back.
    const auto giveUp = [&](Status failure) {
        if (baseline) {
            if (const auto print = jobs.jobsAfter(PostScriptPrinterName, baseline->id))
                for (const PrintJobState& job : *print)
                    if (!job.ended)
                        jobs.cancelJob(PostScriptPrinterName, job.id);
        }
        return failure;
    };
    const auto start = jobs.now();
    int completedPolls = 0;
    // Holds the recorded job id for which CUPS was last asked, so a newly recorded job gets an
    // immediate query.
    int checkedRecord = 0;
    for (int poll = 0;; ++poll) {
        // The record is a file of our own and cheap to look at; CUPS is asked less often.
        const bool askCups = poll % PrintJobPollsPerCupsQuery == 0;
        QFile recordFile(PostScriptJobRecord(workFolder));
        if (recordFile.open(QIODevice::ReadOnly)) {
            // At most 4096 bytes are read. A record that is missing or unparsable simply leaves
            // this poll to the CUPS checks below.
            const std::optional<PrintJobRecord> record = ParsePrintJobRecord(recordFile.read(4096));
            // While the backend takes the print's next job, the recorded job's document
            // has moved aside and the new one is not in place yet: that is no fault.
            const bool nextJobComing = record &&
                                       !isFreshSpoolFile(PostScriptSpoolFile(workFolder)) &&
                                       isFreshSpoolFile(EarlierJobFile(workFolder, record->jobId));
            // The record must be this user's, newer than the baseline, and not in the gap while
            // the next job's document is still moving in.
            if (record && record->user == userName && (!baseline || record->jobId > baseline->id) &&
                !nextJobComing) {
                // A record that stands with no PostScript beside it is an outright failure;
                // waiting longer does not help.
                if (!isFreshSpoolFile(PostScriptSpoolFile(workFolder)))
                    return Status::failure(
                        QStringLiteral("the printer finished job %1 but left no PostScript in %2")
                            .arg(record->jobId)
                            .arg(PostScriptSpoolFile(workFolder)));
                // The print is complete when its newest job is the one recorded and no
                // job of it is still on its way.
                if (!baseline)
                    return {};
                // checkedRecord is updated before the query, so a record that stays the same waits
                // for the next due poll.
                if (askCups || record->jobId != checkedRecord) {
                    checkedRecord = record->jobId;
                    const std::optional<std::vector<PrintJobState>> print =
                        jobs.jobsAfter(PostScriptPrinterName, baseline->id);
                    // When CUPS cannot list the jobs, or lists none after the baseline, the
                    // recorded job is taken as the whole print.
                    if (!print || print->empty())
                        return {};
                    const bool allEnded =
                        std::all_of(print->begin(), print->end(),
                                    [](const PrintJobState& job) { return job.ended; });
                    // If the record says 9 while CUPS lists 9 and 10, job 10 is still to come and
                    // the loop goes on polling.
                    if (print->back().id == record->jobId && allEnded)
                        return CollectPrintedJobs(workFolder, *print);
                }
            }
        }

        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(jobs.now() - start);
        // Checks the newest job only on due polls and only with a baseline. It catches cancelled
        // jobs and jobs that finish without a usable record.
        if (baseline && askCups) {
            const std::optional<PrintJobState> job = jobs.newestJob(PostScriptPrinterName);
            if (job && job->id > baseline->id) {
                // Ended but not completed means CUPS stopped the job; nothing more is cancelled
                // here.
                if (job->ended && !job->completed)
                    return Status::failure(QStringLiteral("the printer \"%1\" cancelled job %2")
                                               .arg(PostScriptPrinterName)
                                               .arg(job->id));
                // Counts only due polls, which are about 50 ms apart. The 11th one that still sees
                // a completed job with no accepted record ends the wait, roughly half a second
                // after the first.
                if (job->completed && ++completedPolls > CompletedPollsAllowed)
                    return Status::failure(
                        QStringLiteral("the printer \"%1\" finished job %2 without recording it")
                            .arg(PostScriptPrinterName)
                            .arg(job->id));
            } else if (job && elapsed >= PrintJobStartLimit) {
                // Reached only when CUPS shows no job newer than the baseline after
                // PrintJobStartLimit. If newestJob gives nothing at all, only the overall limit
                // below applies.
                return giveUp(Status::failure(
                    QStringLiteral("no print job reached the printer \"%1\" within %2 seconds")
                        .arg(PostScriptPrinterName, seconds(PrintJobStartLimit))));
            }
        }
        // The overall limit is measured from the start of this call, not from the first job.
        if (elapsed >= PrintJobTimeLimit)
            return giveUp(Status::failure(
                QStringLiteral("the printer \"%1\" did not finish the job within %2 seconds")
                    .arg(PostScriptPrinterName, seconds(PrintJobTimeLimit))));
        // Sleeping through jobs lets a PrintJobWatch that controls time drive the loop.
        jobs.sleep(PrintJobPollInterval);
    }
}

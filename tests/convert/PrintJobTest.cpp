// The job record that the printer backend leaves next to the spool file, and the
// wait for this user's new job that reads it.
#include "PrintJob.h"
#include "UserAccount.h"

#include "Fakes.h"
#include "PrintContract.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class PrintJobTest : public testing::Test
{
public:
    PrintJobTest() { work = scratch.file(QStringLiteral("work")); }

    // The backend's side of a finished job: the spool file, then its record.
    void printerFinishes(int job, const QByteArray& postScript = "%!PS new workbook")
    {
        jobs.jobsAt.insert({jobs.elapsed, {job, true, true}});
        writeFile(PostScriptSpoolFile(work), postScript);
        writeFile(PostScriptJobRecord(work), PrintJobRecordText(job, CurrentUserName()));
    }

    ScratchFolder scratch;
    QString work;
    FakeJobWatch jobs;
};

// The wait for the printer after the fixed wait, on a clock of its own.
TEST_F(PrintJobTest, WaitsForThisUsersNewJob)
{
    using Setup = std::function<void(PrintJobTest&)>;
    const struct
    {
        const char* name;
        Setup setup;
        bool ok;
        std::chrono::milliseconds until; // when the wait ends
        const char* reason;
    } rows[] = {
        {"record arrives after a slow job",
         [](PrintJobTest& t) {
             t.jobs.jobsAt.insert({0ms, {8, false, false}});
             t.jobs.actions.insert({90s, [&t] { t.printerFinishes(8); }});
         },
         true, 90s, ""},
        {"an older job's record is not ours",
         [](PrintJobTest& t) {
             t.jobs.jobsAt.insert({0ms, {8, false, false}});
             t.jobs.actions.insert({1s, [&t] { t.printerFinishes(6, "old"); }});
             t.jobs.actions.insert({3s, [&t] { t.printerFinishes(8); }});
         },
         true, 3s, ""},
        {"another user's record is not ours",
         [](PrintJobTest& t) {
             t.jobs.jobsAt.insert({0ms, {8, false, false}});
             t.jobs.actions.insert({1s, [&t] {
                                        writeFile(PostScriptJobRecord(t.work),
                                                  PrintJobRecordText(9, QStringLiteral("mallory")));
                                    }});
         },
         false, PrintJobTimeLimit, "did not finish"},
        {"cancelled job",
         [](PrintJobTest& t) {
             t.jobs.jobsAt.insert({2s, {8, true, false}});
         },
         false, 2s, "cancelled job 8"},
        {"no job at all", [](PrintJobTest&) {}, false, PrintJobStartLimit, "no print job reached"},
        {"job done without a record",
         [](PrintJobTest& t) {
             t.jobs.jobsAt.insert({1s, {8, true, true}});
         },
         false, 1s + 10 * PrintJobCupsInterval, "without recording it"},
        {"CUPS cannot be asked: the record alone decides",
         [](PrintJobTest& t) {
             t.jobs.unreachable = true;
             t.jobs.actions.insert({4s, [&t] { t.printerFinishes(1); }});
         },
         true, 4s, ""},
        {"record without PostScript",
         [](PrintJobTest& t) {
             t.jobs.jobsAt.insert({0ms, {8, false, false}});
             t.jobs.actions.insert({1s, [&t] {
                                        writeFile(PostScriptJobRecord(t.work),
                                                  PrintJobRecordText(8, CurrentUserName()));
                                    }});
         },
         false, 1s, "left no PostScript"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        jobs = FakeJobWatch();
        QDir(work).removeRecursively();
        ASSERT_TRUE(PrepareWorkFolder(work).ok());
        row.setup(*this);
        const std::optional<PrintJobState> baseline =
            jobs.unreachable ? std::nullopt : std::optional(PrintJobState{7, true, true});
        const Status status = WaitForPrintedJob(work, CurrentUserName(), baseline, jobs);
        EXPECT_EQ(status.ok(), row.ok) << status.message().toStdString();
        EXPECT_TRUE(status.message().contains(QString::fromLatin1(row.reason)))
            << status.message().toStdString();
        EXPECT_LE(jobs.elapsed, row.until + PrintJobCupsInterval);
        EXPECT_GE(jobs.elapsed, row.until);
    }
}

// A print that reached CUPS as three jobs: the wait goes on past the first job's
// record until the newest job is recorded, then the three become one PDF.
TEST_F(PrintJobTest, APrintOfSeveralJobsBecomesOneDocument)
{
    ASSERT_TRUE(PrepareWorkFolder(work).ok());
    const QList<QSize> a4{{595, 842}}, letter{{612, 792}, {612, 792}}, wide{{842, 595}};
    // What the backend does: the recorded job's document moves aside first, then the
    // new one and its record are written.
    const auto putAside = [this](int job) {
        if (QFile::exists(PostScriptJobRecord(work)))
            QFile::rename(PostScriptSpoolFile(work), EarlierJobFile(work, job - 1));
    };
    jobs.jobsAt.insert({0ms, {8, false, false}});
    jobs.jobsAt.insert({0ms, {9, false, false}});
    jobs.jobsAt.insert({0ms, {10, false, false}});
    jobs.actions.insert({1s, [&] { printerFinishes(8, tinyPdf(a4)); }});
    // The wait looks while the second job is on its way: the first one's document has
    // moved aside and nothing is in the spool file yet.
    jobs.actions.insert({1500ms, [&] { putAside(9); }});
    jobs.actions.insert({2s, [&] { printerFinishes(9, tinyPdf(letter)); }});
    jobs.actions.insert({3s, [&] {
                             putAside(10);
                             printerFinishes(10, tinyPdf(wide));
                         }});

    const Status status =
        WaitForPrintedJob(work, CurrentUserName(), PrintJobState{7, true, true}, jobs);
    ASSERT_TRUE(status.ok()) << status.message().toStdString();
    EXPECT_GE(jobs.elapsed, 3s);
    EXPECT_TRUE(EarlierJobFiles(work).isEmpty());
    const CommandOutput info =
        runTool({QStringLiteral("pdfinfo"), QStringLiteral("-f"), QStringLiteral("1"),
                 QStringLiteral("-l"), QStringLiteral("9"), PostScriptSpoolFile(work)});
    EXPECT_TRUE(info.output.contains(QStringLiteral("Pages:           4")))
        << info.output.toStdString();
    for (const char* page : {"Page    1 size:  595 x 842", "Page    2 size:  612 x 792",
                             "Page    3 size:  612 x 792", "Page    4 size:  842 x 595"})
        EXPECT_TRUE(info.output.contains(QLatin1String(page))) << page;
}

// Whatever keeps a print from being whole fails it, naming the job.
TEST_F(PrintJobTest, APrintWithAJobMissingFails)
{
    const QByteArray pdf = tinyPdf({{595, 842}});
    const struct
    {
        const char* name;
        std::vector<PrintJobState> print;
        QByteArray earlier; // the document left for job 11; none when empty
        const char* reason;
    } rows[] = {
        {"earlier job cancelled", {{11, true, false}, {12, true, true}}, pdf, "cancelled job 11"},
        {"earlier job left nothing",
         {{11, true, true}, {12, true, true}},
         {},
         "job 11, one of the 2"},
        {"earlier job not a PDF",
         {{11, true, true}, {12, true, true}},
         "%!PS-Adobe-3.0\n",
         "not a PDF"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(work).removeRecursively();
        ASSERT_TRUE(PrepareWorkFolder(work).ok());
        writeFile(PostScriptSpoolFile(work), pdf);
        if (!row.earlier.isEmpty())
            writeFile(EarlierJobFile(work, 11), row.earlier);
        const Status status = CollectPrintedJobs(work, row.print);
        EXPECT_FALSE(status.ok());
        EXPECT_TRUE(status.message().contains(QLatin1String(row.reason)))
            << status.message().toStdString();
    }
}

TEST(PrintJobRecord, OnlyTheExactThreeLinesAreARecord)
{
    const auto parsed = ParsePrintJobRecord("job-id=42\nuser=anna\ntitle=Sales (2009).xlsx\n");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->jobId, 42);
    EXPECT_EQ(parsed->user, QStringLiteral("anna"));
    EXPECT_EQ(parsed->title, QStringLiteral("Sales (2009).xlsx"));
    EXPECT_TRUE(ParsePrintJobRecord("job-id=1\nuser=anna\ntitle=\n"));
    for (const char* bad :
         {"", "job-id=42\nuser=anna\ntitle=x", "job-id=42\nuser=anna\n",
          "job-id=x\nuser=a\ntitle=t\n", "job-id=0\nuser=a\ntitle=t\n",
          "job-id=-3\nuser=a\ntitle=t\n", "job-id=\nuser=a\ntitle=t\n",
          "job-id=4\nuser=\ntitle=t\n", "user=a\njob-id=4\ntitle=t\n",
          "job-id=4\nuser=a\ntitle=t\nextra=1\n", "job-id=4\nuser=a\ntitle=t\n\n"})
        EXPECT_FALSE(ParsePrintJobRecord(bad)) << bad;
}

} // namespace

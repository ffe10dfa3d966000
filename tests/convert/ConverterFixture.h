#pragma once

// The world of one office converter under test: a scratch work folder and
// destination, the recording registry, spooler, pacing and Ghostscript, a prompter
// that records what is shown, and CUPS whose newest job of the user is job 7, long
// ended. The test registers its recording server and runs the converter.
#include "ConverterFakes.h"
#include "Fakes.h"
#include "PrintContract.h"
#include "TestFiles.h"
#include "UserAccount.h"

#include <QDir>

#include <gtest/gtest.h>

class ConverterFixture : public testing::Test
{
protected:
    ConverterFixture()
    {
        work = scratch.file(QStringLiteral("work"));
        target.destinationFolder = scratch.file(QStringLiteral("dest"));
        QDir().mkpath(target.destinationFolder);
        spooler.current = QStringLiteral("Office");
        fakeGhostscript(runner, log, work);
        newestJob({7, true, true});
    }

    // From now on CUPS's newest job of the user is state.
    void newestJob(PrintJobState state) { jobs.jobsAt.insert({jobs.elapsed, state}); }

    // The printer has finished job: its PostScript and its record are in the work folder.
    void printerFinishes(int job, const QByteArray& postScript)
    {
        newestJob({job, true, true});
        writeFile(PostScriptSpoolFile(work), postScript);
        writeFile(PostScriptJobRecord(work), PrintJobRecordText(job, CurrentUserName()));
    }

    // What a careless converter would turn into the next PDF.
    void leaveOldPrint()
    {
        QDir().mkpath(work);
        QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeFile(PostScriptSpoolFile(work), "%!PS someone else's document");
        writeFile(PostScriptJobRecord(work), PrintJobRecordText(3, CurrentUserName()));
    }

    ConverterServices services()
    {
        return ConverterServices{
            runner, spooler, prompter, pacing, registry, work, QStringLiteral("/nonexistent")};
    }

    QStringList shownTexts() const
    {
        QStringList texts;
        for (const auto& s : prompter.shown)
            texts.append(s.text);
        return texts;
    }

    QString logText() const { return log.join(QLatin1Char('\n')); }

    ScratchFolder scratch;
    QString work;
    ConversionTarget target;
    EventLog log;
    LoggingRegistry registry;
    LoggingSpooler spooler{log};
    RecordingPacing pacing{[this](std::chrono::milliseconds duration) {
        log.append(QStringLiteral("wait %1 ms").arg(duration.count()));
    }};
    FakePrompter prompter;
    FakeProcessRunner runner;
    FakeJobWatch jobs;
};

// tabloria-convert when things go wrong around it, with the real print service,
// office and Ghostscript: a print service that stops, a queue that is paused or
// rejects jobs, a full disk, an interruption. In every case the existing PDF stays,
// nothing is left in the destination, the temporary folder or the work folder, no
// process of the run survives, and the default printer is what it was.
#include "PdfDocuments.h"
#include "PosixProcessRunner.h"
#include "PrintContract.h"
#include "ProcessSearch.h"

#include "E2eSupport.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

const QString Program = QStringLiteral(TABLORIA_CONVERT);

struct ProgramRun
{
    int exitCode = -1;
    QString output;
};

ProgramRun
convert(const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(Program, arguments);
    process.waitForFinished(5 * 60 * 1000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// The processes whose command line mentions text (the run's own folders).
QStringList processesMentioning(const QString& text)
{
    QStringList found;
    for (const ProcessInfo& process : RunningProcesses())
        if (process.pid != ::getpid() && process.commandLine.contains(text))
            found << QString::number(process.pid) + QLatin1Char(' ') + process.commandLine;
    return found;
}

// The processes whose parent is this test, zombies too. With this test as the
// subreaper of its descendants, whatever a program we start leaves behind when it
// exits comes here instead of to process 1, which may take its time to reap it: a
// program that ends and reaps all of its own leaves nothing here.
QStringList processesHandedToUs()
{
    QStringList found;
    for (const ProcessInfo& process : RunningProcesses())
        if (process.parent == ::getpid())
            found << QStringLiteral("%1 %2 (%3) %4")
                         .arg(process.pid)
                         .arg(process.name)
                         .arg(QLatin1Char(process.state))
                         .arg(process.commandLine);
    return found;
}

// Reaps what was handed to us, so that one case's leftovers do not fail the next.
void reapHandedToUs()
{
    for (const ProcessInfo& process : RunningProcesses())
        if (process.parent == ::getpid()) {
            ::kill(static_cast<pid_t>(process.pid), SIGKILL);
            ::waitpid(static_cast<pid_t>(process.pid), nullptr, 0);
        }
}

// Whether a process started by pid, or by one of its children, runs one of names
// with an argument that holds argument. (The office of a run behind a wall around
// the files is a grandchild: the child between waits for it in its own namespace.)
bool hasChildNamed(qint64 pid, const QStringList& names, const QString& argument)
{
    const QList<ProcessInfo> processes = RunningProcesses();
    QList<qint64> family{pid};
    for (const ProcessInfo& process : processes)
        if (process.parent == pid)
            family.append(process.pid);
    for (const ProcessInfo& process : processes)
        if (process.pid != pid && family.contains(process.parent) && names.contains(process.name) &&
            process.commandLine.contains(argument))
            return true;
    return false;
}

class FaultsTest : public E2eTest
{
protected:
    void SetUp() override
    {
        E2eTest::SetUp();
        out = scratch.file(QStringLiteral("out"));
        temporary = scratch.file(QStringLiteral("tmp"));
        QDir().mkpath(out);
        QDir().mkpath(temporary);
        environment.insert(QStringLiteral("TMPDIR"), temporary);
        writeFile(out + QStringLiteral("/one sheet.pdf"), "the old one");
        officeFoldersBefore = officeFolders();
    }

    // The private folders of offices behind a wall around the files, with the
    // copies of the files they load.
    static QStringList officeFolders()
    {
        return QDir(QStringLiteral("/tmp"))
            .entryList({QStringLiteral("tabloria-office-*")}, QDir::Dirs | QDir::Hidden);
    }

    // What every fault must leave as it was.
    void expectNothingLeft()
    {
        EXPECT_EQ(entries(out), QStringList{QStringLiteral("one sheet.pdf")});
        EXPECT_EQ(readFile(out + QStringLiteral("/one sheet.pdf")), "the old one");
        EXPECT_EQ(entries(temporary), QStringList());
        EXPECT_EQ(officeFolders(), officeFoldersBefore);
        QStringList work = entries(UserWorkFolder());
        work.removeAll(QStringLiteral("conversion.lock"));
        // The window's own files: its instance lock and the socket of the hand-over.
        work.removeAll(QStringLiteral("Tabloria"));
        work.removeAll(QStringLiteral("Tabloria.socket"));
        EXPECT_EQ(work, QStringList());
        EXPECT_EQ(processesMentioning(out), QStringList());
        EXPECT_EQ(processesMentioning(temporary), QStringList());
    }

    // A picture of noise, large enough for Ghostscript to take a while and for its
    // PDF to fill a small disk.
    QString makeNoise()
    {
        const QString noise = scratch.file(QStringLiteral("noise.png"));
        EXPECT_EQ(runTool({QStringLiteral("convert"), QStringLiteral("-size"),
                           QStringLiteral("2400x2400"), QStringLiteral("xc:"),
                           QStringLiteral("+noise"), QStringLiteral("Random"), noise})
                      .exitCode,
                  0);
        return noise;
    }

    ScratchFolder scratch;
    QString out;
    QString temporary;
    QStringList officeFoldersBefore;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

// Ctrl-C, SIGTERM and SIGHUP while the office or Ghostscript runs, and SIGTERM while
// a Ghostscript runs that ignores SIGTERM: every process the run started ends and
// is reaped before the program exits (none is handed on, not even as a zombie),
// every file it made goes, the default printer comes back, one line says how far
// the run came, and the exit status is 128 + the signal.
TEST_F(FaultsTest, InterruptionLeavesNothingBehind)
{
    const QString noise = makeNoise();
    // Ghostscript that takes its time, so that the signal surely meets it; the
    // stubborn one ignores SIGTERM, and so does what it starts.
    const QString bin = scratch.file(QStringLiteral("bin"));
    const QString stubbornBin = scratch.file(QStringLiteral("stubborn"));
    QDir().mkpath(bin);
    QDir().mkpath(stubbornBin);
    writeFile(bin + QStringLiteral("/gs"),
              "#!/bin/sh\n"
              "case \"$*\" in *-dNODISPLAY*) exec /usr/bin/gs \"$@\";; esac\n"
              "sleep 2; exec /usr/bin/gs \"$@\"\n");
    writeFile(stubbornBin + QStringLiteral("/gs"),
              "#!/bin/sh\n"
              "case \"$*\" in *-dNODISPLAY*) exec /usr/bin/gs \"$@\";; esac\n"
              "trap '' TERM; sleep 600; exec /usr/bin/gs \"$@\"\n");
    for (const QString& folder : {bin, stubbornBin})
        QFile::setPermissions(folder + QStringLiteral("/gs"), QFile::ReadOwner | QFile::ExeOwner);
    const QString path = environment.value(QStringLiteral("PATH"));
    const QStringList officeNames{QStringLiteral("soffice"), QStringLiteral("soffice.bin")};
    const struct
    {
        int signal;
        QStringList during;
        QString argument;
        QString gsFolder;
        int exitCode;
    } cases[] = {
        {SIGINT, officeNames, QString(), bin, 130},
        {SIGTERM, {QStringLiteral("gs")}, QStringLiteral("-sOutputFile="), bin, 143},
        {SIGHUP, officeNames, QString(), bin, 129},
        {SIGTERM, {QStringLiteral("sleep")}, QStringLiteral("600"), stubbornBin, 143},
    };
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    struct NoLongerSubreaper
    {
        ~NoLongerSubreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    } const noLongerSubreaper;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        SCOPED_TRACE(c.gsFolder.toStdString());
        QProcessEnvironment caseEnvironment = environment;
        caseEnvironment.insert(QStringLiteral("PATH"), c.gsFolder + QLatin1Char(':') + path);
        QProcess process;
        process.setProcessEnvironment(caseEnvironment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        // The file that is interrupted comes first: "0 of 2 files were done".
        process.start(Program,
                      c.during == officeNames
                          ? QStringList{QStringLiteral("--overwrite"), QStringLiteral("-o"), out,
                                        fixture("one sheet.xlsx"), noise}
                          : QStringList{QStringLiteral("--overwrite"), QStringLiteral("-o"), out,
                                        noise, fixture("one sheet.xlsx")});
        ASSERT_TRUE(process.waitForStarted());
        const auto deadline = std::chrono::steady_clock::now() + 3min;
        while (!hasChildNamed(process.processId(), c.during, c.argument) &&
               process.state() == QProcess::Running && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        ASSERT_EQ(process.state(), QProcess::Running) << process.readAll().toStdString();
        ASSERT_TRUE(hasChildNamed(process.processId(), c.during, c.argument));
        const auto signalled = std::chrono::steady_clock::now();
        ASSERT_TRUE(SignalProcess(static_cast<pid_t>(process.processId()), c.signal).ok());
        ASSERT_TRUE(process.waitForFinished(60 * 1000));
        // Far below the stubborn program's own time: it was not waited for.
        EXPECT_LT(std::chrono::steady_clock::now() - signalled, 60s);
        const QString output = QString::fromUtf8(process.readAll());
        EXPECT_EQ(processesHandedToUs(), QStringList()) << output.toStdString();
        reapHandedToUs();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.exitCode) << output.toStdString();
        EXPECT_EQ(output.count(QStringLiteral("interrupted")), 1) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("; 0 of 2 files were done")))
            << output.toStdString();
        EXPECT_FALSE(output.contains(QStringLiteral("failed:"))) << output.toStdString();
        EXPECT_FALSE(QFile::exists(out + QStringLiteral("/noise.pdf")));
        expectNothingLeft();
        EXPECT_EQ(spooler.defaultPrinter().value(), before);
    }
}

// A run that ends as it should ends its office, and the child that waits for it,
// and reaps them before the program exits: nothing is handed on.
TEST_F(FaultsTest, ARunThatEndsLeavesNoProcessBehind)
{
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const ProgramRun run = convert(
        {QStringLiteral("--overwrite"), QStringLiteral("-o"), out, fixture("one sheet.xlsx")},
        environment);
    const QStringList handed = processesHandedToUs();
    reapHandedToUs();
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(handed, QStringList());
    EXPECT_EQ(processesMentioning(out), QStringList());
}

// The print service stops while Ghostscript runs (a stand-in for gs stops it and
// then runs the real one). The default printer went back before Ghostscript
// started, so that file is made and nothing is left switched; the next file fails at
// once, saying the service is not running; once it runs again, all is as it was.
TEST_F(FaultsTest, PrintServiceThatStopsDuringARunIsNeverPassedOver)
{
    // Whatever happens below, the service runs again afterwards.
    struct Restart
    {
        ~Restart()
        {
            runTool(
                {QStringLiteral("sh"), sourceDir() + QStringLiteral("/scripts/start-services.sh")});
        }
    } restart;
    const QString pid =
        QString::fromLatin1(readFile(QStringLiteral("/run/cups/cupsd.pid")).trimmed());
    if (pid.isEmpty() || ::getuid() != 0)
        GTEST_SKIP() << "needs root and a cupsd started by scripts/start-services.sh";

    const QString bin = scratch.file(QStringLiteral("bin"));
    QDir().mkpath(bin);
    const QString wrapper = bin + QStringLiteral("/gs");
    writeFile(wrapper,
              QStringLiteral("#!/bin/sh\n"
                             "case \"$*\" in *-dNODISPLAY*) exec /usr/bin/gs \"$@\";; esac\n"
                             "kill %1; while kill -0 %1 2>/dev/null; do sleep 0.1; done\n"
                             "exec /usr/bin/gs \"$@\"\n")
                  .arg(pid)
                  .toUtf8());
    QFile::setPermissions(wrapper, QFile::ReadOwner | QFile::ExeOwner);
    QProcessEnvironment stopping = environment;
    stopping.insert(QStringLiteral("PATH"),
                    bin + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));

    const QString made = scratch.file(QStringLiteral("made"));
    QDir().mkpath(made);
    ProgramRun run = convert({QStringLiteral("-o"), made, fixture("one sheet.xlsx")}, stopping);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(PdfDocuments::isPdf(made + QStringLiteral("/one sheet.pdf")));
    // No record: the default printer was confirmed back before the service stopped
    // (the service cannot be asked now; the check after the test asks it again).
    EXPECT_FALSE(QFile::exists(DefaultPrinterRecord(UserWorkFolder())));

    // Without the service nothing is printed and the reason says so at once.
    run = convert({QStringLiteral("-o"), out, fixture("photo.png")}, environment);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(
        run.output.contains(QStringLiteral("The print service (CUPS) is not running: start it")))
        << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QStringLiteral("Kelvane")));

    ASSERT_EQ(
        runTool({QStringLiteral("sh"), sourceDir() + QStringLiteral("/scripts/start-services.sh")})
            .exitCode,
        0);
    // The service may print again a job that it had finished but not yet recorded
    // when it stopped; the next start of a program removes what that leaves.
    const auto settled = std::chrono::steady_clock::now() + 30s;
    while (!runTool({QStringLiteral("lpstat"), QStringLiteral("-o"), PostScriptPrinterName})
                .output.isEmpty() &&
           std::chrono::steady_clock::now() < settled)
        std::this_thread::sleep_for(100ms);
    run = convert({QStringLiteral("-o"), out, scratch.file(QStringLiteral("missing.xlsx"))},
                  environment);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(QFile::exists(DefaultPrinterRecord(UserWorkFolder()))) << run.output.toStdString();
    expectNothingLeft();
}

// A queue that cannot print now is named at once, with the command that mends it;
// no job is left queued to overwrite the spool file later.
TEST_F(FaultsTest, PausedOrRejectingQueueFailsAtOnce)
{
    const struct
    {
        const char* stop;
        const char* mend;
        const char* says;
    } cases[] = {
        {"cupsdisable", "cupsenable",
         "The printer \"Pellucor\" is paused: run cupsenable Pellucor"},
        {"cupsreject", "cupsaccept",
         "The printer \"Pellucor\" rejects jobs: run cupsaccept Pellucor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stop);
        struct Mend
        {
            const char* command;
            ~Mend() { runTool({QString::fromLatin1(command), PostScriptPrinterName}); }
        } mend{c.mend};
        ASSERT_EQ(runTool({QString::fromLatin1(c.stop), PostScriptPrinterName}).exitCode, 0);
        const auto start = std::chrono::steady_clock::now();
        const ProgramRun run = convert({QStringLiteral("--overwrite"), QStringLiteral("-o"), out,
                                        fixture("one sheet.xlsx"), fixture("photo.png")},
                                       environment);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.output.count(QString::fromUtf8(c.says)), 2) << run.output.toStdString();
        EXPECT_EQ(
            runTool({QStringLiteral("lpstat"), QStringLiteral("-o"), PostScriptPrinterName}).output,
            QString());
        expectNothingLeft();
    }
}

// A destination without room: said in those words, and no half-written file stays.
TEST_F(FaultsTest, FullDestinationIsNamed)
{
    const QString small = scratch.file(QStringLiteral("small"));
    QDir().mkpath(small);
    if (::getuid() != 0 ||
        runTool({QStringLiteral("mount"), QStringLiteral("-t"), QStringLiteral("tmpfs"),
                 QStringLiteral("-o"), QStringLiteral("size=16k"), QStringLiteral("tmpfs"), small})
                .exitCode != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    struct Unmount
    {
        QString folder;
        ~Unmount() { runTool({QStringLiteral("umount"), folder}); }
    } unmount{small};
    ASSERT_TRUE(runTool({QStringLiteral("df"), small}).output.contains(QStringLiteral("tmpfs")))
        << runTool({QStringLiteral("df"), small}).output.toStdString();
    const ProgramRun run = convert({QStringLiteral("-o"), small, makeNoise()}, environment);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.contains(QStringLiteral("has no room left")))
        << run.output.toStdString();
    EXPECT_EQ(entries(small), QStringList())
        << QFileInfo(small + QStringLiteral("/noise.pdf")).size() << " "
        << QFileInfo(scratch.file(QStringLiteral("noise.png"))).size();
    expectNothingLeft();
}

} // namespace

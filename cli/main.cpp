// tabloria-convert: the conversion engine on the command line.
#include "CommandLine.h"
#include "CommandLineRun.h"
#include "ConversionLock.h"
#include "Interruption.h"
#include "Pacing.h"
#include "ProcessGroups.h"
#include "RunRegistry.h"
#include "RunShutdown.h"
#include "StandardRun.h"
#include "Terminal.h"
#include "TerminalRun.h"

#include <QGuiApplication>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Qt's offscreen platform complains about a missing runtime folder, which is of
// no concern to a program that shows no window.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: ")))
        return;
    std::fputs(
        (qFormatLogMessage(type, context, message) + QLatin1Char('\n')).toLocal8Bit().constData(),
        stderr);
}

// The run as the interruption sees it from its own thread.
struct RunState
{
    std::atomic<ConversionRun*> run{nullptr}; // set before its lock is taken
    CommandLineProgress progress;
};

RunState runState;

// Ctrl-C, SIGTERM, SIGHUP: everything the run started is ended and removed, the
// default printer put back, one line says how far the run came, and the exit status
// is 128 + the signal, as a shell expects of a program ended by it.
[[noreturn]] void interrupted(int signal)
{
    StandardTerminal::silence();
    // Counted now: the run's thread goes on for a moment and would count the file it
    // was on as done once its programs are ended.
    const int done = runState.progress.done.load();
    RestoreTerminalEcho();
    QString restore;
    if (ConversionRun* run = runState.run.load())
        if (const Status abandoned = run->abandon(); !abandoned.ok())
            restore = abandoned.message();
    // Whatever the run's thread was starting meanwhile goes too, and every child is
    // reaped: nothing of the run outlives the program, not even as a zombie.
    EndChildProcesses(std::chrono::milliseconds(0));
    QByteArray line =
        QStringLiteral("%1tabloria-convert: interrupted (%2); %3 of %4 files were done\n")
            .arg(::isatty(STDERR_FILENO) == 1 ? QStringLiteral("\r\033[K") : QString(),
                 QString::fromLocal8Bit(::strsignal(signal)))
            .arg(done)
            .arg(runState.progress.files.load())
            .toLocal8Bit();
    if (!restore.isEmpty())
        line += (QStringLiteral("tabloria-convert: ") + restore + QLatin1Char('\n')).toLocal8Bit();
    std::fflush(stdout);
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
    ::_exit(128 + signal);
}

} // namespace

int main(int argc, char** argv)
{
    // Before any thread starts: they all inherit the blocked signals.
    // The office and Ghostscript leave their scratch files in $TMPDIR: a folder of
    // the run's own, removed at the end whatever happens.
    struct TemporaryFolder
    {
        QString path = UseRunTemporaryFolder();
        ~TemporaryFolder() { RemoveRunTemporaryFolder(path); }
    } const temporary;
    const InterruptionWatch interruptions(interrupted);
    qInstallMessageHandler(quietHandler);
    // The pictures are printed through Qt's printing, which needs a platform but no
    // display: the command line never shows a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("tabloria-convert"));
    QGuiApplication::setApplicationVersion(QStringLiteral(TABLORIA_VERSION));

    StandardTerminal terminal;
    const ParsedCommandLine parsed = ParseCommandLine(QGuiApplication::arguments().mid(1));
    switch (parsed.action) {
    case ParsedCommandLine::Action::ShowHelp:
        terminal.printLine(parsed.text.trimmed());
        return 0;
    case ParsedCommandLine::Action::ShowVersion:
        terminal.printLine(QStringLiteral("tabloria-convert " TABLORIA_VERSION));
        return 0;
    case ParsedCommandLine::Action::UsageError:
        terminal.printMessage(QStringLiteral("tabloria-convert: ") + parsed.text);
        terminal.printMessage(
            QStringLiteral("Try 'tabloria-convert --help' for more information."));
        return 2;
    case ParsedCommandLine::Action::Convert:
        break;
    }

    if (parsed.options.reportPath == QLatin1String("-"))
        terminal.linesToStandardError();
    TerminalPrompter prompter(terminal, parsed.options.openPassword);
    ImmediatePacing pacing;
    // One office for the whole run; it ends with the program. Where a wall around it
    // is missing, the user learns it once: the windows say nothing.
    LibreOfficeOptions officeOptions = StandardOfficeOptions();
    officeOptions.onMissingWall = [&terminal](const QString& missing) {
        terminal.printMessage(QStringLiteral("tabloria-convert: LibreOffice runs %1; only its "
                                             "settings keep documents from reaching out")
                                  .arg(missing));
    };
    ConversionRun run(StandardRunParts(prompter, pacing, std::move(officeOptions)));
    const auto fail = [&terminal](const Status& status) {
        terminal.printMessage(QStringLiteral("tabloria-convert: ") + status.message());
        return 1;
    };
    if (const Status ready = run.prepareWorkFolder(); !ready.ok())
        return fail(ready);
    runState.progress.files = static_cast<int>(parsed.options.files.size());
    runState.run = &run;
    if (const Status locked = run.lock(TerminalLockWait(terminal)); !locked.ok())
        return fail(locked);
    if (const Status recovered = run.recover(); !recovered.ok())
        return fail(recovered);

    const int status = RunCommandLine(parsed.options, run, terminal, prompter, &runState.progress);
    // An interrupted run ends on the thread that handles the interruption, with its
    // own exit status; this one only waits for it.
    while (RunRegistry::abandoned())
        ::pause();
    run.finish();
    runState.run = nullptr;
    // What a program of the run left behind when it was ended came to us: reaped.
    EndChildProcesses(std::chrono::milliseconds(0));
    return status;
}

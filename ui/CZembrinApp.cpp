#include "CZembrinApp.h"

#include "CZembrinDlg.h"
#include "HandOver.h"
#include "InstanceLock.h"
#include "MessageBoxes.h"
#include "PrintContract.h"
#include "ProcessGroups.h"
#include "Shell.h"
#include "StartArguments.h"
#include "WindowsRun.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QSessionManager>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <optional>

#include <unistd.h>

namespace {

// The running main window, for the signal thread.
std::atomic<CZembrinDlg*> g_mainWindow{nullptr};
std::atomic<ConversionRun*> g_run{nullptr};

// Long enough for a copy that has just started to begin listening.
constexpr std::chrono::milliseconds HandOverLimit{5000};

void print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

QString CZembrinApp::InstanceLockFile(const QString& workFolder)
{
    return workFolder + QStringLiteral("/Tabloria");
}

int CZembrinApp::InitInstance(const QStringList& arguments)
{
    const StartRequest request = ParseStartArguments(arguments, QDir::currentPath());
    switch (request.action) {
    case StartRequest::Action::ShowHelp:
    case StartRequest::Action::ShowVersion:
        print(stdout, request.text);
        return 0;
    case StartRequest::Action::UsageError:
        print(stderr, QStringLiteral("tabloria: %1\n").arg(request.text));
        return 2;
    case StartRequest::Action::Open:
    case StartRequest::Action::Convert:
        break;
    }
    const bool convertOnly = request.action == StartRequest::Action::Convert;

    // The lock lasts as long as the process: the kernel drops it when the program
    // ends, however it ends. Without a usable work folder the program still runs,
    // only without the guard against a second copy.
    std::optional<InstanceLock> instance;
    HandOverServer handOvers;
    const QString work = UserWorkFolder();
    if (!convertOnly && PrepareWorkFolder(work).ok()) {
        Result<InstanceLock> lock =
            InstanceLock::acquire(InstanceLockFile(work), InstanceLock::Mode::TryOnce);
        if (!lock.ok() && lock.status().code() == EWOULDBLOCK) {
            // The running copy has the files, or, when it cannot be reached, this
            // copy still ends as a second copy does: it says why on standard error.
            if (const Status handed = HandOver(HandOverSocket(work), request.files, HandOverLimit);
                !handed.ok())
                print(stderr, QStringLiteral("tabloria: %1\n").arg(handed.message()));
            return 0;
        }
        if (lock.ok()) {
            instance.emplace(std::move(lock).value());
            if (const Status listening = handOvers.listen(HandOverSocket(work)); !listening.ok())
                print(stderr, QStringLiteral("tabloria: %1\n").arg(listening.message()));
        }
    }

    QCoreApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));

    WindowsRun windowsRun;
    ConversionRun& run = windowsRun.run();
    // A run that ended abruptly (a crash, a power cut) may have left the user's
    // default printer on "Pellucor": put it back before anything else.
    if (const Status recovered = run.recover(); !recovered.ok())
        ShowMessageBox(recovered.message());

    CZembrinDlg dialog(run);
    g_run = &run;
    g_mainWindow = &dialog;
    // A logout during a run would end the program under the worker: ask the session
    // to wait while a conversion runs.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &dialog,
                     [&dialog](QSessionManager& manager) {
                         if (dialog.convertPage().IsBusy() && manager.allowsInteraction()) {
                             ShowMessageBox(QStringLiteral("Working now,Hold for a moment!"));
                             manager.cancel();
                         }
                     });
    QObject::connect(&handOvers, &HandOverServer::handedOver, &dialog,
                     [&dialog](const QStringList& files) { dialog.OpenFiles(files); });
    // Once the window is up: the files of the command line, or what --convert does.
    QTimer::singleShot(0, &dialog, [&dialog, &request, convertOnly] {
        if (convertOnly)
            ConvertAction(dialog, request.files);
        else
            dialog.OpenFiles(request.files);
    });
    dialog.DoModal();
    g_mainWindow = nullptr;
    g_run = nullptr;
    // What a program of a run left behind when it was ended came to us: reaped.
    EndChildProcesses(std::chrono::milliseconds(0));
    return 0;
}

void CZembrinApp::ConvertAction(CZembrinDlg& dialog, const QStringList& files)
{
    const auto end = [&dialog] { dialog.done(IDOK); };
    dialog.OpenFiles(files);
    QObject::connect(&dialog.convertPage(), &CConvertDlg::resultClosed, &dialog, end);
    QObject::connect(&dialog.convertPage(), &CConvertDlg::runOver, &dialog, [end](int pdfs) {
        if (pdfs == 0)
            end();
    });
    const QString folder =
        dialog.convertPage().fileList().GetItemCount() > 0 && !files.isEmpty()
            ? CurrentShell().chooseFolder(&dialog, QFileInfo(files.first()).path())
            : QString();
    if (folder.isEmpty())
        end();
    else
        dialog.ConvertInto(folder);
}

void CZembrinApp::SessionEnds(int signal)
{
    CZembrinDlg* window = g_mainWindow.load();
    ConversionRun* run = g_run.load();
    if (window != nullptr && run != nullptr && window->convertPage().IsBusy()) {
        // The worker may be blocked in a program that is about to be ended: it is not
        // waited for, the process ends here.
        (void)run->abandon();
        EndChildProcesses(std::chrono::milliseconds(0));
        ::_exit(128 + signal);
    }
    if (window != nullptr)
        // Every open box and dialog goes with the main window.
        QMetaObject::invokeMethod(
            window,
            [window] {
                window->done(IDCANCEL);
                QCoreApplication::exit(0);
            },
            Qt::QueuedConnection);
    else
        ::_exit(128 + signal);
}

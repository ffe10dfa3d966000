// tabloria: the desktop program.
#include "CZembrinApp.h"
#include "Interruption.h"
#include "RunShutdown.h"
#include "StartArguments.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    // --help and --version answer on a terminal without a display.
    {
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        const StartRequest request = ParseStartArguments(arguments, QDir::currentPath());
        if (request.action == StartRequest::Action::ShowHelp) {
            std::fputs(request.text.toLocal8Bit().constData(), stdout);
            return 0;
        }
        if (request.action == StartRequest::Action::ShowVersion) {
            std::fputs("tabloria " TABLORIA_VERSION "\n", stdout);
            return 0;
        }
    }

    // Before any thread starts. The office and Ghostscript leave their scratch files
    // in $TMPDIR: a folder of the program's own, removed when it ends.
    struct TemporaryFolder
    {
        QString path = UseRunTemporaryFolder();
        ~TemporaryFolder() { RemoveRunTemporaryFolder(path); }
    } const temporary;
    const InterruptionWatch sessionEnd(&CZembrinApp::SessionEnds);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tabloria"));
    QApplication::setApplicationVersion(QStringLiteral(TABLORIA_VERSION));
    // The desktop entry that the window and its notifications belong to.
    QGuiApplication::setDesktopFileName(QStringLiteral("tabloria"));
    QApplication::setQuitOnLastWindowClosed(false);
    CZembrinApp theApp;
    // Qt has taken its own options out of the arguments.
    return theApp.InitInstance(QApplication::arguments().mid(1));
}

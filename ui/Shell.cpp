/*
 * Supplies the desktop Shell that windows get unless a test installs another one. File and folder
 * choosers use Qt's standard dialogs, and addresses open through QDesktopServices. Showing a file
 * in its folder and notifications use the freedesktop D-Bus interfaces on the session bus.
 * CurrentShell returns the installed shell or a DesktopShell built on first use. SetShell keeps
 * only a raw pointer, so the installed object must outlive every use of it.
 */
#include "Shell.h"

#include "ProgramFolder.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>

namespace {

class DesktopShell final : public Shell
{
public:
    QStringList chooseFilesToOpen(QWidget* owner, const QString& filter) override
    {
        return QFileDialog::getOpenFileNames(owner, QString(), QString(), filter);
    }

    QString chooseFolder(QWidget* owner, const QString& startFolder) override
    {
        return QFileDialog::getExistingDirectory(owner, QString(), startFolder,
                                                 QFileDialog::ShowDirsOnly);
    }

    bool open(const QUrl& url) override { return QDesktopServices::openUrl(url); }

    void showInFolder(const QString& path) override
    {
        // The freedesktop file-manager interface selects the item in its folder. A
        // session without a file manager (or without a session bus) answers with an
        // error, and the folder alone is opened instead.
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        // ShowItems takes a list of file URIs and a startup id; the empty string passes no startup
        // id.
        call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
        // Waits at most 5000 ms. A timeout also yields an error reply, so a hung file manager
        // falls back to opening the folder too.
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage)
            open(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    }

    void notify(const QString& summary, const QString& body) override
    {
        // The desktop-entry hint lets the notification service show the program's
        // name and icon, and group its notifications.
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
        // Notify's arguments in order: application name, replaces-id 0 for a new notification,
        // icon name, summary, body, no actions, hints, and expiry -1, which leaves the timeout to
        // the server.
        call << QStringLiteral("Tabloria") << quint32(0) << QStringLiteral("tabloria") << summary
             << body << QStringList()
             << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("tabloria")}}
             << qint32(-1);
        QDBusConnection::sessionBus().send(call);
    }
};

Shell* g_shell = nullptr;

} // namespace

Shell& CurrentShell()
{
    static DesktopShell desktop;
    return g_shell != nullptr ? *g_shell : desktop;
}

void SetShell(Shell* shell)
{
    g_shell = shell;
}

QUrl HelpFileUrl()
{
    return QUrl::fromLocalFile(programFolder() + QStringLiteral("/Tabloria 5.0 Help.html"));
}

QUrl HomePageUrl()
{
    return QUrl::fromLocalFile(programFolder() + QStringLiteral("/Tabloria Home.html"));
}

/*
 * Tests the program's single-instance hand-over and its desktop notifications against real
 * processes and a real message bus. Undefining the two ASCII cast macros lets the plain string
 * literals below become QStrings. `initTestCase` starts a private `dbus-daemon` and points
 * `DBUS_SESSION_BUS_ADDRESS` at it before anything here connects, then prepares the user's work
 * folder. The lock file and hand-over socket that every test uses live in that folder. Some tests
 * hold the lock and listen in this process so that a started copy finds a running one; others
 * start the real program as the running copy and hand files to it.
 */
#undef QT_NO_CAST_FROM_ASCII
#undef QT_NO_CAST_TO_ASCII

#include "CZembrinApp.h"
#include "HandOver.h"
#include "InstanceLock.h"
#include "PrintContract.h"
#include "Shell.h"
#include "TestFiles.h"

#include <QDBusConnection>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// What a notification service is asked, kept in order.
class FakeNotifications final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // One recorded `Notify` call: the id to replace and the actions list are not kept.
    struct Call
    {
        QString appName;
        QString icon;
        QString summary;
        QString body;
        QVariantMap hints;
        int timeout = 0;
    };
    QList<Call> calls;

public slots:
    // Exported as a D-Bus method through `ExportAllSlots`, with the argument list of the standard
    // `Notify` method. The returned id is the call count, so ids run 1, 2, 3 and are never 0.
    uint Notify(const QString& appName, uint, const QString& icon, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap& hints, int timeout)
    {
        calls.append({appName, icon, summary, body, hints, timeout});
        return static_cast<uint>(calls.size());
    }
};

// The built program's folder, used as the working folder of a copy started as the running one.
QString programFolder()
{
    return QFileInfo(QStringLiteral(TABLORIA_PROGRAM)).absolutePath();
}

} // namespace

class DesktopTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A session bus of the test's own, before anything in this process uses one.
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"),
                     QStringLiteral("--print-address=1")});
        // Without a daemon the whole test case is skipped rather than failed.
        if (!m_bus.waitForStarted())
            QSKIP("no dbus-daemon");
        // With `--print-address=1` the daemon writes its address as one line on its standard
        // output. The test waits until that line is there.
        QTRY_VERIFY(m_bus.canReadLine());
        m_busAddress = QString::fromUtf8(m_bus.readLine().trimmed());
        // Set in this process's environment, so QProcess children started later inherit it and
        // every copy shares the private bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_busAddress.toUtf8());
        m_work = UserWorkFolder();
        // The lock file and the hand-over socket are made inside this folder, so it must exist
        // before any test.
        QVERIFY(PrepareWorkFolder(m_work).ok());
    }

    void cleanupTestCase()
    {
        // Kill, then wait, so the daemon does not outlive the test run.
        m_bus.kill();
        m_bus.waitForFinished();
    }

    // This process is the running copy; the real program, started again from another
    // folder, hands over its files as full paths (or none) and ends at once with 0.
    void secondStartHandsItsFilesOver()
    {
        // Holding the instance lock makes each started copy see a running copy. Twenty seconds
        // gives an earlier holder time to let go.
        Result<InstanceLock> lock =
            InstanceLock::acquireWithin(CZembrinApp::InstanceLockFile(m_work), 20s);
        QVERIFY(lock.ok());
        HandOverServer server;
        // The server must listen before any copy starts, or the copy would find no one to hand
        // over to.
        QVERIFY(server.listen(HandOverSocket(m_work)).ok());
        QSignalSpy handed(&server, &HandOverServer::handedOver);
        ScratchFolder caller;

        // Each pair holds the arguments given and the files expected. The relative `book.xlsx`
        // becomes a full path in the caller's folder, the absolute path passes unchanged, and no
        // arguments hand over an empty list.
        const QList<std::pair<QStringList, QStringList>> starts{
            {{"book.xlsx", "/abs/other sheet.ods"},
             {caller.file("book.xlsx"), "/abs/other sheet.ods"}},
            {{}, {}}};
        for (const auto& [arguments, files] : starts) {
            handed.clear();
            QProcess second;
            second.setWorkingDirectory(caller.path());
            second.start(QStringLiteral(TABLORIA_PROGRAM), arguments);
            // The hand-over must arrive first; only then is the copy's exit checked.
            QTRY_COMPARE_WITH_TIMEOUT(handed.count(), 1, 10000);
            QCOMPARE(handed.at(0).at(0).toStringList(), files);
            QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 5000);
            QCOMPARE(second.exitStatus(), QProcess::NormalExit);
            QCOMPARE(second.exitCode(), 0);
            // The copy's standard error must hold no line with the program's error prefix.
            QVERIFY(!second.readAllStandardError().contains("tabloria:"));
        }
    }

    // A running copy that does not answer: the second copy still ends with 0, and
    // says why on standard error.
    void secondStartEndsWhenTheRunningCopyDoesNotAnswer()
    {
        Result<InstanceLock> lock =
            InstanceLock::acquireWithin(CZembrinApp::InstanceLockFile(m_work), 20s);
        QVERIFY(lock.ok());
        // The lock stays held but the socket file is gone, so the second copy finds a running copy
        // it cannot reach.
        QFile::remove(HandOverSocket(m_work));
        QProcess second;
        second.start(QStringLiteral(TABLORIA_PROGRAM), {QStringLiteral("/abs/book.xls")});
        // The copy must give up within 15 seconds, not wait forever.
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(second.readAllStandardError().contains("cannot be reached"));
    }

    // The real program is the running copy: it takes the files handed to it, and
    // answers nobody once it has gone.
    void runningProgramTakesHandedFiles()
    {
        QProcess first;
        first.setWorkingDirectory(programFolder());
        // Started without arguments, this copy takes the lock and opens the socket itself.
        first.start(QStringLiteral(TABLORIA_PROGRAM), {});
        QVERIFY(first.waitForStarted());
        ScratchFolder folder;
        writeFile(folder.file("handed.xlsx"), "x");
        // A real file is handed over, so the running copy has something it can list.
        const Status handed = HandOver(HandOverSocket(m_work), {folder.file("handed.xlsx")}, 15s);
        QVERIFY2(handed.ok(), qPrintable(handed.message()));
        // Taking the files must not end the program.
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        QVERIFY(first.waitForFinished());
        // Once the process is killed nothing listens on the socket. The 300 ms limit keeps this
        // failing hand-over short.
        QVERIFY(!HandOver(HandOverSocket(m_work), {}, 300ms).ok());
    }

    // The real desktop's notification reaches the notification service with the
    // program's name, icon and desktop entry.
    void notificationReachesTheService()
    {
        // A second, named connection to the same private bus plays the service side. It is
        // separate from the connection the desktop code uses, so the call really crosses the bus.
        QDBusConnection bus =
            QDBusConnection::connectToBus(m_busAddress, QStringLiteral("notification-service"));
        QVERIFY(bus.isConnected());
        FakeNotifications service;
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                   QDBusConnection::ExportAllSlots));
        // Claiming the well-known name routes the desktop code's call to `service`.
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));

        // No recording shell is set, so `CurrentShell()` is the desktop one that talks to the bus.
        SetShell(nullptr);
        CurrentShell().notify(QStringLiteral("Conversion over"),
                              QStringLiteral("2 PDFs were made in /o/."));
        // The call arrives asynchronously over the bus, so the count is polled.
        QTRY_COMPARE(service.calls.size(), 1);
        const FakeNotifications::Call& call = service.calls.first();
        QCOMPARE(call.appName, QStringLiteral("Tabloria"));
        QCOMPARE(call.icon, QStringLiteral("tabloria"));
        QCOMPARE(call.summary, QStringLiteral("Conversion over"));
        QCOMPARE(call.body, QStringLiteral("2 PDFs were made in /o/."));
        QCOMPARE(call.hints.value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral("tabloria"));
        // In the notifications specification, -1 asks the server for its default expiry.
        QCOMPARE(call.timeout, -1);
        // The name and the named connection are released so that nothing of this test lingers on
        // the bus.
        bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        QDBusConnection::disconnectFromBus(QStringLiteral("notification-service"));
    }

private:
    QProcess m_bus;
    QString m_busAddress;
    QString m_work;
};

QTEST_MAIN(DesktopTest)
#include "DesktopTest.moc"

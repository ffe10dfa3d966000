// The office of a run against the real LibreOffice, on a profile of its own.
#include "UnoOffice.h"

#include "BackgroundProcess.h"
#include "OutsideFiles.h"
#include "OwnFiles.h"
#include "ProcessSearch.h"
#include "TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

const QString Xls = QStringLiteral("MS Excel 97");

QString budget()
{
    return sourceDir() + QStringLiteral("/tests/data/budget.xls");
}

class UnoOfficeTest : public testing::Test
{
protected:
    UnoOfficeTest()
    {
        options.profileFolder = scratch.file(QStringLiteral("profile"));
        options.startLimit = std::chrono::seconds(90);
    }

    QByteArray profileArgument() const
    {
        return QFile::encodeName(
            QStringLiteral("-env:UserInstallation=") +
            QUrl::fromLocalFile(options.profileFolder).toString(QUrl::FullyEncoded));
    }

    ScratchFolder scratch;
    LibreOfficeOptions options;
};

// The copies of the files offices behind a wall around the files hold, as
// "<path> <permissions>", the path being where the office sees the copy.
QStringList officeCopies()
{
    QStringList copies;
    const QDir tmp(QStringLiteral("/tmp"));
    for (const QString& office : tmp.entryList({QStringLiteral("tabloria-office-*")}, QDir::Dirs)) {
        const QString cover = tmp.filePath(office) + QStringLiteral("/cover");
        QDirIterator found(cover, QDir::Files, QDirIterator::Subdirectories);
        while (found.hasNext()) {
            const QFileInfo copy(found.next());
            copies.append(copy.filePath().mid(cover.size()) + QLatin1Char(' ') +
                          QString::number(copy.permissions() & 0x0777, 16));
        }
    }
    return copies;
}

QStringList officeFolders()
{
    return QDir(QStringLiteral("/tmp"))
        .entryList({QStringLiteral("tabloria-office-*")}, QDir::Dirs);
}

TEST_F(UnoOfficeTest, OneOfficeServesEveryFileAndEndsWithTheRun)
{
    UnoOffice office(options);
    writeFile(scratch.file(QStringLiteral("notes.xlsx")), "a line of text\n");
    // Where users keep their files, so that an office behind a wall gets a copy.
    const QString book = scratch.file(QStringLiteral("budget.xls"));
    ASSERT_TRUE(QFile::copy(budget(), book));
    const Result<OfficeDocument> first = office.load({book, Xls, {}, {}, {}});
    ASSERT_TRUE(first.ok()) << first.status().message().toStdString();
    const std::optional<pid_t> pid = office.processId();
    ASSERT_TRUE(pid.has_value());

    // What does not load fails with the office's reason, and the office stays.
    const Result<OfficeDocument> text = office.load({scratch.file(QStringLiteral("notes.xlsx")),
                                                     QStringLiteral("Calc MS Excel 2007 XML"),
                                                     {},
                                                     {},
                                                     {}});
    ASSERT_FALSE(text.ok());
    EXPECT_TRUE(text.status().message().contains(QStringLiteral("could not be loaded")))
        << text.status().message().toStdString();
    EXPECT_FALSE(office.load({scratch.file(QStringLiteral("missing.xls")), Xls, {}, {}, {}}).ok());

    // The same file again, while the first document holds it.
    const QStringList copies = officeCopies();
    const Result<OfficeDocument> second = office.load({book, Xls, {}, {}, {}});
    ASSERT_TRUE(second.ok()) << second.status().message().toStdString();
    EXPECT_NE(second.value(), first.value());
    EXPECT_EQ(office.processId(), pid);
    office.close(first.value());
    office.close(first.value()); // twice is harmless
    EXPECT_EQ(officeCopies(), copies) << "the second document's copy stays";
    office.close(second.value());
    EXPECT_TRUE(officeCopies().isEmpty());

    // The warm start is recorded in the profile.
    const QByteArray settings =
        readFile(options.profileFolder + QStringLiteral("/user/registrymodifications.xcu"));
    EXPECT_TRUE(settings.contains("ooSetupLastVersion")) << settings.toStdString();

    office.end();
    EXPECT_FALSE(office.processId().has_value());
    EXPECT_TRUE(ProcessesWithArgument(profileArgument()).isEmpty());
    EXPECT_FALSE(office.print(first.value(), QStringLiteral("Pellucor")).ok());
}

TEST_F(UnoOfficeTest, AKilledOfficeFailsItsDocumentAndStartsAgainForTheNext)
{
    UnoOffice office(options);
    const Result<OfficeDocument> loaded = office.load({budget(), Xls, {}, {}, {}});
    ASSERT_TRUE(loaded.ok()) << loaded.status().message().toStdString();
    const pid_t pid = *office.processId();
    ASSERT_TRUE(SignalProcess(pid, SIGKILL).ok());
    for (int i = 0; i < 200 && !ProcessHasEnded(pid); ++i)
        ::usleep(10 * 1000);

    const Status printed = office.print(loaded.value(), QStringLiteral("Pellucor"));
    ASSERT_FALSE(printed.ok());
    EXPECT_TRUE(printed.message().contains(QStringLiteral("LibreOffice was ended by signal 9")))
        << printed.message().toStdString();

    const Result<OfficeDocument> next = office.load({budget(), Xls, {}, {}, {}});
    ASSERT_TRUE(next.ok()) << next.status().message().toStdString();
    EXPECT_NE(*office.processId(), pid);
}

TEST_F(UnoOfficeTest, AnUnknownPrinterIsAFailureNotAPrintElsewhere)
{
    UnoOffice office(options);
    const Result<OfficeDocument> loaded = office.load({budget(), Xls, {}, {}, {}});
    ASSERT_TRUE(loaded.ok()) << loaded.status().message().toStdString();
    const Status printed = office.print(loaded.value(), QStringLiteral("No-Such-Printer-Tabloria"));
    ASSERT_FALSE(printed.ok());
    EXPECT_TRUE(printed.message().contains(
        QStringLiteral("LibreOffice does not know the printer \"No-Such-Printer-Tabloria\"")))
        << printed.message().toStdString();
}

TEST_F(UnoOfficeTest, StoppedOfficeLeftOnTheProfileIsEndedBeforeTheStart)
{
    UnoOffice office(options);
    // An office that would hold the profile and never answer: started, then stopped.
    const QByteArray profile = profileArgument();
    const char* argv[] = {"soffice", profile.constData(), "--headless", "--norestore", nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawnp(&pid, "soffice", nullptr, nullptr, const_cast<char**>(argv), environ),
              0);
    ::usleep(300 * 1000);
    ASSERT_TRUE(SignalProcess(pid, SIGSTOP).ok());

    QElapsedTimer timer;
    timer.start();
    const Result<OfficeDocument> loaded = office.load({budget(), Xls, {}, {}, {}});
    EXPECT_TRUE(loaded.ok()) << loaded.status().message().toStdString();
    EXPECT_LT(timer.elapsed(), 60 * 1000);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status));
}

// The import filter the servers give each kind of file.
QString filterFor(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix == QStringLiteral("docx"))
        return QStringLiteral("MS Word 2007 XML");
    if (suffix == QStringLiteral("rtf"))
        return QStringLiteral("Rich Text Format");
    if (suffix == QStringLiteral("html"))
        return QStringLiteral("HTML (StarWriter)");
    if (suffix == QStringLiteral("xlsx"))
        return QStringLiteral("Calc MS Excel 2007 XML");
    if (suffix == QStringLiteral("pptx"))
        return QStringLiteral("Impress MS PowerPoint 2007 XML");
    return QStringLiteral("OpenDocument Text Flat XML");
}

// The kernel's name of a process's network namespace, "net:[NUMBER]".
QByteArray networkOf(pid_t pid)
{
    char target[64] = {};
    const QByteArray link = QByteArrayLiteral("/proc/") + QByteArray::number(pid) + "/ns/net";
    const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
    return length > 0 ? QByteArray(target, static_cast<int>(length)) : QByteArray();
}

// Every kind of outside reference, loaded as the servers load it and held for a
// while (the office fetches some things from its idle loop), with the office in a
// network and a view of the files of its own and, as where none can be made,
// without: the settings alone must keep every request in.
class OutsideReferenceTest : public UnoOfficeTest, public testing::WithParamInterface<bool>
{
};

TEST_P(OutsideReferenceTest, NoRequestLeavesAndNoMacroRuns)
{
    const bool own = GetParam();
    RequestListener listener;
    ASSERT_TRUE(listener.listening());
    const OutsideFiles files = makeOutsideFiles(scratch.path(), listener.baseUrl());
    ASSERT_FALSE(files.documents.isEmpty());
    QStringList told;
    options.chooseWalls = [own] {
        return own ? OfficeWalls{true, true, {}}
                   : OfficeWalls{false, false, QStringLiteral("a test")};
    };
    options.onMissingWall = [&told](const QString& missing) { told.append(missing); };

    const QStringList foldersBefore = officeFolders();
    UnoOffice office(options);
    std::vector<OfficeDocument> held;
    QStringList expectedCopies;
    for (const QString& path : files.documents + QStringList{files.macroDocument}) {
        if (!UserFilePlaceOf(path).isEmpty())
            expectedCopies.append(QDir::cleanPath(path) + QStringLiteral(" 600"));
        SCOPED_TRACE(path.toStdString());
        const Result<OfficeDocument> loaded = office.load({path, filterFor(path), {}, {}, {}});
        ASSERT_TRUE(loaded.ok()) << loaded.status().message().toStdString();
        held.push_back(loaded.value());
    }
    ASSERT_TRUE(office.walls().has_value());
    EXPECT_EQ(office.walls()->ownNetwork, own);
    const QByteArray network = networkOf(*office.processId());
    ASSERT_FALSE(network.isEmpty());
    EXPECT_EQ(network != networkOf(::getpid()), own) << network.toStdString();
    // Behind the wall each document the office holds is a private copy that it sees
    // at the file's own path, which goes when the document is closed; the office's
    // private folder goes with the office.
    QStringList copies = officeCopies();
    copies.sort();
    expectedCopies.sort();
    EXPECT_EQ(copies, own ? expectedCopies : QStringList());
    std::this_thread::sleep_for(std::chrono::seconds(3));
    for (OfficeDocument document : held)
        office.close(document);
    EXPECT_EQ(officeCopies(), QStringList());
    office.end();
    EXPECT_EQ(officeFolders(), foldersBefore);

    EXPECT_EQ(listener.requests(), QStringList());
    EXPECT_EQ(QDir(files.markFolder).entryList(QDir::Files), QStringList());
    EXPECT_EQ(told, own ? QStringList() : QStringList{QStringLiteral("a test")});
}

INSTANTIATE_TEST_SUITE_P(Walls, OutsideReferenceTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& row) {
                             return row.param ? "Walled" : "SettingsAlone";
                         });

// The other side: an office with its macros allowed runs the macro document's
// opening macro, so the document above would have shown a macro that ran.
TEST_F(UnoOfficeTest, TheMacroDocumentRunsItsMacroWhereMacrosAreAllowed)
{
    const OutsideFiles files =
        makeOutsideFiles(scratch.path(), QStringLiteral("http://127.0.0.1:9"));
    const QString profile = scratch.file(QStringLiteral("allowing"));
    ASSERT_TRUE(
        WriteProfileSettings(profile, {{QStringLiteral("/org.openoffice.Office.Common/"
                                                       "Security/Scripting"),
                                        QStringLiteral("MacroSecurityLevel"), QStringLiteral("0")}})
            .ok());
    ProcessRequest request;
    request.arguments = {QStringLiteral("soffice"),
                         QStringLiteral("-env:UserInstallation=") +
                             QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded),
                         QStringLiteral("--headless"),
                         QStringLiteral("--norestore"),
                         QStringLiteral("--infilter=OpenDocument Text Flat XML"),
                         files.macroDocument};
    Result<std::unique_ptr<BackgroundProcess>> office = BackgroundProcess::start(request);
    ASSERT_TRUE(office.ok()) << office.status().message().toStdString();
    const QString mark = files.markFolder + QStringLiteral("/Load");
    for (int i = 0; i < 900 && !QFile::exists(mark); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    office.value()->end(std::chrono::seconds(5));
    EXPECT_TRUE(QFile::exists(mark));
}

TEST(UnoOfficeInstall, MissingOfficeNamesItsPackage)
{
    LibreOfficeOptions options;
    options.program = QStringLiteral("/nonexistent/soffice");
    UnoOffice office(options);
    const Status installed = office.checkInstalled(QStringLiteral("libreoffice-calc"));
    ASSERT_FALSE(installed.ok());
    EXPECT_TRUE(installed.message().contains(QStringLiteral("libreoffice-calc")));
    EXPECT_FALSE(office.load({budget(), Xls, {}, {}, {}}).ok());
}

} // namespace

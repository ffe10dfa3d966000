// The walls of the office: which it gets, and what a program with a view of the
// files of its own can still see.
#include "OwnFiles.h"
#include "BackgroundProcess.h"
#include "OfficeWalls.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <unistd.h>

namespace {

TEST(OfficeWalls, TheOfficeGetsBothUnlessAskedNotToOrOneCannotBeMade)
{
    struct Row
    {
        const char* name;
        WallFacts facts;
        bool ownNetwork;
        bool ownFiles;
        QString missing;
    };
    const QString socket = QStringLiteral("/run/cups/cups.sock");
    const Status refused = Status::failure(QStringLiteral("the system refuses it"), EPERM);
    const Status noMounts = Status::failure(QStringLiteral("no mounts"), EPERM);
    const Row rows[] = {
        {"possible", {false, socket, {}, {}}, true, true, {}},
        {"asked not to",
         {true, socket, {}, {}},
         false,
         false,
         QStringLiteral("without a network or a view of the files of its own "
                        "(TABLORIA_OFFICE_NETWORK=shared)")},
        {"print service over the network",
         {false, QStringLiteral("localhost:631"), {}, {}},
         false,
         true,
         QStringLiteral("without a network of its own (the print service is reached over the "
                        "network (localhost:631))")},
        {"both refused",
         {false, socket, refused, refused},
         false,
         false,
         QStringLiteral("without a network or a view of the files of its own (the system "
                        "refuses it)")},
        {"files refused",
         {false, socket, {}, noMounts},
         true,
         false,
         QStringLiteral("without a view of the files of its own (no mounts)")},
        {"both refused for different reasons",
         {false, socket, refused, noMounts},
         false,
         false,
         QStringLiteral("without a network of its own (the system refuses it) or a view of the "
                        "files of its own (no mounts)")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const OfficeWalls walls = ChooseOfficeWalls(row.facts);
        EXPECT_EQ(walls.ownNetwork, row.ownNetwork);
        EXPECT_EQ(walls.ownFiles, row.ownFiles);
        EXPECT_EQ(walls.missing, row.missing);
    }
}

std::vector<std::string> encodedAll(const QStringList& paths)
{
    std::vector<std::string> out;
    for (const QString& path : paths)
        out.push_back(QFile::encodeName(path).toStdString());
    return out;
}

// Only kept folders inside a covered place need a mount, reached through the
// folders made in the cover, parents first; one reached through a link is shown at
// both of its paths.
TEST(OwnFiles, KeptFoldersInACoveredPlaceAreMountedAtEachOfTheirPaths)
{
    ScratchFolder scratch;
    const QString place = scratch.file(QStringLiteral("home"));
    const QString other = scratch.file(QStringLiteral("srv"));
    const QString profile = place + QStringLiteral("/ann/.cache/profile");
    ASSERT_TRUE(QDir().mkpath(profile));
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(QDir().mkpath(scratch.file(QStringLiteral("usr/share"))));
    ASSERT_TRUE(QFile::link(place + QStringLiteral("/ann"), other + QStringLiteral("/ann")));

    OwnFilesSetup setup = PrepareOwnFiles(
        {profile, scratch.file(QStringLiteral("usr/share")), other + QStringLiteral("/ann/"),
         place + QStringLiteral("/ann/.cache/../.cache/profile")},
        {}, {place, other, scratch.file(QStringLiteral("missing"))});

    EXPECT_EQ(setup.covered, encodedAll({place, other}));
    EXPECT_EQ(setup.kept, encodedAll({other + QStringLiteral("/ann"),
                                      place + QStringLiteral("/ann"), profile}));
    EXPECT_EQ(setup.mountPoints,
              encodedAll({other + QStringLiteral("/ann"), place + QStringLiteral("/ann"),
                          place + QStringLiteral("/ann/.cache"), profile}));
    EXPECT_EQ(setup.keptFds.size(), setup.kept.size());
}

// A program that writes down what it sees of the user's files.
const char* const Look = R"(
import os, sys
secret, home, kept, starter, result = sys.argv[1:6]
seen = []
seen.append("starter " + ("seen" if os.path.exists("/proc/" + starter) else "hidden"))
seen.append("secret " + ("reads " + open(secret).read().strip() if os.path.exists(secret) else "hidden"))
shown = os.listdir(home) if os.path.isdir(home) else []
seen.append("home " + ("shows " + ",".join(shown) if shown else "empty"))
seen.append("kept " + ",".join(sorted(os.listdir(kept))))
try:
    open("/tmp/made-by-the-program", "w")
    seen.append("tmp writable")
except OSError as e:
    seen.append("tmp " + os.strerror(e.errno))
seen.append("cwd " + os.getcwd())
seen.append("uid %d gid %d" % (os.getuid(), os.getgid()))
open(result, "w").write(" | ".join(seen))
)";

QByteArray mountTable()
{
    return readFile(QStringLiteral("/proc/self/mountinfo"));
}

TEST(OwnFiles, AProgramSeesOnlyTheKeptFoldersOfTheUsersPlaces)
{
    ASSERT_TRUE(ProbeOwnFiles().ok()) << ProbeOwnFiles().message().toStdString();
    ScratchFolder scratch;
    ASSERT_TRUE(scratch.path().startsWith(QStringLiteral("/tmp/")) ||
                scratch.path().startsWith(QStringLiteral("/home/")))
        << "the scratch folder must lie where users keep their files";
    const QString secret = scratch.file(QStringLiteral("secret.txt"));
    const QString kept = scratch.file(QStringLiteral("kept"));
    ASSERT_TRUE(QDir().mkpath(kept));
    writeFile(secret, "secret\n");
    writeFile(kept + QStringLiteral("/shown.txt"), "shown\n");
    const QString home = QDir::homePath();
    ASSERT_FALSE(
        QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    const QByteArray before = mountTable();

    ProcessRequest request;
    request.arguments = {QStringLiteral("/usr/bin/python3"),
                         QStringLiteral("-c"),
                         QString::fromUtf8(Look),
                         secret,
                         home,
                         kept,
                         QString::number(::getpid()),
                         kept + QStringLiteral("/result")};
    request.ownFiles = true;
    request.keptFolders = {kept};
    // What the program saw, and what it should see with what it makes of the secret.
    const auto seen = [&request, &kept]() -> QString {
        QFile::remove(kept + QStringLiteral("/result"));
        Result<std::unique_ptr<BackgroundProcess>> started = BackgroundProcess::start(request);
        if (!started.ok())
            return started.status().message();
        for (int i = 0; i < 200 && started.value()->running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        started.value()->end(std::chrono::milliseconds(0));
        return QString::fromUtf8(readFile(kept + QStringLiteral("/result")));
    };
    const auto expected = [](const QString& secretSeen) {
        return QStringLiteral("starter hidden | secret %1 | home empty | kept shown.txt | tmp "
                              "Read-only file system | cwd / | uid %2 gid %3")
            .arg(secretSeen)
            .arg(::getuid())
            .arg(::getgid());
    };

    // The home folder lies in a covered place, as the kept folder does not lie in
    // it: it is empty, or not there at all. No other process shows in /proc, so no
    // other process's root folder leads back to the files.
    EXPECT_EQ(seen(), expected(QStringLiteral("hidden")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/made-by-the-program")));
    EXPECT_EQ(mountTable(), before);

    // With a cover folder, a place shows what is put below it at the place's own
    // path: a copy of a file instead of the file, and nothing beside it.
    const QString cover = scratch.file(QStringLiteral("cover"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(cover + secret).path()));
    writeFile(cover + secret, "the copy\n");
    request.coverFolder = cover;
    EXPECT_EQ(seen(), expected(QStringLiteral("reads the copy")));
    EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("secret.txt")});
    EXPECT_EQ(mountTable(), before);

    // A kept folder that is not there fails the start, which says why.
    request.keptFolders = {scratch.file(QStringLiteral("gone"))};
    const Result<std::unique_ptr<BackgroundProcess>> failed = BackgroundProcess::start(request);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.status().message(),
              QStringLiteral("/usr/bin/python3 could not be given a view of the files of its "
                             "own: No such file or directory"));
}

} // namespace

/*
 * Exercises PrivateFile's writers, its remover and its creators of temporary files and folders,
 * each inside a fresh ScratchFolder. Contents and permission bits are read back with plain QFile
 * and lstat. Failures must carry the errno code and a message.
 */
#include "PrivateFile.h"

#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace {

// The "<missing>" marker makes an absent file differ from every byte string expected here.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// lstat describes a link itself rather than its target, so a link left at the path cannot pass for
// the written file. Masking with 07777 keeps the permission, setuid, setgid and sticky bits and
// drops the file type. A failed lstat gives 0.
mode_t modeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Both writers leave exactly the new bytes, readable by the user alone, and never
// write through a link that someone placed at the path.
TEST(PrivateFileTest, WritesWholeFilesOnlyTheUserCanRead)
{
    using Writer = Status (*)(const QString&, const QByteArray&);
    // Both functions share one signature, so every check below runs once for each.
    const std::pair<const char*, Writer> writers[] = {{"write", PrivateFile::write},
                                                      {"replace", PrivateFile::replace}};
    for (const auto& [name, writer] : writers) {
        SCOPED_TRACE(name);
        ScratchFolder scratch;
        const QString path = scratch.file(QStringLiteral("secret"));
        const QByteArray big(300 * 1024, 'x');
        ASSERT_TRUE(writer(path, big).ok());
        EXPECT_EQ(contents(path), big);
        EXPECT_EQ(modeOf(path), 0600u);

        // A leftover of an earlier run is replaced, not appended to.
        ASSERT_TRUE(writer(path, "short").ok());
        EXPECT_EQ(contents(path), "short");

        // The target is never created. The link at path points at nothing, and that must still be
        // true after writing.
        const QString target = scratch.file(QStringLiteral("target"));
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(target, path));
        ASSERT_TRUE(writer(path, "mine").ok());
        // The path must now be a regular file holding the new bytes, with the target still absent.
        // No ".new" file may be left beside it.
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_FALSE(QFileInfo::exists(target)) << "the link was followed";
        EXPECT_EQ(contents(path), "mine");
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".new")));
    }
}

TEST(PrivateFileTest, FailuresCarryTheErrorAndLeaveNothing)
{
    ScratchFolder scratch;
    // None of the parent folders exist, so every creating call must fail with ENOENT.
    const QString missing = scratch.file(QStringLiteral("no/such/folder/file"));
    const Status written = PrivateFile::write(missing, "x");
    EXPECT_EQ(written.code(), ENOENT);
    EXPECT_FALSE(written.message().isEmpty());
    EXPECT_EQ(PrivateFile::replace(missing, "x").code(), ENOENT);
    EXPECT_EQ(PrivateFile::createTemporary(scratch.file(QStringLiteral("no")), QStringLiteral("a"),
                                           QStringLiteral(".pdf"))
                  .status()
                  .code(),
              ENOENT);

    // Removing what is not there is fine; what cannot be removed is named.
    EXPECT_TRUE(PrivateFile::remove(missing).ok());
    // A folder that still holds a file cannot be removed. The message must start with the folder's
    // path and " cannot be removed: ".
    const QString folder = scratch.file(QStringLiteral("full"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(PrivateFile::write(folder + QStringLiteral("/f"), "x").ok());
    const Status removed = PrivateFile::remove(folder);
    EXPECT_FALSE(removed.ok());
    EXPECT_TRUE(removed.message().startsWith(folder + QStringLiteral(" cannot be removed: ")))
        << removed.message().toStdString();
}

TEST(PrivateFileTest, TemporaryNamesAreNewEachTime)
{
    ScratchFolder scratch;
    // Two calls with the same folder, prefix and suffix must give different names. Each name keeps
    // the prefix and suffix, and the file is created empty.
    const Result<QString> first =
        PrivateFile::createTemporary(scratch.path(), QStringLiteral(".t-"), QStringLiteral(".pdf"));
    const Result<QString> second =
        PrivateFile::createTemporary(scratch.path(), QStringLiteral(".t-"), QStringLiteral(".pdf"));
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_NE(first.value(), second.value());
    EXPECT_TRUE(QFileInfo(first.value()).fileName().startsWith(QStringLiteral(".t-")));
    EXPECT_TRUE(first.value().endsWith(QStringLiteral(".pdf")));
    EXPECT_EQ(QFileInfo(first.value()).size(), 0);

    // A temporary folder must come out with mode 0700, open to its owner alone.
    const Result<QString> folder =
        PrivateFile::createTemporaryFolder(scratch.path(), QStringLiteral("run-"));
    ASSERT_TRUE(folder.ok());
    EXPECT_EQ(modeOf(folder.value()), 0700u);
}

} // namespace

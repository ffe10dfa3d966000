#include "RunRegistry.h"

#include "BackgroundProcess.h"
#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class RunRegistryTest : public testing::Test
{
protected:
    ~RunRegistryTest() override { RunRegistry::resetForTesting(); }

    ScratchFolder scratch;
};

// An office that was being started when the run was abandoned may make its private
// folder again before it registers: the late registration takes that folder away too.
TEST_F(RunRegistryTest, ALateRegistrationRemovesTheAbandonedFoldersAgain)
{
    const QString folder = scratch.file(QStringLiteral("office"));
    ASSERT_TRUE(QDir().mkpath(folder));
    RunRegistry::addFolder(folder);
    RunRegistry::abandon();
    EXPECT_FALSE(QFileInfo::exists(folder));

    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/cover/home")));
    const QString late = scratch.file(QStringLiteral("late"));
    writeFile(late, "made after the interruption");
    RunRegistry::addFile(late);
    EXPECT_FALSE(QFileInfo::exists(late));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// An abandoned run starts no background program, nor makes the folders its start
// needs.
TEST_F(RunRegistryTest, AnAbandonedRunStartsNoBackgroundProgram)
{
    RunRegistry::abandon();
    ProcessRequest request;
    request.arguments = {QStringLiteral("/bin/true")};
    request.ownFiles = true;
    request.coverFolder = scratch.file(QStringLiteral("cover"));
    const auto started = BackgroundProcess::start(request);
    ASSERT_FALSE(started.ok());
    EXPECT_TRUE(started.status().message().contains(QStringLiteral("interrupted")));
    EXPECT_FALSE(QFileInfo::exists(request.coverFolder));
}

} // namespace

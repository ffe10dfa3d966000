#include "SpoolDelivery.h"

#include "PosixFiles.h"

#include <cups/backend.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Names = std::vector<std::string>;

// The backend's logic run as the current user against a scratch work folder: the
// accounts, the identity switch and the folder's place are fakes.
class SpoolDeliveryTest : public ::testing::Test
{
protected:
    SpoolDeliveryTest() : folder(scratch.file("work"))
    {
        services.findAccount = [](const std::string& name) -> std::optional<Account> {
            if (name != "alice")
                return std::nullopt;
            return Account{name, ::getuid(), ::getgid()};
        };
        services.becomeAccount = [this](const Account& account) {
            became.push_back(account.name);
            return identityFailure ? PlainStatus::failure(*identityFailure) : PlainStatus();
        };
        services.workFolderFor = [this](uid_t) { return folder; };
    }

    // Delivers a job whose data is the given bytes.
    DeliveryOutcome deliver(const std::string& data, const std::string& user = "alice", long id = 7,
                            const std::string& title = "Sales 2009")
    {
        const std::string input = scratch.file("input");
        WriteBytes(input, data);
        const int fd = ::open(input.c_str(), O_RDONLY);
        BackendJob job;
        job.id = id;
        job.user = user;
        job.title = title;
        const DeliveryOutcome outcome = deliverJob(job, fd, services);
        ::close(fd);
        return outcome;
    }

    Names entries() const { return FolderEntries(folder); }

    std::string spoolFile() const { return folder + "/tmp.ps"; }
    std::string record() const { return folder + "/tmp.ps.job"; }

    PosixScratch scratch;
    std::string folder;
    DeliveryServices services;
    std::vector<std::string> became;
    std::optional<std::string> identityFailure;
};

TEST_F(SpoolDeliveryTest, WritesTheSpoolFileThenItsRecord)
{
    const std::string postScript = SamplePostScript();
    const DeliveryOutcome outcome = deliver(postScript, "alice", 7, "Sales\n2009");
    ASSERT_EQ(outcome.exitCode, CUPS_BACKEND_OK) << outcome.message;
    EXPECT_EQ(became, std::vector<std::string>{"alice"});
    EXPECT_EQ(entries(), (Names{"tmp.ps", "tmp.ps.job"}));
    EXPECT_EQ(ReadBytes(spoolFile()), postScript);
    EXPECT_EQ(ReadBytes(record()), "job-id=7\nuser=alice\ntitle=Sales 2009\n");
    for (const std::string& file : {folder, spoolFile(), record()}) {
        struct stat st
        {
        };
        ASSERT_EQ(::lstat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, S_ISDIR(st.st_mode) ? 0700u : 0600u) << file;
    }

    // The next job replaces both, and keeps the recorded job's document under its
    // id: it may be the first part of the same print.
    ASSERT_EQ(deliver("%!PS second", "alice", 8, "Next").exitCode, CUPS_BACKEND_OK);
    EXPECT_EQ(ReadBytes(spoolFile()), "%!PS second");
    EXPECT_EQ(ReadBytes(record()), "job-id=8\nuser=alice\ntitle=Next\n");
    EXPECT_EQ(ReadBytes(folder + "/tmp.ps.7"), postScript);
    EXPECT_EQ(entries(), (Names{"tmp.ps", "tmp.ps.7", "tmp.ps.job"}));
}

TEST_F(SpoolDeliveryTest, OnlyARecordedJobIsKeptAside)
{
    // A spool file without a record (what a failed delivery leaves) is replaced, and
    // a record that names no job keeps nothing either.
    ASSERT_EQ(deliver("%!PS first", "alice", 4).exitCode, CUPS_BACKEND_OK);
    ASSERT_EQ(std::remove(record().c_str()), 0);
    ASSERT_EQ(deliver("%!PS second", "alice", 5).exitCode, CUPS_BACKEND_OK);
    WriteBytes(record(), "job-id=05\nuser=alice\ntitle=t\n");
    ASSERT_EQ(deliver("%!PS second", "alice", 6).exitCode, CUPS_BACKEND_OK);
    EXPECT_EQ(entries(), (Names{"tmp.ps", "tmp.ps.job"}));
    EXPECT_EQ(ReadBytes(spoolFile()), "%!PS second");
}

TEST_F(SpoolDeliveryTest, RefusedJobsLeaveThePreviousJobAlone)
{
    ASSERT_EQ(deliver("%!PS previous", "alice", 3).exitCode, CUPS_BACKEND_OK);

    EXPECT_EQ(deliver("%!PS", "mallory").exitCode, CUPS_BACKEND_CANCEL);
    EXPECT_EQ(deliver("").exitCode, CUPS_BACKEND_CANCEL);
    identityFailure = "setresuid: Operation not permitted";
    const DeliveryOutcome refused = deliver("%!PS");
    EXPECT_EQ(refused.exitCode, CUPS_BACKEND_CANCEL);
    EXPECT_NE(refused.message.find("setresuid"), std::string::npos) << refused.message;

    EXPECT_EQ(ReadBytes(spoolFile()), "%!PS previous");
    EXPECT_EQ(ReadBytes(record()), "job-id=3\nuser=alice\ntitle=Sales 2009\n");
    EXPECT_EQ(entries().size(), 2u);
}

TEST_F(SpoolDeliveryTest, LinksAreReplacedNeverFollowed)
{
    MakeFolders(folder);
    const std::string victim = scratch.file("victim");
    WriteBytes(victim, "untouched");
    ASSERT_EQ(::symlink(victim.c_str(), spoolFile().c_str()), 0);
    ASSERT_EQ(::symlink(victim.c_str(), record().c_str()), 0);

    ASSERT_EQ(deliver("%!PS job").exitCode, CUPS_BACKEND_OK);
    EXPECT_EQ(ReadBytes(victim), "untouched");
    EXPECT_FALSE(IsLink(spoolFile()));
    EXPECT_FALSE(IsLink(record()));
    EXPECT_EQ(ReadBytes(spoolFile()), "%!PS job");
}

TEST_F(SpoolDeliveryTest, RefusesAWorkFolderThatIsNotPrivate)
{
    const std::string elsewhere = scratch.file("elsewhere");
    MakeFolders(elsewhere);

    // A link in place of the folder.
    ASSERT_EQ(::symlink(elsewhere.c_str(), folder.c_str()), 0);
    EXPECT_EQ(deliver("%!PS").exitCode, CUPS_BACKEND_CANCEL);
    EXPECT_TRUE(FolderEntries(elsewhere).empty());

    // A real folder that others can enter.
    ASSERT_EQ(std::remove(folder.c_str()), 0);
    MakeFolders(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    const DeliveryOutcome open = deliver("%!PS");
    EXPECT_EQ(open.exitCode, CUPS_BACKEND_CANCEL);
    EXPECT_NE(open.message.find("other users"), std::string::npos) << open.message;
    EXPECT_TRUE(entries().empty());
}

TEST_F(SpoolDeliveryTest, FailuresLeaveNoTemporaryFile)
{
    MakeFolders(folder);

    // The job's data cannot be read (a folder is no stream).
    BackendJob job;
    job.id = 1;
    job.user = "alice";
    const int unreadable = ::open(scratch.path().c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_EQ(deliverJob(job, unreadable, services).exitCode, CUPS_BACKEND_CANCEL);
    ::close(unreadable);
    EXPECT_TRUE(entries().empty());

    // "tmp.ps" cannot be replaced.
    MakeFolders(spoolFile());
    EXPECT_EQ(deliver("%!PS").exitCode, CUPS_BACKEND_CANCEL);
    EXPECT_EQ(entries(), Names{"tmp.ps"});
    ASSERT_TRUE(RemoveTree(spoolFile()));

    // The record cannot be written: the spool file goes too, nothing waits for it.
    MakeFolders(record());
    EXPECT_EQ(deliver("%!PS").exitCode, CUPS_BACKEND_CANCEL);
    EXPECT_EQ(entries(), Names{"tmp.ps.job"});
}

} // namespace

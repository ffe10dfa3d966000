/*
 * Checks how the backend reads the arguments CUPS starts it with and how it writes and reads back
 * a job record. parseBackendArguments accepts five or six arguments with a positive decimal id,
 * and refuses anything else. formatJobRecord writes the id, user and title each on its own line.
 * jobIdOfRecord gives an id back only for a record in exactly that form.
 */
#include "BackendJob.h"

#include <gtest/gtest.h>

namespace {

TEST(BackendJobTest, ReadsTheArgumentsCupsPasses)
{
    // Five arguments and no sixth, so the job names no file.
    const auto fromStdin = parseBackendArguments({"42", "alice", "Sales 2009", "1", "media=A4"});
    ASSERT_TRUE(fromStdin);
    EXPECT_EQ(fromStdin->id, 42);
    EXPECT_EQ(fromStdin->user, "alice");
    EXPECT_EQ(fromStdin->title, "Sales 2009");
    EXPECT_FALSE(fromStdin->file);

    // A sixth argument is taken as the job's file path.
    const auto fromFile =
        parseBackendArguments({"7", "bob", "", "1", "", "/var/spool/cups/d00007-001"});
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->file, "/var/spool/cups/d00007-001");
}

TEST(BackendJobTest, RefusesWhatIsNotAJob)
{
    // In order: no arguments, four, seven, id zero, a negative id, trailing text, an empty id, and
    // an id too large for the number type.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"1", "alice", "t", "1"},
        {"1", "alice", "t", "1", "", "file", "extra"},
        {"0", "alice", "t", "1", ""},
        {"-3", "alice", "t", "1", ""},
        {"12x", "alice", "t", "1", ""},
        {"", "alice", "t", "1", ""},
        {"99999999999999999999999", "alice", "t", "1", ""},
    };
    for (const auto& arguments : cases)
        EXPECT_FALSE(parseBackendArguments(arguments))
            << (arguments.empty() ? "(none)" : arguments[0]);
}

TEST(BackendJobTest, RecordKeepsEveryFieldOnItsLine)
{
    BackendJob job;
    job.id = 314;
    job.user = "alice";
    job.title = "Q1\r\nreport\nfinal\r";
    // Each \r and each \n becomes one space, so the "\r\n" after Q1 gives two spaces and the final
    // \r gives one trailing space.
    EXPECT_EQ(formatJobRecord(job), "job-id=314\nuser=alice\ntitle=Q1  report final \n");
    job.title.clear();
    EXPECT_EQ(formatJobRecord(job), "job-id=314\nuser=alice\ntitle=\n");
    EXPECT_EQ(jobIdOfRecord(formatJobRecord(job)), 314);
}

TEST(BackendJobTest, OnlyAWellFormedRecordNamesAJob)
{
    // Only a positive id with no sign and no leading zero, followed by a newline, yields a job.
    for (const char* record :
         {"", "job-id=", "job-id=\n", "job-id=0\n", "job-id=07\n", "job-id=+7\n", "job-id=-7\n",
          "job-id=7", "job-id=7x\n", "jobid=7\n", "job-id=99999999999999999999999\n"})
        EXPECT_FALSE(jobIdOfRecord(record)) << record;
}

} // namespace

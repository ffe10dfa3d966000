#include "ConversionRun.h"

#include "AutomationRegistry.h"
#include "Fakes.h"
#include "Pacing.h"
#include "PrintContract.h"
#include "RecordingEvents.h"
#include "RunRegistry.h"
#include "TestFiles.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <unistd.h>

namespace {

TEST(ConversionRunTest, PasswordRulesInTheOrderTheyAreAskedFor)
{
    struct Case
    {
        int ownerOn;
        const char* owner;
        int userOn;
        const char* user;
        PasswordProblem expected;
    };
    const Case cases[] = {
        {0, "", 0, "", PasswordProblem::None},
        {1, "o", 0, "", PasswordProblem::None},
        {1, "o", 1, "u", PasswordProblem::None},
        {1, "", 0, "", PasswordProblem::OwnerPasswordEmpty},
        {1, "", 1, "", PasswordProblem::OwnerPasswordEmpty},
        {0, "", 1, "", PasswordProblem::UserPasswordEmpty},
        {0, "", 1, "u", PasswordProblem::UserWithoutOwner},
        // A typed owner password counts even while its switch is off.
        {0, "o", 1, "u", PasswordProblem::None},
    };
    for (const Case& c : cases) {
        ConversionSettings s;
        s.ownerPasswordEnabled = c.ownerOn;
        s.ownerPassword = QString::fromUtf8(c.owner);
        s.userPasswordEnabled = c.userOn;
        s.userPassword = QString::fromUtf8(c.user);
        EXPECT_EQ(CheckPasswords(s), c.expected)
            << c.ownerOn << " '" << c.owner << "' " << c.userOn << " '" << c.user << "'";
    }
}

// Parts over fakes that note on which thread the office of the run was ended.
class NotingParts final : public RunParts
{
public:
    NotingParts(const ConverterTable& converters, ConverterServices& services, FakeJobWatch& jobs)
        : m_converters(converters), m_services(services), m_jobs(jobs)
    {
    }
    const ConverterTable& converters() const override { return m_converters; }
    ConverterServices& services() override { return m_services; }
    Spooler& spooler() override { return m_services.spooler; }
    PrintJobWatch& jobs() override { return m_jobs; }
    void endOffice() override { officeEndedOn.push_back(std::this_thread::get_id()); }

    std::vector<std::thread::id> officeEndedOn;

private:
    const ConverterTable& m_converters;
    ConverterServices& m_services;
    FakeJobWatch& m_jobs;
};

class ConversionRunLifeTest : public testing::Test
{
protected:
    std::unique_ptr<ConversionRun> newRun()
    {
        auto parts = std::make_unique<NotingParts>(converters, services, jobs);
        lastParts = parts.get();
        return std::make_unique<ConversionRun>(std::move(parts));
    }

    ScratchFolder work;
    FakeProcessRunner processes;
    FakeSpooler spooler;
    FakePrompter prompter;
    ImmediatePacing pacing;
    AutomationRegistry registry;
    FakeJobWatch jobs;
    ConverterServices services{processes, spooler, prompter, pacing, registry, work.path(), {}};
    ConverterTable converters;
    NotingParts* lastParts = nullptr;
};

// Two runs of one user never overlap: the second is refused, or waits as its front
// end says, and gets the lock once the first has finished.
TEST_F(ConversionRunLifeTest, OneRunOfAUserAtATime)
{
    const std::unique_ptr<ConversionRun> first = newRun();
    const std::unique_ptr<ConversionRun> second = newRun();
    ASSERT_TRUE(first->lock().ok());
    EXPECT_TRUE(first->running());

    EXPECT_EQ(second->lock().code(), EWOULDBLOCK);
    std::vector<pid_t> holders;
    const Status gaveUp = second->lock([&](pid_t holder, std::chrono::milliseconds) {
        holders.push_back(holder);
        return holders.size() < 3;
    });
    EXPECT_EQ(gaveUp.code(), EWOULDBLOCK);
    EXPECT_EQ(holders, std::vector<pid_t>(3, ::getpid()));
    EXPECT_FALSE(second->running());

    int waits = 0;
    const Status waited = second->lock([&](pid_t, std::chrono::milliseconds) {
        if (++waits == 2)
            first->finish(); // the first run ends while the second waits
        return true;
    });
    EXPECT_TRUE(waited.ok()) << waited.message().toStdString();
    EXPECT_EQ(waits, 2);
    EXPECT_FALSE(first->running());
    EXPECT_TRUE(second->running());
}

// The worker runs on a thread of its own, and the office of the run ends on that
// thread (which started it) before the front end hears of the end.
TEST_F(ConversionRunLifeTest, TheOfficeEndsOnTheWorkersThread)
{
    ScratchFolder dest;
    RecordingEvents events;
    RunRequest request;
    request.target.destinationFolder = dest.path();
    request.sourcePaths = {dest.file(QStringLiteral("a.xlsx"))};
    writeFile(request.sourcePaths.first(), "x");
    std::thread::id workerThread;
    converters.excel = [&](const ConversionTarget&, const QString&, ConverterServices&) {
        workerThread = std::this_thread::get_id();
        return ConverterResult{};
    };
    const std::unique_ptr<ConversionRun> run = newRun();
    ASSERT_TRUE(run->lock().ok());
    std::size_t officeEndsAtFinish = 99;
    std::atomic<bool> endedSeen{false};
    run->start(events, request, [&] {
        officeEndsAtFinish = lastParts->officeEndedOn.size();
        endedSeen = run->workerEnded();
    });
    run->finish(); // waits for the worker
    EXPECT_TRUE(run->workerEnded());
    EXPECT_TRUE(endedSeen);
    EXPECT_EQ(officeEndsAtFinish, 1u);
    ASSERT_FALSE(lastParts->officeEndedOn.empty());
    EXPECT_EQ(lastParts->officeEndedOn.front(), workerThread);
    EXPECT_NE(workerThread, std::this_thread::get_id());
    EXPECT_FALSE(run->running());
    EXPECT_EQ(events.calls.last(), QStringLiteral("ended 0 of 1"));
}

// Abandoning touches nothing without a run; during one it removes the run's work
// files, cancels its print job and puts the default printer back.
TEST_F(ConversionRunLifeTest, AbandonEndsOnlyARunThatIsUnderWay)
{
    const QString pdfmarks = PdfmarksFile(work.path());
    writeFile(pdfmarks, "[ /Title (x) /DOCINFO pdfmark");
    writeFile(DefaultPrinterRecord(work.path()), "Office\n");
    spooler.current = PostScriptPrinterName;
    jobs.jobsAt.insert({std::chrono::milliseconds(0), PrintJobState{12, false, false}});

    const std::unique_ptr<ConversionRun> run = newRun();
    EXPECT_TRUE(run->abandon().ok());
    EXPECT_TRUE(QFileInfo::exists(pdfmarks));
    EXPECT_TRUE(jobs.cancelled.empty());

    ASSERT_TRUE(run->lock().ok());
    EXPECT_TRUE(run->abandon().ok());
    RunRegistry::resetForTesting();
    EXPECT_FALSE(QFileInfo::exists(pdfmarks));
    EXPECT_EQ(jobs.cancelled, std::vector<int>{12});
    EXPECT_EQ(spooler.current, SavedPrinter(QStringLiteral("Office")));
    EXPECT_FALSE(QFileInfo::exists(DefaultPrinterRecord(work.path())));
}

} // namespace

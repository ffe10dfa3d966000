#pragma once

#include "AutomationRegistry.h"
#include "ConversionRun.h"
#include "PrintJobWatch.h"
#include "ProcessRunner.h"
#include "Prompter.h"
#include "Spooler.h"
#include "TestFiles.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// Records every program it was asked to run and answers with a scripted outcome.
// A handler may act like the program (write its output file, say) before answering.
class FakeProcessRunner final : public ProcessRunner
{
public:
    using Handler = std::function<ProcessOutcome(const ProcessRequest&)>;

    ProcessOutcome RunAndWait(const ProcessRequest& request) override;

    // Answers for requests whose program ends in `programSuffix` (all when empty).
    void on(const QString& programSuffix, Handler handler)
    {
        m_handlers.append({programSuffix, std::move(handler)});
    }

    QList<ProcessRequest> requests;

private:
    QList<std::pair<QString, Handler>> m_handlers;
};

ProcessOutcome exitedWith(int code, QByteArray output = {});

class FakeSpooler final : public Spooler
{
public:
    Result<SavedPrinter> defaultPrinter() override;
    Status setDefaultPrinter(const SavedPrinter& name) override;
    Status checkPrinter(const QString&) override { return printerState; }

    SavedPrinter current;
    QList<SavedPrinter> setCalls;
    bool failSet = false;
    bool ignoreSet = false; // answers success and changes nothing, like a service that went away
    Status printerState;    // what checkPrinter answers
};

// Answers message boxes from a queue (Ok, then No for any unanswered question) and
// keeps what was shown; answers the password questions from a queue of their own
// (none given when it is empty) and keeps the files they were asked for.
class FakePrompter final : public Prompter
{
public:
    struct Shown
    {
        QString text;
        MessageButtons buttons;
        MessageIcon icon;
    };

    MessageAnswer showMessage(const QString& text, MessageButtons buttons,
                              MessageIcon icon) override;
    Result<QString> askPassword(const QString& sourcePath) override;

    std::deque<MessageAnswer> answers;
    QList<Shown> shown;
    std::deque<std::optional<QString>> passwords;
    QStringList passwordsAskedFor;
};

// CUPS and a clock that only moves when the converter sleeps. `jobsAt` gives the
// newest job of the user from a time on (and, for a print of several jobs, the
// state of each job from that time on); `actions` run once their time is reached.
struct FakeJobWatch final : PrintJobWatch
{
    std::optional<std::vector<PrintJobState>> jobsAfter(const QString&, int afterId) override
    {
        if (unreachable)
            return std::nullopt;
        std::map<int, PrintJobState> latest;
        for (const auto& [time, state] : jobsAt)
            if (time <= elapsed && state.id > afterId)
                latest[state.id] = state;
        std::vector<PrintJobState> jobs;
        for (const auto& [id, state] : latest)
            jobs.push_back(state);
        return jobs;
    }
    std::optional<PrintJobState> newestJob(const QString& printer) override
    {
        const std::optional<std::vector<PrintJobState>> jobs = jobsAfter(printer, 0);
        if (!jobs)
            return std::nullopt;
        return jobs->empty() ? PrintJobState{} : jobs->back();
    }
    void cancelJob(const QString&, int id) override { cancelled.push_back(id); }
    std::chrono::steady_clock::time_point now() override
    {
        return std::chrono::steady_clock::time_point(elapsed);
    }
    void sleep(std::chrono::milliseconds duration) override
    {
        elapsed += duration;
        for (auto it = actions.begin(); it != actions.end();) {
            if (it->first <= elapsed) {
                it->second();
                it = actions.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::chrono::milliseconds elapsed{0};
    bool unreachable = false;
    std::vector<int> cancelled;
    std::multimap<std::chrono::milliseconds, PrintJobState> jobsAt;
    std::multimap<std::chrono::milliseconds, std::function<void()>> actions;
};

// The parts of a run over a test's own converters and fakes, which outlive it.
class BorrowedRunParts final : public RunParts
{
public:
    BorrowedRunParts(const ConverterTable& converters, ConverterServices& services,
                     PrintJobWatch& jobs)
        : m_converters(converters), m_services(services), m_jobs(jobs)
    {
    }
    const ConverterTable& converters() const override { return m_converters; }
    ConverterServices& services() override { return m_services; }
    Spooler& spooler() override { return m_services.spooler; }
    PrintJobWatch& jobs() override { return m_jobs; }
    void endOffice() override { ++officeEnds; }

    int officeEnds = 0;

private:
    const ConverterTable& m_converters;
    ConverterServices& m_services;
    PrintJobWatch& m_jobs;
};

// The fixed waits of a run, kept in order (in milliseconds); onWait, when given,
// hears each one too (to log it among the other events of a test).
class RecordingPacing final : public Pacing
{
public:
    RecordingPacing() = default;
    explicit RecordingPacing(std::function<void(std::chrono::milliseconds)> onWait)
        : m_onWait(std::move(onWait))
    {
    }
    void wait(std::chrono::milliseconds duration) override
    {
        waits.push_back(static_cast<int>(duration.count()));
        if (m_onWait)
            m_onWait(duration);
    }
    std::chrono::milliseconds total() const
    {
        std::chrono::milliseconds sum{0};
        for (int w : waits)
            sum += std::chrono::milliseconds(w);
        return sum;
    }

    std::vector<int> waits;

private:
    std::function<void(std::chrono::milliseconds)> m_onWait;
};

// A run's converters and services over fakes, for tests of a whole run: every
// converter writes a small PDF of its file, except that a file whose name contains
// "corrupt" fails as "the file is not a workbook". `used` notes "kind name" for each
// file a converter was given (excel, powerpoint, image, word). destination is an
// empty folder for the PDFs, removed with the machine.
struct FakeRunMachine
{
    FakeRunMachine();
    FakeRunMachine(const FakeRunMachine&) = delete;
    FakeRunMachine& operator=(const FakeRunMachine&) = delete;

    ScratchFolder scratch;
    QString destination;
    QStringList used;
    ConverterTable converters;
    FakeProcessRunner runner;
    FakeSpooler spooler;
    FakePrompter prompter;
    RecordingPacing pacing;
    AutomationRegistry registry;
    ConverterServices services{runner, spooler, prompter, pacing, registry, QString(), QString()};
};

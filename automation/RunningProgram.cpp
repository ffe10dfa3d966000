/*
 * Adapts a BackgroundProcess to RunningProgram by forwarding every call to it, and turns how a
 * program ended into words for messages.
 */
#include "RunningProgram.h"

#include "BackgroundProcess.h"

namespace {

class BackgroundProgram final : public RunningProgram
{
public:
    explicit BackgroundProgram(std::unique_ptr<BackgroundProcess> process)
        : m_process(std::move(process))
    {
    }

    pid_t pid() const override { return m_process->pid(); }
    bool running() override { return m_process->running(); }
    std::optional<int> exitStatus() const override { return m_process->exitStatus(); }
    void end(std::chrono::milliseconds grace) override { m_process->end(grace); }

private:
    std::unique_ptr<BackgroundProcess> m_process;
};

} // namespace

Result<std::unique_ptr<RunningProgram>> StartBackgroundProgram(const ProcessRequest& request)
{
    Result<std::unique_ptr<BackgroundProcess>> started = BackgroundProcess::start(request);
    // A start that fails passes on its status unchanged.
    if (!started.ok())
        return started.status();
    // Converted to the base pointer type, the result type ProgramStarter expects.
    return std::unique_ptr<RunningProgram>(
        std::make_unique<BackgroundProgram>(std::move(started).value()));
}

QString DescribeEnd(const RunningProgram& program)
{
    const std::optional<int> status = program.exitStatus();
    // No exit status means the program has not ended.
    if (!status)
        return QStringLiteral("stopped answering");
    // A status above 128 is read as 128 plus a signal: 137 gives "was ended by signal 9". A status
    // of 128 or below is an exit code.
    if (*status > 128)
        return QStringLiteral("was ended by signal %1").arg(*status - 128);
    return QStringLiteral("ended with exit code %1").arg(*status);
}

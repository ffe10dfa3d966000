#pragma once

#include "CommandLine.h"
#include "Prompter.h"
#include "RunEvents.h"

#include <QElapsedTimer>
#include <QList>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

class RunReport;
class Terminal;

// Messages the converters show while a file is converted. They are printed as notes
// after the file's line; a failure that ends the file is the line's reason already. The password of
// a protected file is the one of --open-password-file, the same for every file of the run; nothing
// is asked on the terminal in the middle of a run.
class TerminalPrompter final : public Prompter
{
public:
    explicit TerminalPrompter(Terminal& terminal, std::optional<QString> openPassword = {})
        : m_terminal(terminal), m_openPassword(std::move(openPassword))
    {
    }
    MessageAnswer showMessage(const QString& text, MessageButtons buttons,
                              MessageIcon icon) override;
    void showFailure(const QString&, MessageIcon = MessageIcon::Standard) override {}
    Result<QString> askPassword(const QString& sourcePath) override;

    // The messages shown since the last call.
    QStringList takeMessages();

private:
    Terminal& m_terminal;
    std::optional<QString> m_openPassword;
    QStringList m_messages;
};

// How a run shows on the terminal: "[i/n] path ..." as each file starts, the
// replace question (or --overwrite), and one line per file with the notes the
// converters showed for it.
class TerminalRunEvents final : public RunEvents
{
public:
    TerminalRunEvents(const CommandLineOptions& options, Terminal& terminal,
                      TerminalPrompter& prompter)
        : m_options(options), m_terminal(terminal), m_prompter(prompter)
    {
    }

    void fileStarted(int index, int files, const QString& sourcePath) override;
    bool replaceExisting(const QString& outputPath) override;
    void fileEnded(int index, int files, const FileOutcome& outcome) override;

    // Each file's line of the report goes to report; inputIndex gives the index of
    // each file of the run among the inputs.
    void reportTo(RunReport* report, QList<int> inputIndex)
    {
        m_report = report;
        m_inputIndex = std::move(inputIndex);
    }

    // Called with the number of files ended after each file.
    void onFileEnded(std::function<void(int files)> ended) { m_fileEnded = std::move(ended); }

    int converted() const { return m_converted; }
    int failed() const { return m_failed; }
    int kept() const { return m_kept; }

private:
    const CommandLineOptions& m_options;
    Terminal& m_terminal;
    TerminalPrompter& m_prompter;
    int m_converted = 0;
    int m_failed = 0;
    int m_kept = 0;
    std::function<void(int)> m_fileEnded;
    RunReport* m_report = nullptr;
    QList<int> m_inputIndex;
    std::map<int, QElapsedTimer> m_started; // by index of the run
};

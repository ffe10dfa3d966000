/*
 * Shows a command-line conversion run on the terminal and gathers what the converters say while it
 * runs. TerminalPrompter answers converter prompts: yes/no questions go to the terminal, other
 * messages are queued, and a password comes only from the value given when it was built.
 * TerminalRunEvents prints each file as it starts and times it in a map keyed by run index. When
 * the file ends it counts the outcome, prints its line, prints the prompter's queued messages as
 * notes, adds a report line if a report was set, and calls the file-ended callback.
 */
#include "TerminalRun.h"

#include "FileReport.h"
#include "RunReport.h"
#include "Terminal.h"

#include <QFileInfo>

MessageAnswer TerminalPrompter::showMessage(const QString& text, MessageButtons buttons,
                                            MessageIcon)
{
    // Only yes/no questions reach the terminal during a run; any other buttons make a plain
    // message, held until fileEnded prints it, and the answer is Ok.
    if (buttons == MessageButtons::YesNo)
        return m_terminal.askYesNo(text) ? MessageAnswer::Yes : MessageAnswer::No;
    m_messages << text;
    return MessageAnswer::Ok;
}

Result<QString> TerminalPrompter::askPassword(const QString&)
{
    // Without a password given up front, the file fails with this reason instead of prompting.
    if (!m_openPassword)
        return Status::failure(
            QStringLiteral("give its password with --open-password-file FILE (- reads it from "
                           "standard input)"));
    return *m_openPassword;
}

QStringList TerminalPrompter::takeMessages()
{
    // Hands back the queued messages and leaves the list empty, so each one is printed once, after
    // the file it came with.
    return std::exchange(m_messages, {});
}

void TerminalRunEvents::fileStarted(int index, int files, const QString& sourcePath)
{
    // fileEnded reads this timer for the report's seconds and then erases it.
    m_started[index].start();
    if (!m_options.quiet)
        m_terminal.showProgress(
            QStringLiteral("[%1/%2] %3 ...").arg(index + 1).arg(files).arg(sourcePath));
}

bool TerminalRunEvents::replaceExisting(const QString& outputPath)
{
    return m_terminal.askYesNo(ReplaceQuestionText(outputPath));
}

void TerminalRunEvents::fileEnded(int index, int, const FileOutcome& outcome)
{
    switch (outcome.kind) {
    case FileOutcome::Kind::Converted:
        ++m_converted;
        if (!m_options.quiet)
            m_terminal.printLine(QStringLiteral("converted: ") + outcome.outputPath);
        break;
    case FileOutcome::Kind::Failed:
        // Failures are printed even when quiet is set.
        ++m_failed;
        m_terminal.printLine(
            QStringLiteral("failed: %1: %2").arg(outcome.sourcePath, outcome.reason));
        break;
    case FileOutcome::Kind::Kept:
        ++m_kept;
        if (!m_options.quiet)
            m_terminal.printLine(QStringLiteral("kept: %1 (it exists; --overwrite replaces it)")
                                     .arg(outcome.outputPath));
        break;
    }
    for (const QString& note : m_prompter.takeMessages())
        m_terminal.printMessage(QStringLiteral("note: ") + note);
    if (!m_options.quiet)
        for (const QString& note : FileReport::Notes(outcome))
            m_terminal.printMessage(
                QStringLiteral("note: %1: %2").arg(QFileInfo(outcome.sourcePath).fileName(), note));
    if (m_report != nullptr) {
        const auto started = m_started.find(index);
        // Milliseconds become seconds (1500 gives 1.5); an index that fileStarted never timed
        // reports 0.
        const double seconds = started != m_started.end()
                                   ? static_cast<double>(started->second.elapsed()) / 1000.0
                                   : 0.0;
        // Uses the input index when the list covers this run index; otherwise the run index
        // itself.
        m_report->add(index < m_inputIndex.size() ? m_inputIndex[index] : index,
                      FileReport::Line(outcome, seconds));
    }
    m_started.erase(index);
    // Passes index + 1, so the file at index 2 reports 3.
    if (m_fileEnded)
        m_fileEnded(index + 1);
}

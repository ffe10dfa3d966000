/*
 * Connects the converters' dialogs and the worker's page calls to the terminal. TerminalPrompter
 * stores the messages shown during a file, and TerminalPage prints them as notes after that file's
 * line while counting converted, failed and kept files.
 */
#include "TerminalPage.h"

#include "Terminal.h"

MessageAnswer TerminalPrompter::showMessage(const QString& text, MessageButtons buttons,
                                            MessageIcon)
{
    // Only yes/no questions reach the user; any other message is kept as a note and answered Ok.
    if (buttons == MessageButtons::YesNo)
        return m_terminal.askYesNo(text) ? MessageAnswer::Yes : MessageAnswer::No;
    m_messages << text;
    return MessageAnswer::Ok;
}

Result<QString> TerminalPrompter::askPassword(const QString&)
{
    // Without --open-password-file, a protected file fails with this hint instead of a question.
    if (!m_openPassword)
        return Status::failure(
            QStringLiteral("give its password with --open-password-file FILE (- reads it from "
                           "standard input)"));
    return *m_openPassword;
}

QStringList TerminalPrompter::takeMessages()
{
    return std::exchange(m_messages, {});
}

TerminalPage::TerminalPage(const CommandLineOptions& options, const QStringList& sourcePaths,
                           const QString& outputFolder, Terminal& terminal,
                           TerminalPrompter& prompter)
    : m_options(options), m_rows(sourcePaths), m_outputFolder(outputFolder), m_terminal(terminal),
      m_prompter(prompter)
{
}

QString TerminalPage::rowPath(int row)
{
    const QString path = m_rows.value(row);
    // Row 0 of 3 shows [1/3] and the path; a row out of range yields an empty path.
    if (!m_options.quiet)
        m_terminal.showProgress(
            QStringLiteral("[%1/%2] %3 ...").arg(row + 1).arg(m_rows.size()).arg(path));
    return path;
}

bool TerminalPage::askReplace(const QString& outputPath)
{
    // --overwrite answers without asking; a no, or a terminal that cannot ask, keeps the existing
    // PDF.
    const bool replace =
        m_options.overwrite || m_terminal.askYesNo(ReplaceQuestionText(outputPath));
    if (!replace) {
        ++m_kept;
        if (!m_options.quiet)
            m_terminal.printLine(
                QStringLiteral("kept: %1 (it exists; --overwrite replaces it)").arg(outputPath));
    }
    return replace;
}

void TerminalPage::reportConverted(const QString&, const QString& outputPath)
{
    ++m_converted;
    // Messages are taken even when quiet, so they never join the next file's notes.
    const QStringList notes = m_prompter.takeMessages();
    if (!m_options.quiet)
        m_terminal.printLine(QStringLiteral("converted: ") + outputPath);
    for (const QString& note : notes)
        m_terminal.printMessage(QStringLiteral("  note: ") + note);
}

void TerminalPage::reportFailed(const QString& sourcePath, const QString&, const QString& reason)
{
    ++m_failed;
    m_terminal.printLine(QStringLiteral("failed: %1: %2").arg(sourcePath, reason));
    // The failed line ignores quiet; a note equal to the reason is skipped, so the reason appears
    // once.
    for (const QString& note : m_prompter.takeMessages())
        if (note != reason)
            m_terminal.printMessage(QStringLiteral("  note: ") + note);
}

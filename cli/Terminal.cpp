/*
 * Works with the process's standard streams. File-scope state lets ReadStandardInputLine turn echo
 * off while RestoreTerminalEcho, from any thread, turns it back on; silenced stops output for
 * every StandardTerminal at once.
 */
#include "Terminal.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

termios savedTerminal{};
std::atomic<bool> echoOff{false};
std::atomic<bool> silenced{false};

} // namespace

void RestoreTerminalEcho()
{
    // exchange lets only one caller restore the saved settings; the newline moves output past the
    // prompt's line.
    if (echoOff.exchange(false)) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        std::fputs("\n", stderr);
    }
}

std::optional<QByteArray> ReadStandardInputLine(const QString& prompt)
{
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    if (terminal) {
        std::fputs(prompt.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        if (::tcgetattr(STDIN_FILENO, &savedTerminal) == 0) {
            termios quiet = savedTerminal;
            // Echo is off, but ECHONL still echoes the Enter, so later output starts on a new
            // line.
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            quiet.c_lflag |= ECHONL;
            // Set before tcsetattr, so an interruption right after still restores the terminal.
            echoOff = true;
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
    }
    QByteArray line;
    bool any = false;
    // One byte per read, so nothing past the line end is taken from standard input; end of input
    // or a read error stops the loop.
    for (char c = 0; ::read(STDIN_FILENO, &c, 1) == 1;) {
        any = true;
        if (c == '\n')
            break;
        line += c;
    }
    if (echoOff.exchange(false))
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    // nullopt only when no byte came at all; a bare line end gives an empty line.
    if (!any)
        return std::nullopt;
    return line;
}

StandardTerminal::StandardTerminal()
    : m_errIsTerminal(::isatty(STDERR_FILENO) == 1), m_inIsTerminal(::isatty(STDIN_FILENO) == 1)
{
}

void StandardTerminal::clearProgress()
{
    if (m_progressShown) {
        // A carriage return and the erase-to-end-of-line sequence wipe the progress line in place.
        std::fputs("\r\033[K", stderr);
        m_progressShown = false;
    }
}

void StandardTerminal::silence()
{
    silenced = true;
}

void StandardTerminal::printLine(const QString& line)
{
    if (silenced)
        return;
    clearProgress();
    std::FILE* out = m_linesToErrors ? stderr : stdout;
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), out);
    std::fflush(out);
}

void StandardTerminal::printMessage(const QString& line)
{
    if (silenced)
        return;
    clearProgress();
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
}

void StandardTerminal::showProgress(const QString& line)
{
    if (!m_errIsTerminal || silenced)
        return;
    clearProgress();
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    m_progressShown = true;
}

bool StandardTerminal::askYesNo(const QString& question)
{
    if (!m_inIsTerminal || silenced)
        return false;
    clearProgress();
    std::fputs((question + QStringLiteral(" [y/N] ")).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::string answer;
    // Only the first character counts: y or Y means yes, and an empty answer or end of input means
    // no.
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar())
        answer += static_cast<char>(c);
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

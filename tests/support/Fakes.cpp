#include "Fakes.h"

#include "OutputNaming.h"
#include "TestFiles.h"

#include <QDir>

ProcessOutcome FakeProcessRunner::RunAndWait(const ProcessRequest& request)
{
    requests.append(request);
    // Handlers are tried in the order they were added, and the first match wins, so an
    // empty-suffix catch-all added first hides every later handler. The program is the first
    // argument; with no arguments it is an empty string, which only the catch-all matches.
    for (const auto& [suffix, handler] : m_handlers) {
        if (suffix.isEmpty() || request.arguments.value(0).endsWith(suffix))
            return handler(request);
    }
    // When no handler matches, the outcome carries only an error message, as for a program that is
    // missing.
    ProcessOutcome unknown;
    unknown.error = request.arguments.value(0) +
                    QStringLiteral(" could not be started: No such file or directory");
    return unknown;
}

ProcessOutcome exitedWith(int code, QByteArray output)
{
    ProcessOutcome outcome;
    outcome.pid = 4242;
    outcome.exitCode = code;
    outcome.output = std::move(output);
    return outcome;
}

Result<SavedPrinter> FakeSpooler::defaultPrinter()
{
    return current;
}

Status FakeSpooler::setDefaultPrinter(const SavedPrinter& name)
{
    setCalls.append(name);
    if (failSet)
        return Status::failure(QStringLiteral("the spooler is not running"));
    // With ignoreSet the call is still recorded and still answers success, but defaultPrinter
    // keeps returning the old printer.
    if (!ignoreSet)
        current = name;
    return {};
}

MessageAnswer FakePrompter::showMessage(const QString& text, MessageButtons buttons,
                                        MessageIcon icon)
{
    shown.append({text, buttons, icon});
    if (!answers.empty()) {
        const MessageAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    // When the queue is empty, a plain Ok box answers Ok, and any other set of buttons answers No.
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
}

Result<QString> FakePrompter::askPassword(const QString& sourcePath)
{
    passwordsAskedFor.append(sourcePath);
    std::optional<QString> answer;
    if (!passwords.empty()) {
        answer = passwords.front();
        passwords.pop_front();
    }
    if (!answer)
        return Status::failure(QStringLiteral("no password was given"));
    return *answer;
}

FakeRunMachine::FakeRunMachine() : destination(scratch.file(QStringLiteral("out")))
{
    QDir().mkpath(destination);
    auto fake = [this](const char* kind) {
        return [this, kind](const ConversionTarget& t, const QString& source, ConverterServices&) {
            used << QStringLiteral("%1 %2").arg(QLatin1String(kind),
                                                source.section(QLatin1Char('/'), -1));
            ConverterResult r;
            r.outputPath = OutputPath(t.destinationFolder, source);
            // The check runs on the whole path, so a folder whose name contains corrupt makes
            // every file in it fail. outputPath is already set when a file fails.
            if (source.contains(QStringLiteral("corrupt"))) {
                r.failure = QStringLiteral("the file is not a workbook");
                return r;
            }
            writeFile(r.outputPath, "%PDF-1.3");
            r.written = true;
            return r;
        };
    };
    converters = {fake("excel"), fake("powerpoint"), fake("image"), fake("word")};
}

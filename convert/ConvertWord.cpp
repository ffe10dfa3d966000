#include "ConvertWord.h"

#include "UserAccount.h"

#include "AutomationRegistry.h"
#include "OutputNaming.h"
#include "PrintContract.h"
#include "Prompter.h"
#include "ServerObjects.h"
#include "Spooler.h"
#include "WordApplication.h"

namespace {

using namespace std::chrono_literals;

constexpr auto BackgroundPoll = 1000ms;

// The values every optional argument refers to, built once per conversion. The
// server reads them through references, so they live as long as the call.
struct WordArguments
{
    explicit WordArguments(const QString& sourcePath, const QString& spoolFile, qint32 format)
        : outputFile(Variant::fromString(spoolFile)), fileName(Variant::fromString(sourcePath)),
          openFormat(Variant::fromI4(format))
    {
    }

    Variant no = Variant::fromI2(0);
    Variant yes = Variant::fromI2(-1);
    Variant zero = Variant::fromI4(0);
    Variant one = Variant::fromI4(1);
    Variant omitted = Variant::missing();
    Variant outputFile;
    Variant fileName;
    Variant openFormat;

    QList<Variant> open()
    {
        return {Variant::byRef(fileName),   // FileName
                Variant::byRef(no),         // ConfirmConversions
                Variant::byRef(yes),        // ReadOnly
                Variant::byRef(no),         // AddToRecentFiles
                Variant::byRef(omitted),    // PasswordDocument
                Variant::byRef(omitted),    // PasswordTemplate
                Variant::byRef(no),         // Revert
                Variant::byRef(omitted),    // WritePasswordDocument
                Variant::byRef(omitted),    // WritePasswordTemplate
                Variant::byRef(openFormat), // Format
                Variant::byRef(omitted),    // Encoding
                Variant::byRef(yes)};       // Visible
    }

    QList<Variant> printOut()
    {
        return {Variant::byRef(no),         // Background: off
                Variant::byRef(omitted),    // Append
                Variant::byRef(zero),       // Range: the whole document
                Variant::byRef(outputFile), // OutputFileName
                Variant::byRef(omitted),    // From
                Variant::byRef(omitted),    // To
                Variant::byRef(zero),       // Item: the document's content
                Variant::byRef(one),        // Copies
                Variant::byRef(omitted),    // Pages
                Variant::byRef(zero),       // PageType: all pages
                Variant::byRef(yes),        // PrintToFile
                Variant::byRef(yes),        // Collate
                Variant::byRef(omitted),    // ActivePrinterMacGX
                Variant::byRef(no),         // ManualDuplexPrint
                Variant::byRef(zero),       // PrintZoomColumn
                Variant::byRef(zero),       // PrintZoomRow
                Variant::byRef(zero),       // PrintZoomPaperWidth
                Variant::byRef(zero)};      // PrintZoomPaperHeight
    }

    QList<Variant> quit() { return {Variant::byRef(no), Variant::byRef(no), Variant::byRef(no)}; }
};

QString seconds(std::chrono::milliseconds duration)
{
    return QString::number(std::chrono::duration_cast<std::chrono::seconds>(duration).count());
}

const QString ServerName = QStringLiteral("the word processor");

// The word processor's own wait after PrintOut: read the count of jobs still
// printing, and while it is above 0, read it again and sleep a second. It is
// bounded here, and a pacing that does not sleep still leaves CUPS a moment
// between two questions.
Status AwaitBackgroundPrinting(Dispatch& application, const QString& sourcePath,
                               ConverterServices& services, PrintJobWatch& jobs)
{
    const auto start = jobs.now();
    auto lastPoll = start;
    Result<Variant> status =
        application.Invoke(WordMember::BackgroundPrintingStatus, DispatchKind::PropertyGet, {});
    while (status.ok() && status.value().toI4() > 0) {
        if (jobs.now() - start >= BackgroundPrintingLimit)
            return Status::failure(
                QStringLiteral("the printer \"%1\" did not finish %2 within %3 seconds")
                    .arg(PostScriptPrinterName, sourcePath, seconds(BackgroundPrintingLimit)));
        status =
            application.Invoke(WordMember::BackgroundPrintingStatus, DispatchKind::PropertyGet, {});
        services.pacing.wait(BackgroundPoll);
        const auto since =
            std::chrono::duration_cast<std::chrono::milliseconds>(jobs.now() - lastPoll);
        if (since < BackgroundPrintingMinimumPoll)
            jobs.sleep(BackgroundPrintingMinimumPoll - since);
        lastPoll = jobs.now();
    }
    if (!status.ok())
        return ShownFailure(services.prompter,
                            QStringLiteral("The word processor could not tell whether %1 has "
                                           "printed: %2")
                                .arg(sourcePath, status.status().message()));
    return {};
}

// Chooses "Pellucor" in the running server, opens sourcePath and prints it into
// the spool file, up to its job record. The server's own failures are shown as
// they happen.
Status PrintDocument(ServerReferences& server, WordArguments& arguments, const QString& sourcePath,
                     ConverterServices& services, PrintJobWatch& jobs)
{
    Prompter& prompter = services.prompter;
    const Result<Variant> chosen =
        server.application->Invoke(WordMember::ActivePrinter, DispatchKind::PropertyPut,
                                   {Variant::fromString(PostScriptPrinterName)});
    if (!chosen.ok())
        return ShownFailure(
            prompter,
            QStringLiteral("The printer \"%1\" could not be chosen, so %2 was not printed: %3")
                .arg(PostScriptPrinterName, sourcePath, chosen.status().message()));

    Result<std::shared_ptr<Dispatch>> documents =
        ObjectFrom(server.application->Invoke(WordMember::Documents, DispatchKind::PropertyGet, {}),
                   ServerName);
    if (!documents.ok())
        return ShownFailure(prompter, QStringLiteral("The word processor gave no list of "
                                                     "documents, so %1 was not converted: %2")
                                          .arg(sourcePath, documents.status().message()));
    server.collection = std::move(documents).value();

    if (Status ready = PrepareSpoolFile(services.workFolder, prompter, sourcePath); !ready.ok())
        return ready;

    Result<std::shared_ptr<Dispatch>> document = ObjectFrom(
        server.collection->Invoke(WordMember::Open, DispatchKind::Method, arguments.open()),
        ServerName);
    if (!document.ok())
        return ShownFailure(prompter, QStringLiteral("The word processor could not open %1: %2")
                                          .arg(sourcePath, document.status().message()));
    server.document = std::move(document).value();

    const std::optional<PrintJobState> baseline = jobs.newestJob(PostScriptPrinterName);
    const Result<Variant> printOut =
        server.document->Invoke(WordMember::PrintOut, DispatchKind::Method, arguments.printOut());
    if (!printOut.ok())
        return ShownFailure(prompter, QStringLiteral("The word processor could not print %1: %2")
                                          .arg(sourcePath, printOut.status().message()));

    if (Status background =
            AwaitBackgroundPrinting(*server.application, sourcePath, services, jobs);
        !background.ok())
        return background;
    return WaitForPrintedJob(services.workFolder, CurrentUserName(), baseline, jobs);
}

} // namespace

std::optional<qint32> WordOpenFormatFor(const QString& sourcePath)
{
    static const std::pair<const char*, qint32> table[] = {
        {"doc", 0},  {"docx", 0}, {"dot", 0}, {"htm", 7}, {"tml", 7},
        {"html", 7}, {"xml", 8},  {"txt", 4}, {"rtf", 3},
    };
    const QString extension = SourceExtension(sourcePath);
    for (const auto& [name, format] : table)
        if (extension == QLatin1String(name))
            return format;
    return std::nullopt;
}

ConverterResult ConvertWord(const ConversionTarget& target, const QString& sourcePath,
                            ConverterServices& services)
{
    CupsPrintJobWatch jobs;
    return ConvertWord(target, sourcePath, services, jobs);
}

ConverterResult ConvertWord(const ConversionTarget& target, const QString& sourcePath,
                            ConverterServices& services, PrintJobWatch& jobs)
{
    ConverterResult result = StartResult(target, sourcePath);
    Prompter& prompter = services.prompter;

    const Status initialised = services.automation.CoInitialize();

    const std::optional<qint32> format = WordOpenFormatFor(sourcePath);
    if (!format) {
        prompter.showMessage(
            QStringLiteral("Not Suppot File %1,Convert next file?").arg(sourcePath));
        result.failure = QStringLiteral("the word processor does not take files of this kind");
        return result;
    }

    if (!initialised.ok())
        prompter.showMessage(QStringLiteral("Failed to call Coinitialize()"));

    Result<std::shared_ptr<Dispatch>> created =
        CreateServer(services, WordProgId, QStringLiteral("Couldn't get Word object."), ServerName);
    if (!created.ok()) {
        result.failure = created.status().message();
        return result;
    }
    WordArguments arguments(sourcePath, PostScriptSpoolFile(services.workFolder), *format);
    // Every way out from here quits the server with its three arguments, then lets
    // go of the application, the documents and the document, in this order.
    ServerReferences server(WordMember::Quit, ServerReferences::ReleaseOrder::ApplicationFirst);
    server.application = std::move(created).value();

    // Hiding the server is a courtesy: a server that refuses still prints.
    (void)server.application->Invoke(WordMember::Visible, DispatchKind::PropertyPut,
                                     {Variant::fromBool(false)});

    // The printer is not ready, or its choice could not be undone: the file ends here.
    const auto giveUp = [&](const QString& text) {
        result.failure = ShownFailure(prompter, text).message();
        server.quitAndRelease(arguments.quit());
        return result;
    };
    if (const Status ready = services.spooler.checkPrinter(PostScriptPrinterName); !ready.ok())
        return giveUp(QStringLiteral("%1 (%2 was not printed)").arg(ready.message(), sourcePath));
    const Result<SavedPrinter> saved = services.spooler.defaultPrinter();
    if (!saved.ok())
        return giveUp(QStringLiteral("The default printer could not be read, so %1 was not "
                                     "printed: %2")
                          .arg(sourcePath, saved.status().message()));

    const Status printed = PrintDocument(server, arguments, sourcePath, services, jobs);
    if (!printed.ok())
        result.failure = printed.message();

    // Word prints to "Pellucor" by name: the user's default stays and is confirmed.
    DefaultPrinterClaim printer = DefaultPrinterClaim::keep(services.spooler, services.prompter,
                                                            saved.value(), services.workFolder);
    result = FinishConversion(printed.ok(), result, target, sourcePath, printer, services);

    server.quitAndRelease(arguments.quit());
    return result;
}

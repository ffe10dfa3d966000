/*
 * Converts one presentation to PDF by driving the presentation server through automation.
 * ConvertPowerPoint starts the server, claims the default printer and hands over to
 * PrintPresentation, which takes the presentations list, prepares the spool file, opens the file,
 * reads back the active presentation and prints it into the spool file until its job record
 * appears. Each object taken is stored in the shared ServerReferences, so quitAndRelease lets go
 * of whatever exists on any way out. FinishConversion then gets the print outcome and the claim,
 * and the server is quit last.
 */
#include "ConvertPowerPoint.h"

#include "AutomationRegistry.h"
#include "PowerPointApplication.h"
#include "PrintContract.h"
#include "Prompter.h"
#include "ServerObjects.h"
#include "Spooler.h"

namespace {

// The fixed wait after PrintOut: six times 500 ms.
constexpr int PrintWaits = 6;
// Automation booleans are -1 for true; these flags are passed as 4-byte integers, not as booleans.
constexpr qint32 True = -1;

const QString ServerName = QStringLiteral("the presentation server");

// Opens sourcePath in the running server and prints it into the spool file, up to
// its job record. The server's own failures are shown as they happen.
Status PrintPresentation(ServerReferences& server, const QString& sourcePath,
                         ConverterServices& services, PrintJobWatch& jobs)
{
    Prompter& prompter = services.prompter;
    Result<std::shared_ptr<Dispatch>> presentations = ObjectFrom(
        server.application->Invoke(PowerPointMember::Presentations, DispatchKind::PropertyGet, {}),
        ServerName);
    if (!presentations.ok())
        return ShownFailure(prompter, QStringLiteral("The presentation server gave no list of "
                                                     "presentations, so %1 was not converted: %2")
                                          .arg(sourcePath, presentations.status().message()));
    // Stored at once so that a failure further on still releases the collection through
    // quitAndRelease.
    server.collection = std::move(presentations).value();

    // The spool file is prepared after the server has given its list and before anything is opened
    // or printed.
    if (Status ready = PrepareSpoolFile(services.workFolder, prompter, sourcePath); !ready.ok())
        return ready;

    // The value Open returns is not used; the presentation is read back through ActivePresentation
    // below.
    const Result<Variant> opened =
        server.collection->Invoke(PowerPointMember::Open, DispatchKind::Method,
                                  {Variant::fromString(sourcePath), Variant::fromI4(True),
                                   Variant::fromI4(True), Variant::fromI4(True)});
    if (!opened.ok())
        return ShownFailure(prompter,
                            QStringLiteral("The presentation server could not open %1: %2")
                                .arg(sourcePath, opened.status().message()));

    Result<std::shared_ptr<Dispatch>> presentation =
        ObjectFrom(server.application->Invoke(PowerPointMember::ActivePresentation,
                                              DispatchKind::PropertyGet, {}),
                   ServerName);
    if (!presentation.ok())
        return ShownFailure(prompter,
                            QStringLiteral("The presentation server gave no open presentation "
                                           "for %1: %2")
                                .arg(sourcePath, presentation.status().message()));
    // Kept in the shared references, like the collection, so the caller's quitAndRelease releases
    // it too.
    server.document = std::move(presentation).value();

    // Taken just before PrintOut, so AwaitPrintedJob can tell the job this print makes from older
    // jobs on the same printer.
    const std::optional<PrintJobState> baseline = jobs.newestJob(PostScriptPrinterName);
    const Result<Variant> printOut =
        server.document->Invoke(PowerPointMember::PrintOut, DispatchKind::Method,
                                {Variant::fromI4(-1), Variant::fromI4(-1),
                                 Variant::fromString(PostScriptSpoolFile(services.workFolder)),
                                 Variant::fromI4(1), Variant::fromI4(True)});
    if (!printOut.ok())
        return ShownFailure(prompter,
                            QStringLiteral("The presentation server could not print %1: %2")
                                .arg(sourcePath, printOut.status().message()));
    // Failures of the wait are returned as they are, not shown here.
    return AwaitPrintedJob(services, PrintWaits, baseline, jobs);
}

} // namespace

ConverterResult ConvertPowerPoint(const ConversionTarget& target, const QString& sourcePath,
                                  ConverterServices& services)
{
    CupsPrintJobWatch jobs;
    // The overload below takes any job watch; this one uses the CUPS watch.
    return ConvertPowerPoint(target, sourcePath, services, jobs);
}

ConverterResult ConvertPowerPoint(const ConversionTarget& target, const QString& sourcePath,
                                  ConverterServices& services, PrintJobWatch& jobs)
{
    ConverterResult result = StartResult(target, sourcePath);
    Prompter& prompter = services.prompter;

    InitializeAutomation(services);

    Result<std::shared_ptr<Dispatch>> created = CreateServer(
        services, PowerPointProgId, QStringLiteral("创建PowerPoint服务失败!"), ServerName);
    if (!created.ok()) {
        result.failure = created.status().message();
        return result;
    }
    // Every way out from here quits the server, then lets go of the application,
    // the presentations and the presentation, in this order.
    ServerReferences server(PowerPointMember::Quit,
                            ServerReferences::ReleaseOrder::ApplicationFirst);
    server.application = std::move(created).value();

    // Showing the server is how this one is asked to work; a refusal shows later.
    (void)server.application->Invoke(PowerPointMember::Visible, DispatchKind::PropertyPut,
                                     {Variant::fromI4(1)});

    Result<DefaultPrinterClaim> claim =
        DefaultPrinterClaim::claim(services.spooler, prompter, sourcePath, services.workFolder);
    if (!claim.ok()) {
        result.failure = claim.status().message();
        // The server is already running, so it is quit before the early return.
        server.quitAndRelease();
        return result;
    }

    const Status printed = PrintPresentation(server, sourcePath, services, jobs);
    if (!printed.ok())
        result.failure = printed.message();
    // Called whether or not the print worked, so the claim always reaches FinishConversion; the
    // failure text set above travels in result.
    result = FinishConversion(printed.ok(), result, target, sourcePath, claim.value(), services);

    // Quit only after FinishConversion, so the server and its presentation stay open while the PDF
    // is finished.
    server.quitAndRelease();
    return result;
}

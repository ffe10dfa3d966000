/*
 * Shared steps that every converter takes around its print. StartResult fixes the PDF's path
 * before any work, PrepareSpoolFile clears the previous PostScript, AwaitPrintedJob paces and then
 * waits for the job's record, and FinishConversion either cleans up and restores the printer or
 * takes the print and makes the PDF, inline or on the run's lane. Failures are shown through the
 * prompter as they happen and are also carried back in the returned Status or result.
 */
#include "ConverterSteps.h"

#include "AutomationRegistry.h"
#include "OutputNaming.h"
#include "PrintContract.h"
#include "Prompter.h"
#include "StageTimes.h"
#include "UserAccount.h"

#include <QDir>

using namespace std::chrono_literals;

ConverterResult StartResult(const ConversionTarget& target, const QString& sourcePath)
{
    ConverterResult result;
    // absolutePath anchors a relative destination folder at the current directory, so the result
    // always holds a full path.
    result.outputPath = OutputPath(QDir(target.destinationFolder).absolutePath(), sourcePath);
    return result;
}

void InitializeAutomation(ConverterServices& services)
{
    if (!services.automation.CoInitialize().ok())
        services.prompter.showMessage(QStringLiteral("Failed to call Coinitialize()"));
}

Status ShownFailure(Prompter& prompter, const QString& text)
{
    prompter.showFailure(text);
    return Status::failure(text);
}

Status PrepareSpoolFile(const QString& workFolder, Prompter& prompter, const QString& sourcePath)
{
    Status ready = PrepareWorkFolder(workFolder);
    if (ready.ok()) {
        // Clearing runs only once the folder is ready; a failed clear replaces ready with a
        // message naming sourcePath, so the single showFailure below covers both causes.
        if (const Status cleared = ClearSpoolFile(workFolder); !cleared.ok())
            ready = Status::failure(
                QStringLiteral("The previous print could not be removed, so %1 was not printed: %2")
                    .arg(sourcePath, cleared.message()));
    }
    if (!ready.ok())
        prompter.showFailure(ready.message());
    return ready;
}

Status AwaitPrintedJob(ConverterServices& services, int fixedWaits,
                       const std::optional<PrintJobState>& baseline, PrintJobWatch& jobs)
{
    // A fixedWaits of 0 skips pacing entirely; 3 gives 1.5 s of pacing before the job watch is
    // asked.
    for (int i = 0; i < fixedWaits; ++i)
        services.pacing.wait(500ms);
    return WaitForPrintedJob(services.workFolder, CurrentUserName(), baseline, jobs);
}

ConverterResult FinishConversion(bool printed, ConverterResult notPrinted,
                                 const ConversionTarget& target, const QString& sourcePath,
                                 DefaultPrinterClaim& printer, ConverterServices& services)
{
    // The result of the spool cleanup is ignored because notPrinted already carries the reason; a
    // failed restore is appended to that reason after "; ".
    if (!printed) {
        (void)ClearSpoolFile(services.workFolder);
        if (const Status restored = printer.restore(); !restored.ok())
            notPrinted.failure += QStringLiteral("; ") + restored.message();
        return notPrinted;
    }
    PdfStepServices step = services.pdfStep();
    const Result<QString> print = TakePrintForPdf(printer, step);
    if (!print.ok()) {
        // Here the reason is overwritten rather than appended: the take's message becomes the
        // file's failure.
        notPrinted.failure = print.status().message();
        return notPrinted;
    }
    if (services.pdfSteps == nullptr)
        return ConvertPrintToPdf(print.value(), sourcePath, target.destinationFolder,
                                 target.settings, step);

    // The rest goes on while the next file prints; it tells the user through the
    // lane's notes.
    ConverterResult result = notPrinted;
    // Everything is captured by value because the lambda runs after this function has returned.
    result.pdfStep = services.pdfSteps->start([step, print = print.value(), sourcePath,
                                               target](Prompter& notes) {
        // The same services, except that messages go to the lane's notes and not to the
        // converter's prompter.
        PdfStepServices told{step.processes,     step.spooler,   notes,          step.workFolder,
                             step.programFolder, step.encrypter, step.navigation};
        StageTimes::start();
        PdfStepResult made =
            ConvertPrintToPdf(print, sourcePath, target.destinationFolder, target.settings, told);
        StageTimes::report(sourcePath, "step");
        return made;
    });
    return result;
}

#include "ConvertImage.h"

#include "PicturePrinter.h"
#include "PrintContract.h"
#include "Prompter.h"

namespace {

// The fixed wait after the print job: four times 500 ms.
constexpr int PrintWaits = 4;

// The printer's own words for a job it could not make; shown as plain boxes.
QString printerRefusal(PicturePrinter::Outcome outcome)
{
    switch (outcome) {
    case PicturePrinter::Outcome::NoPrinter:
        return QStringLiteral("Buy a printer!");
    case PicturePrinter::Outcome::DocumentRefused:
        return QStringLiteral("Printer wouldn't initalize");
    case PicturePrinter::Outcome::PageRefused:
        return QStringLiteral("Could not start page");
    case PicturePrinter::Outcome::Printed:
    case PicturePrinter::Outcome::NotDecoded:
        break;
    }
    return {};
}

} // namespace

ConverterResult ConvertImage(const ConversionTarget& target, const QString& sourcePath,
                             ConverterServices& services, PicturePrinter& printer,
                             PrintJobWatch& jobs)
{
    ConverterResult result = StartResult(target, sourcePath);
    Prompter& prompter = services.prompter;

    Result<DefaultPrinterClaim> claim =
        DefaultPrinterClaim::claim(services.spooler, prompter, sourcePath, services.workFolder);
    if (!claim.ok()) {
        result.failure = claim.status().message();
        return result;
    }
    if (const Status ready = PrepareSpoolFile(services.workFolder, prompter, sourcePath);
        !ready.ok()) {
        result.failure = ready.message();
        (void)claim.value().restore(); // shown by the claim; the file has failed already
        return result;
    }

    const std::optional<PrintJobState> baseline = jobs.newestJob(PostScriptPrinterName);
    const PicturePrinter::Result printed = printer.printPicture(sourcePath, sourcePath);
    if (printed.outcome == PicturePrinter::Outcome::NotDecoded) {
        result.failure =
            QStringLiteral("%1 is not a picture that can be read%2; nothing was printed.")
                .arg(sourcePath, printed.detail.isEmpty()
                                     ? QString()
                                     : QStringLiteral(" (%1)").arg(printed.detail));
        prompter.showFailure(result.failure);
        (void)claim.value().restore(); // shown by the claim; the file has failed already
        return result;
    }
    if (printed.outcome != PicturePrinter::Outcome::Printed) {
        const QString refusal = printerRefusal(printed.outcome);
        prompter.showFailure(refusal, MessageIcon::None);
        result.failure = refusal;
        (void)claim.value().restore(); // shown by the claim; the file has failed already
        return result;
    }

    const Status finished = AwaitPrintedJob(services, PrintWaits, baseline, jobs);
    if (!finished.ok())
        result.failure = finished.message();
    return FinishConversion(finished.ok(), result, target, sourcePath, claim.value(), services);
}

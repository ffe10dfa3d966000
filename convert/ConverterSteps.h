#pragma once

#include "Converter.h"
#include "DefaultPrinter.h"
#include "PrintJob.h"

// The steps every converter takes around its print.

// A file's result before anything is done: its PDF's path in the destination
// folder, nothing written.
ConverterResult StartResult(const ConversionTarget& target, const QString& sourcePath);

// Initialises automation on the worker's thread. A failure is shown, and the file
// goes on: creating the server will say what is wrong.
void InitializeAutomation(ConverterServices& services);

// A failure of a server or printer that the user is told of at once: shown, and
// returned as the file's reason.
Status ShownFailure(Prompter& prompter, const QString& text);

// Makes the work folder ready and removes the previous document's PostScript, so
// that a print that fails leaves nothing for the PDF step. A failure is shown; its
// message names sourcePath.
Status PrepareSpoolFile(const QString& workFolder, Prompter& prompter, const QString& sourcePath);

// After a converter's print call: the converter's fixed waits (fixedWaits times
// 500 ms through the pacing), then the wait for the job's record.
Status AwaitPrintedJob(ConverterServices& services, int fixedWaits,
                       const std::optional<PrintJobState>& baseline, PrintJobWatch& jobs);

// The last step of every converter: when the job's document is in place, the PDF
// step (the print taken and the default printer restored, then the PDF made, on
// the run's lane when services has one); otherwise the default printer restored and
// notPrinted returned as it is.
ConverterResult FinishConversion(bool printed, ConverterResult notPrinted,
                                 const ConversionTarget& target, const QString& sourcePath,
                                 DefaultPrinterClaim& printer, ConverterServices& services);

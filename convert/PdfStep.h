#pragma once

#include "PdfOutline.h"

class DefaultPrinterClaim;

#include "ConversionSettings.h"
#include "Spooler.h"

#include <QString>

#include <future>

class PdfEncrypter;
class ProcessRunner;
class Prompter;

// What the PDF step needs from the world.
struct PdfStepServices
{
    ProcessRunner& processes;
    Spooler& spooler;
    Prompter& prompter;
    QString workFolder;                // holds the spool file and the pdfmarks file
    QString programFolder;             // where a shipped Ghostscript would be
    PdfEncrypter* encrypter = nullptr; // AES-256; null: libqpdf's
    // When valid, the navigation of the print (NavigationToText) comes from here
    // rather than from beside the print: the office tells it while Ghostscript runs,
    // and the step waits for it after Ghostscript.
    std::shared_future<QByteArray> navigation{};
};

struct PdfStepResult
{
    bool written = false; // this run wrote the PDF at outputPath
    QString outputPath;
    QString failure;  // why not, for people, when !written
    int pages = -1;   // the PDF's pages, once written
    PrintFacts facts; // what the office found out about the file while it printed it
};

// Turns the spool file into the PDF for sourcePath in destinationFolder: takes the
// print out of the spool file and restores the default printer of the claim
// (TakePrintForPdf), then makes the PDF of the print (ConvertPrintToPdf).
PdfStepResult ConvertPostScriptToPdf(const QString& sourcePath, const QString& destinationFolder,
                                     const ConversionSettings& settings,
                                     DefaultPrinterClaim& printer, PdfStepServices& services);

// The first half of the step, on the converter's thread once the print is complete:
// moves the print out of the spool file into a file of its own (TakePrintedDocument),
// which frees the spool file for the next print, and puts the user's default printer
// back. A default printer that is not back fails the file (shown as its failure);
// nothing is left of the print then. Returns the print's file.
Result<QString> TakePrintForPdf(DefaultPrinterClaim& printer, PdfStepServices& services);

// The second half: writes the pdfmarks file, runs Ghostscript on the print and the
// pdfmarks file, and removes both once Ghostscript is done with them, with the
// unencrypted PDF, so that no unencrypted copy of the document stays behind. The
// spool file is not touched: the next print may be writing it.
//
// An empty title in the settings becomes the source's file name and an empty author
// the user's name, so that the PDF never shows the printed job's internal title.
//
// Ghostscript writes to a temporary file in the destination folder that replaces
// the output only when Ghostscript succeeded; a failed run leaves no file behind and
// never touches an existing PDF of that name. A work folder that is not safe, or a
// pdfmarks file that cannot be written, is shown to the user and Ghostscript is not
// started. A failing Ghostscript itself is not shown here: the caller judges the
// file by the result.
//
// With AES-256, Ghostscript writes the PDF unencrypted into the work folder, where
// it is registered with the run; the encrypter removes it as soon as it has opened
// it and writes the encrypted PDF into the temporary file. A PDF/A file is never
// encrypted: such settings fail the file before anything runs.
PdfStepResult ConvertPrintToPdf(const QString& print, const QString& sourcePath,
                                const QString& destinationFolder,
                                const ConversionSettings& settings, PdfStepServices& services);

#include "PdfStep.h"

#include "DefaultPrinter.h"
#include "Ghostscript.h"
#include "OutputNaming.h"
#include "PdfDocuments.h"
#include "PdfEncrypter.h"
#include "Pdfmarks.h"
#include "PrintContract.h"
#include "PrintJob.h"
#include "PrivateFile.h"
#include "ProcessRunner.h"
#include "Prompter.h"
#include "QpdfEncrypter.h"
#include "RunRegistry.h"
#include "StageTimes.h"
#include "UserAccount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Below this much free room a failed Ghostscript run is put down to a full disk.
constexpr qint64 NearlyFullBytes = 1024 * 1024;

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// An empty file of our own in the destination folder for Ghostscript to write.
Result<QString> createTemporaryOutput(const QString& folder)
{
    Result<QString> created =
        PrivateFile::createTemporary(folder, QStringLiteral(".tabloria-"), QStringLiteral(".pdf"));
    if (!created.ok())
        return Status::failure(QStringLiteral("the folder %1 cannot be written: %2")
                                   .arg(folder, created.status().message()),
                               created.status().code());
    return created;
}

QString lastLines(const QByteArray& output, int count)
{
    QStringList lines = QString::fromLocal8Bit(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() > count)
        lines = lines.mid(lines.size() - count);
    return lines.join(QStringLiteral(" / ")).trimmed();
}

// Writes the security arguments to a file only the user can read, for Ghostscript's
// "@file": on the command line every local user could read them. The file is the
// run's from before it exists, so that an interruption never leaves it behind.
Result<QString> writeArgumentFile(const QString& workFolder, const QByteArray& text)
{
    const QString path = GhostscriptArgumentFile(workFolder);
    if (Status written = RunRegistry::writeFile(path, text); !written.ok())
        return written;
    return path;
}

// An empty file only the user can read, for Ghostscript to write the unencrypted PDF
// into; registered with the run before it holds anything.
Result<QString> createUnencryptedOutput(const QString& workFolder)
{
    const QString path = UnencryptedPdfFile(workFolder);
    if (const Status created = RunRegistry::writeFile(path, {}); !created.ok()) {
        return Status::failure(QStringLiteral("The file %1 could not be written (%2), so no PDF "
                                              "was made.")
                                   .arg(path, created.message()),
                               created.code());
    }
    return path;
}

void removeRegistered(const QString& path)
{
    (void)PrivateFile::remove(path);
    RunRegistry::removeFile(path);
}

// The bookmarks and links that the office wrote beside the print; none when it
// wrote none, or when they cannot be read.
PrintNavigation printNavigation(const QString& print)
{
    QFile file(OutlineFileOf(print));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const Result<PrintNavigation> navigation = NavigationFromText(file.read(16 << 20));
    return navigation.ok() ? navigation.value() : PrintNavigation();
}

// The navigation the office tells while Ghostscript runs; none when it tells none.
PrintNavigation navigationOf(const std::shared_future<QByteArray>& told)
{
    try {
        const QByteArray text = told.get();
        if (text.isEmpty())
            return {};
        const Result<PrintNavigation> navigation = NavigationFromText(text);
        return navigation.ok() ? navigation.value() : PrintNavigation();
    } catch (const std::future_error&) {
        return {}; // the converter ended without telling
    }
}

// Free bytes for this user in folder; -1 when it cannot be told.
qint64 freeSpace(const QString& folder)
{
    struct statvfs fs
    {
    };
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return -1;
    return static_cast<qint64>(fs.f_bavail) * static_cast<qint64>(fs.f_frsize);
}

bool endsLikeAPdf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    file.seek(std::max<qint64>(0, file.size() - 1024));
    return file.readAll().contains("%%EOF");
}

// The password that opens the PDF Ghostscript wrote, for reading it back.
QByteArray openingPassword(const ConversionSettings& settings)
{
    if (!settings.securityEnabled)
        return {};
    if (settings.ownerPasswordEnabled)
        return settings.ownerPassword.toUtf8();
    if (settings.userPasswordEnabled)
        return settings.userPassword.toUtf8();
    return {};
}

// A PDF with pages missing is never passed off as the document: the count of the
// print and of the PDF must agree.
// The PDF must hold every page the office printed.
Status checkPageCount(int printed, int made)
{
    if (made != printed)
        return Status::failure(QStringLiteral("the PDF has %1 pages where the print had %2, "
                                              "so it was not saved")
                                   .arg(made)
                                   .arg(printed));
    return {};
}

// What Ghostscript made: the temporary file that becomes the PDF once the default
// printer is back, or the failure.
struct GhostscriptRun
{
    QString temporary;
    PdfStepResult result;
};

GhostscriptRun runGhostscript(const QString& print, const QString& sourcePath,
                              const QString& destinationFolder, const ConversionSettings& settings,
                              PdfStepServices& services)
{
    GhostscriptRun run;
    PdfStepResult& result = run.result;
    // An absolute path: Ghostscript would read an output name that starts with '|'
    // as a command to pipe into.
    const QString folder = QDir(destinationFolder).absolutePath();
    result.outputPath = OutputPath(folder, sourcePath);

    const Status folderStatus = PrepareWorkFolder(services.workFolder);
    if (!folderStatus.ok()) {
        result.failure = folderStatus.message();
        services.prompter.showFailure(result.failure);
        return run;
    }

    if (settings.pdfa() && settings.encrypted()) {
        result.failure = QStringLiteral("A PDF/A file cannot be encrypted: choose another PDF "
                                        "Version or turn PDF security off.");
        services.prompter.showFailure(result.failure);
        return run;
    }

    const QString pdfmarks = PdfmarksFile(services.workFolder);
    // The run's own file: an interrupted run leaves none behind, and writes none.
    const Status written = RunRegistry::writeFile(
        pdfmarks, PdfmarksBytes(WithDocumentDefaults(settings, sourcePath, CurrentUserFullName())));
    if (!written.ok()) {
        result.failure =
            QStringLiteral("The file %1 could not be written (%2), so no PDF was made. "
                           "Check that the folder is yours and not full, then try again.")
                .arg(pdfmarks, written.message());
        services.prompter.showFailure(result.failure);
        return run;
    }

    const Result<QString> temporary = createTemporaryOutput(folder);
    if (!temporary.ok()) {
        result.failure = temporary.status().message();
        return run;
    }
    RunRegistry::addFile(temporary.value());

    GhostscriptCommandOptions options;
    options.facts = LocateGhostscript(services.programFolder, services.processes);
    if (settings.pdfa() && !QFileInfo(options.facts.srgbProfile).isFile()) {
        removeRegistered(temporary.value());
        result.failure = QStringLiteral("the colour profile %1 that a PDF/A file needs is "
                                        "missing: install the libgs-common package")
                             .arg(options.facts.srgbProfile);
        return run;
    }
    const std::optional<PdfProtection> aes = AesProtection(settings);
    QString gsOutput = temporary.value(); // what Ghostscript writes
    if (aes) {
        const Result<QString> plain = createUnencryptedOutput(services.workFolder);
        if (!plain.ok()) {
            removeRegistered(temporary.value());
            result.failure = plain.status().message();
            services.prompter.showFailure(result.failure);
            return run;
        }
        gsOutput = plain.value();
    }
    const GhostscriptCommand command =
        BuildGhostscriptCommand(settings, gsOutput, print, pdfmarks, options);
    ProcessRequest request;
    QString argumentFile;
    if (command.hasSecurityArguments()) {
        const Result<QString> file =
            writeArgumentFile(services.workFolder, command.securityArgumentFile());
        if (!file.ok()) {
            result.failure =
                QStringLiteral("The file %1 could not be written (%2), so no PDF was made.")
                    .arg(GhostscriptArgumentFile(services.workFolder), file.status().message());
            services.prompter.showFailure(result.failure);
            removeRegistered(temporary.value());
            removeRegistered(UnencryptedPdfFile(services.workFolder));
            return run;
        }
        argumentFile = file.value();
    }
    request.arguments = command.arguments(argumentFile);
    // The office's print is a PDF (a picture's is PostScript): what is checked and
    // restored below is read from it.
    const bool printedPdf = PdfDocuments::isPdf(print);
    StageTimes::mark("pdfmarks");
    // What the checks below take from the print is read meanwhile, on the core that
    // Ghostscript leaves free, at the priority of this step.
    const int priority = ::getpriority(PRIO_PROCESS, 0);
    std::future<Result<PdfDocuments::PrintReading>> reading;
    if (printedPdf)
        reading = std::async(std::launch::async, [print, priority] {
            (void)::setpriority(PRIO_PROCESS, 0, priority);
            return PdfDocuments::PrintReading::read(print);
        });
    const ProcessOutcome outcome = services.processes.RunAndWait(request);
    StageTimes::mark("ghostscript");
    if (!argumentFile.isEmpty())
        removeRegistered(argumentFile);

    // Ghostscript may report success although the disk filled up under it and the
    // file stops short: only a PDF that ends with its end-of-file marker counts.
    const bool complete = outcome.succeeded() && endsLikeAPdf(gsOutput);
    if (!complete) {
        // Measured before the half-written file goes, which frees its room again.
        const qint64 room = freeSpace(aes ? services.workFolder : folder);
        const bool empty = outcome.succeeded() && QFileInfo(gsOutput).size() == 0;
        removeRegistered(temporary.value());
        if (aes)
            removeRegistered(gsOutput);
        if (!outcome.started())
            result.failure =
                QStringLiteral(
                    "Ghostscript could not be started (%1). Install the ghostscript package.")
                    .arg(outcome.describeFailure());
        else if (room >= 0 && room < NearlyFullBytes)
            result.failure =
                QStringLiteral("The %1 folder %2 has no room left on its disk: free some "
                               "space there or choose another folder, then try again.")
                    .arg(aes ? QStringLiteral("work") : QStringLiteral("destination"),
                         aes ? services.workFolder : folder);
        else if (empty)
            result.failure =
                QStringLiteral("Ghostscript wrote no pages: the printed document was empty");
        else if (outcome.succeeded())
            result.failure = QStringLiteral("Ghostscript wrote an incomplete PDF");
        else
            result.failure = QStringLiteral("Ghostscript %1: %2")
                                 .arg(outcome.describeFailure(), lastLines(outcome.output, 3));
        return run;
    }
    if (aes) {
        QpdfEncrypter qpdf;
        PdfEncrypter& encrypter = services.encrypter != nullptr ? *services.encrypter : qpdf;
        const Status encrypted = encrypter.encrypt(gsOutput, temporary.value(), *aes);
        StageTimes::mark("encryption");
        // The encrypter removes it once it is open; this is for one that failed before.
        removeRegistered(gsOutput);
        if (!encrypted.ok() || !endsLikeAPdf(temporary.value())) {
            removeRegistered(temporary.value());
            result.failure = encrypted.ok() ? QStringLiteral("the encrypted PDF is incomplete")
                                            : encrypted.message();
            return run;
        }
    }
    // The office's print comes back into Ghostscript's PDF: the text of its fonts,
    // the text a clip hides, its bookmarks and links; the reader's first view is set. The
    // PDF must hold every page the office printed.
    const PrintNavigation navigation =
        services.navigation.valid() ? navigationOf(services.navigation) : printNavigation(print);
    result.facts = navigation.facts;
    if (printedPdf) {
        const Result<PdfDocuments::PrintReading> read = reading.get();
        const Result<PdfDocuments::FinishedPrint> finished =
            read.ok()
                ? PdfDocuments::finishPrint(read.value(), temporary.value(), navigation,
                                            settings.showBookmarks(), openingPassword(settings))
                : Result<PdfDocuments::FinishedPrint>(read.status());
        const Status counted =
            finished.ok()
                ? checkPageCount(finished.value().printedPages, finished.value().pages)
                : Status::failure(QStringLiteral("the PDF could not be checked against the print "
                                                 "(%1)")
                                      .arg(finished.status().message()));
        if (!counted.ok()) {
            removeRegistered(temporary.value());
            result.failure = counted.message();
            return run;
        }
        result.pages = finished.value().pages;
    } else {
        if (!navigation.empty() || settings.showBookmarks())
            // Ghostscript's PDF is whole without them: when they cannot be added it
            // stays as it is.
            (void)PdfDocuments::addNavigation(temporary.value(), navigation,
                                              settings.showBookmarks(), openingPassword(settings));
        const Result<int> pages =
            PdfDocuments::pageCount(temporary.value(), openingPassword(settings));
        result.pages = pages.ok() ? pages.value() : -1;
    }
    StageTimes::mark("checks");
    run.temporary = temporary.value();
    return run;
}

} // namespace

Result<QString> TakePrintForPdf(DefaultPrinterClaim& printer, PdfStepServices& services)
{
    Result<QString> print = TakePrintedDocument(services.workFolder);
    if (!print.ok()) {
        (void)ClearSpoolFile(services.workFolder);
        (void)printer.restore(); // a failure is shown; the file has failed already
        return print;
    }
    // The default printer is not needed any more: back it goes before Ghostscript, so
    // that the next file's claim finds the user's own default.
    if (const Status restored = printer.restore(RestoreFailureShown::AsFilesFailure);
        !restored.ok()) {
        removeRegistered(print.value());
        return restored;
    }
    return print;
}

PdfStepResult ConvertPrintToPdf(const QString& print, const QString& sourcePath,
                                const QString& destinationFolder,
                                const ConversionSettings& settings, PdfStepServices& services)
{
    GhostscriptRun run = runGhostscript(print, sourcePath, destinationFolder, settings, services);
    PdfStepResult& result = run.result;
    // The print holds the whole document in clear text, also when the PDF is
    // encrypted: nothing of it may outlive the step. The spool file is not the
    // step's: the next print may be writing it.
    removeRegistered(print);
    removeRegistered(OutlineFileOf(print));
    (void)RemoveWorkFile(PdfmarksFile(services.workFolder));
    RunRegistry::removeFile(PdfmarksFile(services.workFolder));
    (void)RemoveWorkFile(UnencryptedPdfFile(services.workFolder));
    if (run.temporary.isEmpty())
        return result;

    const QByteArray tempName = QFile::encodeName(run.temporary);
    if (::rename(tempName.constData(), QFile::encodeName(result.outputPath).constData()) != 0) {
        result.failure = QStringLiteral("the PDF could not be saved as %1: %2")
                             .arg(result.outputPath, errnoText());
        removeRegistered(run.temporary);
        return result;
    }
    RunRegistry::removeFile(run.temporary);
    result.written = true;
    return result;
}

PdfStepResult ConvertPostScriptToPdf(const QString& sourcePath, const QString& destinationFolder,
                                     const ConversionSettings& settings,
                                     DefaultPrinterClaim& printer, PdfStepServices& services)
{
    const Result<QString> print = TakePrintForPdf(printer, services);
    if (!print.ok()) {
        PdfStepResult result;
        result.outputPath = OutputPath(QDir(destinationFolder).absolutePath(), sourcePath);
        result.failure = print.status().message();
        return result;
    }
    return ConvertPrintToPdf(print.value(), sourcePath, destinationFolder, settings, services);
}

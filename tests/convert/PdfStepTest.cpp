/*
 * Tests for ConvertPostScriptToPdf, which turns the PostScript a printer left in a private work
 * folder into a PDF in the destination folder. Each test runs it through a fixture of fakes. The
 * fake process runner stands in for Ghostscript and records each request it gets. The fake spooler
 * records default-printer restores, and the fake prompter records shown messages. convert() first
 * puts a print into the spool file and then claims the saved printer "Office" for the step. The
 * AES subclass adds a fake encrypter and password settings. The checks cover where the PDF lands,
 * what Ghostscript sees, and that each failure leaves no work file, keeps an existing PDF and
 * restores the printer.
 */
#include "PdfStep.h"

#include "DefaultPrinter.h"
#include "Fakes.h"
#include "PdfEncrypter.h"
#include "Pdfmarks.h"
#include "PrintContract.h"
#include "PrintJob.h"
#include "RunRegistry.h"
#include "TestFiles.h"
#include "UserAccount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Returns the value of the first "-sOutputFile=" argument with its 13-character prefix cut off and
// each doubled "%%" turned back into "%". For example, "-sOutputFile=/w/a%%b.pdf" gives
// "/w/a%b.pdf". It returns an empty string when no such argument exists.
QString outputFileOf(const ProcessRequest& request)
{
    for (const QString& a : request.arguments)
        if (a.startsWith(QStringLiteral("-sOutputFile=")))
            return a.mid(13).replace(QStringLiteral("%%"), QStringLiteral("%"));
    return {};
}

// A request carrying -dNODISPLAY counts as the step's probe of Ghostscript rather than a
// conversion. The fakes answer it without writing files, and ghostscriptRuns leaves it out.
bool isProbe(const ProcessRequest& request)
{
    return request.arguments.contains(QStringLiteral("-dNODISPLAY"));
}

class PdfStepTest : public testing::Test
{
protected:
    // Only dest is created here. The work folder is left to printed() or to the test, so a test
    // can give it odd permissions or make it a link. The spooler's current printer differs from
    // the saved "Office", so a restore shows up in setCalls.
    PdfStepTest()
    {
        work = scratch.file(QStringLiteral("work"));
        dest = scratch.file(QStringLiteral("dest"));
        QDir().mkpath(dest);
        spooler.current = QStringLiteral("Pellucor");
    }

    // Ghostscript that writes `pdf` into its output file and exits with `code`.
    void ghostscriptWrites(const QByteArray& pdf, int code = 0)
    {
        // The pdfmarks file and the print (the second-to-last argument) are read while Ghostscript
        // runs, because the step removes the work files before the test can look at them. A
        // non-empty pdf gets an end-of-file marker so the step accepts the output as complete.
        runner.on(QStringLiteral("gs"), [this, pdf, code](const ProcessRequest& r) {
            if (isProbe(r))
                return exitedWith(0, "no");
            seenPdfmarks = readFile(work + QStringLiteral("/pdfmarks"));
            seenPrint = readFile(r.arguments.value(r.arguments.size() - 2));
            writeFile(outputFileOf(r), pdf.isEmpty() ? pdf : pdf + "\n%%EOF\n");
            return exitedWith(code, "Error: /undefined in foo\nOperand stack:\n");
        });
    }

    // Conversion requests in the order the runner received them, with the probes dropped.
    QList<ProcessRequest> ghostscriptRuns() const
    {
        QList<ProcessRequest> runs;
        for (const ProcessRequest& r : runner.requests)
            if (!isProbe(r))
                runs.append(r);
        return runs;
    }

    // What the printer left in the spool file, unless a test put something there.
    void printed(const QByteArray& document = "%!PS document")
    {
        // Returns early when the spool file already exists, so a test that wrote its own print
        // keeps it.
        if (QFile::exists(PostScriptSpoolFile(work)))
            return;
        // The folder is made owner-only so that the step's check of the work folder passes. A work
        // folder the test set up itself is never touched here.
        if (!QFileInfo::exists(work)) {
            QDir().mkpath(work);
            QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        writeFile(PostScriptSpoolFile(work), document);
    }

    PdfStepResult convert(const QString& source = QStringLiteral("/data/Sales 2009.xlsx"))
    {
        printed();
        // The program folder does not exist, so no shipped Ghostscript is found and the runner's
        // "gs" handler gets the call. The encrypter stays null unless a subclass sets it.
        PdfStepServices services{runner,   spooler, prompter, work, QStringLiteral("/nonexistent"),
                                 encrypter};
        // Keeps "Office" as the printer to restore. Each restore the step makes appears in
        // spooler.setCalls.
        DefaultPrinterClaim printer = DefaultPrinterClaim::keep(
            spooler, prompter, SavedPrinter(QStringLiteral("Office")), work);
        return ConvertPostScriptToPdf(source, dest, settings, printer, services);
    }

    QStringList destinationFiles() const
    {
        // Hidden files are listed too, so a temporary file with a leading dot left in the
        // destination would fail the checks.
        return QDir(dest).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    ScratchFolder scratch;
    QString work;
    QString dest;
    ConversionSettings settings;
    FakeProcessRunner runner;
    FakeSpooler spooler;
    FakePrompter prompter;
    QByteArray seenPdfmarks; // what Ghostscript found in the pdfmarks file
    QByteArray seenPrint;    // and in the print it read
    // Null means no encryption step. AesPdfStepTest points it at its FakeEncrypter.
    PdfEncrypter* encrypter = nullptr;
};

// An encrypter that keeps to the contract: it takes the clear file off the disk and
// the registry, then writes "encrypted:" and what it read, or fails.
class FakeEncrypter final : public PdfEncrypter
{
public:
    // The clear file is read and then taken off the disk and out of RunRegistry before the outcome
    // is decided, so no clear copy is left even when a failure is set. A non-empty failure returns
    // Status::failure without writing the output.
    Status encrypt(const QString& plain, const QString& output,
                   const PdfProtection& protection) override
    {
        // Recorded for the tests: the path, the bytes read and each protection passed in.
        plainSeen = plain;
        read = readFile(plain);
        QFile::remove(plain);
        RunRegistry::removeFile(plain);
        protections.append(protection);
        if (!failure.isEmpty())
            return Status::failure(failure);
        writeFile(output, "encrypted:" + read);
        return {};
    }

    QString plainSeen;
    QByteArray read;
    QList<PdfProtection> protections;
    QString failure;
};

// Turns on security with owner and user passwords, AES and printingBox, and hands the step the
// fake encrypter.
class AesPdfStepTest : public PdfStepTest
{
protected:
    AesPdfStepTest()
    {
        encrypter = &fake;
        settings.securityEnabled = 1;
        settings.ownerPasswordEnabled = 1;
        settings.ownerPassword = QStringLiteral("owner");
        settings.userPasswordEnabled = 1;
        settings.userPassword = QStringLiteral("user");
        settings.encryptionLevel = ConversionSettings::AesEncryption;
        settings.printingBox = 1;
    }
    // Files registered with the run in one test must not carry into the next.
    ~AesPdfStepTest() override { RunRegistry::resetForTesting(); }

    QStringList workFiles() const
    {
        return QDir(work).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    FakeEncrypter fake;
};

TEST_F(PdfStepTest, SuccessMovesThePdfIntoPlaceAndRestoresThePrinter)
{
    settings.title = QStringLiteral("Quarter");
    settings.author = QStringLiteral("Anne");
    ghostscriptWrites("%PDF-1.3 new");
    // The source name "Sales 2009.xlsx" should give "Sales 2009.pdf" in dest.
    const PdfStepResult result = convert();

    EXPECT_TRUE(result.written) << result.failure.toStdString();
    EXPECT_EQ(result.outputPath, dest + QStringLiteral("/Sales 2009.pdf"));
    EXPECT_EQ(readFile(result.outputPath), "%PDF-1.3 new\n%%EOF\n");
    EXPECT_EQ(destinationFiles(), QStringList{QStringLiteral("Sales 2009.pdf")});
    EXPECT_EQ(seenPdfmarks, PdfmarksBytes(settings)) << "the typed title and author";
    // The work folder must stay unreadable to group and others and unwritable to others after the
    // step.
    EXPECT_EQ(QFile::permissions(work) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
              0);

    // Ghostscript reads the print under a name of its own, which leaves the spool
    // file to the next print.
    ASSERT_EQ(ghostscriptRuns().size(), 1);
    // The print file comes second to last and the pdfmarks file last in Ghostscript's arguments.
    const QStringList args = ghostscriptRuns().first().arguments;
    EXPECT_TRUE(args.value(args.size() - 2).startsWith(work + QStringLiteral("/printed-")))
        << args.value(args.size() - 2).toStdString();
    EXPECT_EQ(args.last(), work + QStringLiteral("/pdfmarks"));
    EXPECT_EQ(seenPrint, "%!PS document");
    // Exactly one restore, to the saved printer, and no message shown on success.
    EXPECT_EQ(spooler.setCalls, QList<SavedPrinter>{QStringLiteral("Office")});
    EXPECT_TRUE(prompter.shown.isEmpty());
}

// The spool file holds the document unencrypted: after the step, successful or
// not, no work file is left.
TEST_F(PdfStepTest, WorkFilesAreRemovedWhateverGhostscriptDid)
{
    // Runs once with exit code 0 and once with exit code 1. Each round sets up a work folder
    // holding a stale print and its job record, and after the step the folder must be empty.
    for (int code : {0, 1}) {
        SCOPED_TRACE(code);
        QDir().mkpath(work);
        QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeFile(work + QStringLiteral("/tmp.ps"), "%!PS secret");
        writeFile(work + QStringLiteral("/tmp.ps.job"), "job-id=7\nuser=u\ntitle=t\n");
        ghostscriptWrites("%PDF", code);
        convert();
        EXPECT_FALSE(seenPdfmarks.isEmpty());
        EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }
}

// When no title or author is typed, the pdfmarks carry the source's file name, extension and all,
// and the user's full name. The folder part of the source path is dropped.
TEST_F(PdfStepTest, EmptyTitleAndAuthorBecomeTheFileNameAndTheUser)
{
    ghostscriptWrites("%PDF");
    for (const char* name : {"budget.xls", "報告.xlsx", "photo.png", "no dot", "a (b).ods"}) {
        SCOPED_TRACE(name);
        convert(QStringLiteral("/data/sub dir/") + QString::fromUtf8(name));
        ConversionSettings expected = settings;
        expected.title = QString::fromUtf8(name);
        expected.author = CurrentUserFullName();
        EXPECT_EQ(seenPdfmarks, PdfmarksBytes(expected));
    }
    // Typed values take the place of both fallbacks.
    settings.title = QStringLiteral("Typed");
    settings.author = QStringLiteral("Typist");
    convert();
    EXPECT_TRUE(seenPdfmarks.startsWith("[ /Title (Typed) \n /Author (Typist)\n/DOCINFO pdfmark"))
        << seenPdfmarks.toStdString();
}

// With exit code 1, the half-written output must not replace the PDF already in dest, and no
// temporary file may stay beside it.
TEST_F(PdfStepTest, FailedGhostscriptLeavesAnExistingPdfAndNoTemporaryFile)
{
    writeFile(dest + QStringLiteral("/Sales 2009.pdf"), "old pdf");
    ghostscriptWrites("half a pdf", 1);
    const PdfStepResult result = convert();

    EXPECT_FALSE(result.written);
    EXPECT_TRUE(result.failure.contains(QStringLiteral("exit code 1")))
        << result.failure.toStdString();
    EXPECT_EQ(readFile(dest + QStringLiteral("/Sales 2009.pdf")), "old pdf");
    EXPECT_EQ(destinationFiles(), QStringList{QStringLiteral("Sales 2009.pdf")});
    // The printer is restored on failure as well.
    EXPECT_EQ(spooler.setCalls, QList<SavedPrinter>{QStringLiteral("Office")});
}

// Ghostscript may exit 0 although the disk filled up under it: a PDF without its
// end is no PDF, and the existing one stays.
TEST_F(PdfStepTest, TruncatedOutputIsAFailure)
{
    writeFile(dest + QStringLiteral("/Sales 2009.pdf"), "old pdf");
    // Exits 0 but writes output without an end-of-file marker, so only the content shows the
    // truncation.
    runner.on(QStringLiteral("gs"), [](const ProcessRequest& r) {
        if (isProbe(r))
            return exitedWith(0, "no");
        writeFile(outputFileOf(r), "%PDF-1.4\n1 0 obj <<");
        return exitedWith(0);
    });
    const PdfStepResult result = convert();
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.failure, QStringLiteral("Ghostscript wrote an incomplete PDF"));
    EXPECT_EQ(destinationFiles(), QStringList{QStringLiteral("Sales 2009.pdf")});
    EXPECT_EQ(readFile(dest + QStringLiteral("/Sales 2009.pdf")), "old pdf");
}

TEST_F(PdfStepTest, MissingGhostscriptIsAFailureWithAHint)
{
    // No "gs" handler is registered here. The failure must point to the ghostscript package, and
    // the printer is still restored once.
    const PdfStepResult result = convert();
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(result.failure.contains(QStringLiteral("ghostscript package")))
        << result.failure.toStdString();
    EXPECT_TRUE(destinationFiles().isEmpty());
    EXPECT_EQ(spooler.setCalls.size(), 1);
}

TEST_F(PdfStepTest, UnsafeWorkFolderStopsBeforeGhostscript)
{
    ghostscriptWrites("%PDF");
    QDir().mkpath(work);
    // A work folder readable by others must stop the step before any conversion, with a message
    // about other users.
    QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadOther | QFile::ExeOther);
    const PdfStepResult result = convert();

    EXPECT_FALSE(result.written);
    EXPECT_TRUE(ghostscriptRuns().isEmpty());
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_TRUE(prompter.shown.first().text.contains(QStringLiteral("other users")))
        << prompter.shown.first().text.toStdString();
    EXPECT_EQ(spooler.setCalls, QList<SavedPrinter>{QStringLiteral("Office")});
    EXPECT_TRUE(destinationFiles().isEmpty());
}

TEST_F(PdfStepTest, WorkFolderThatIsALinkIsRefused)
{
    ghostscriptWrites("%PDF");
    QDir().mkpath(scratch.file(QStringLiteral("elsewhere")));
    // The work folder is a symbolic link to another folder and must be refused.
    QFile::link(scratch.file(QStringLiteral("elsewhere")), work);
    convert();
    EXPECT_TRUE(ghostscriptRuns().isEmpty());
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_TRUE(prompter.shown.first().text.contains(QStringLiteral("symbolic link")));
}

TEST_F(PdfStepTest, PdfmarksThatCannotBeWrittenStopsBeforeGhostscript)
{
    ghostscriptWrites("%PDF");
    // A folder where the pdfmarks file should go makes writing it fail.
    QDir().mkpath(work + QStringLiteral("/pdfmarks")); // a folder where the file should be
    QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const PdfStepResult result = convert();

    EXPECT_FALSE(result.written);
    EXPECT_TRUE(ghostscriptRuns().isEmpty());
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_TRUE(
        prompter.shown.first().text.contains(QStringLiteral("pdfmarks could not be written")));
    EXPECT_EQ(spooler.setCalls.size(), 1);
}

// A default printer that is not confirmed back fails the file: shown, the record
// kept for the next start, and an existing PDF of that name untouched.
TEST_F(PdfStepTest, UnconfirmedRestoreOfThePrinterFailsTheFile)
{
    writeFile(dest + QStringLiteral("/Sales 2009.pdf"), "old pdf");
    ghostscriptWrites("%PDF new");
    // The spooler does not confirm the restore. The message shown names the printer and becomes
    // the result's failure, and the new PDF does not replace the old one.
    spooler.failSet = true;
    const PdfStepResult result = convert();
    EXPECT_FALSE(result.written);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_TRUE(prompter.shown.first().text.contains(QStringLiteral("\"Office\"")))
        << prompter.shown.first().text.toStdString();
    EXPECT_EQ(result.failure, prompter.shown.first().text);
    EXPECT_EQ(readFile(dest + QStringLiteral("/Sales 2009.pdf")), "old pdf");
    EXPECT_EQ(destinationFiles(), QStringList{QStringLiteral("Sales 2009.pdf")});
}

TEST_F(PdfStepTest, RelativeDestinationBecomesAbsolute)
{
    ghostscriptWrites("%PDF");
    // The current folder is changed so that dest is relative. It is put back straight after
    // convert, before any check, so later tests run in the original folder.
    const QString old = QDir::currentPath();
    QDir::setCurrent(scratch.path());
    dest = QStringLiteral("|dest");
    QDir().mkpath(dest);
    const PdfStepResult result = convert();
    QDir::setCurrent(old);
    EXPECT_TRUE(result.written) << result.failure.toStdString();
    EXPECT_EQ(result.outputPath, scratch.file(QStringLiteral("|dest/Sales 2009.pdf")));
    // Ghostscript gets an absolute output path.
    EXPECT_TRUE(outputFileOf(ghostscriptRuns().first()).startsWith(QLatin1Char('/')));
}

} // namespace

namespace {

TEST_F(PdfStepTest, ShippedGhostscriptIsPreferredAndAskedForSetPdfWrite)
{
    // A Ghostscript placed under the program folder's gs/bin is made executable. The runner's
    // handler for that path answers the probe with a yes reply.
    const QString program = scratch.file(QStringLiteral("prog/gs/bin/gs"));
    QDir().mkpath(scratch.file(QStringLiteral("prog/gs/bin")));
    writeFile(program, "#!/bin/sh\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    runner.on(QStringLiteral("/gs/bin/gs"), [](const ProcessRequest& r) {
        if (isProbe(r))
            return exitedWith(0, "yes 864");
        writeFile(outputFileOf(r), "%PDF\n%%EOF\n");
        return exitedWith(0);
    });
    printed();
    // Services without an encrypter, and a printer claim with an empty saved printer.
    PdfStepServices services{runner, spooler, prompter, work, scratch.file(QStringLiteral("prog"))};
    DefaultPrinterClaim printer =
        DefaultPrinterClaim::keep(spooler, prompter, SavedPrinter(), work);
    EXPECT_TRUE(
        ConvertPostScriptToPdf(QStringLiteral("/d/x.xls"), dest, settings, printer, services)
            .written);

    const QStringList args = ghostscriptRuns().value(0).arguments;
    EXPECT_EQ(args.value(0), program);
    // The arguments must hold -c, then .setpdfwrite, then the distiller parameters, which end in
    // setdistillerparams.
    const qsizetype c = args.indexOf(QStringLiteral("-c"));
    ASSERT_GE(c, 0);
    EXPECT_EQ(args.value(c + 1), QStringLiteral(".setpdfwrite"));
    EXPECT_TRUE(args.value(c + 2).endsWith(QStringLiteral("setdistillerparams")));
}

} // namespace

namespace {

// Ghostscript writes the clear PDF into the private work folder, never into the
// destination; no password reaches it, and the encrypted PDF replaces the output.
TEST_F(AesPdfStepTest, GhostscriptWritesTheClearPdfPrivatelyAndTheEncrypterReplacesIt)
{
    ghostscriptWrites("%PDF-1.3 clear");
    const PdfStepResult result = convert();

    ASSERT_TRUE(result.written) << result.failure.toStdString();
    const QStringList args = ghostscriptRuns().value(0).arguments;
    // The clear PDF goes to the work folder's unencrypted file, never to dest.
    EXPECT_EQ(outputFileOf(ghostscriptRuns().value(0)), UnencryptedPdfFile(work));
    // No Ghostscript argument may carry a password or an encryption setting.
    for (const QString& a : args)
        EXPECT_FALSE(a.contains(QStringLiteral("Password")) || a.contains(QStringLiteral("@")) ||
                     a.contains(QStringLiteral("Encryption")))
            << a.toStdString();
    EXPECT_EQ(fake.plainSeen, UnencryptedPdfFile(work));
    EXPECT_EQ(fake.read, "%PDF-1.3 clear\n%%EOF\n");
    // The settings from the constructor become the protection handed to the encrypter.
    PdfProtection expected{
        QStringLiteral("user"), QStringLiteral("owner"), true, true, true, false};
    EXPECT_EQ(fake.protections, QList<PdfProtection>{expected});
    EXPECT_EQ(readFile(result.outputPath), "encrypted:%PDF-1.3 clear\n%%EOF\n");
    EXPECT_EQ(destinationFiles(), QStringList{QStringLiteral("Sales 2009.pdf")});
    // The encrypter removed the clear copy, and the step left no other file in work.
    EXPECT_EQ(workFiles(), QStringList());
}

// No clear copy survives a failure of Ghostscript or of the encryption, and an
// existing PDF of that name stays as it was.
TEST_F(AesPdfStepTest, NoClearCopyIsLeftAfterAFailure)
{
    struct Case
    {
        const char* name;
        int ghostscriptExit;
        const char* encrypterFailure;
        const char* says;
    };
    // One case where Ghostscript fails, and one where Ghostscript succeeds but the encrypter fails
    // with the given message.
    const Case cases[] = {
        {"Ghostscript fails", 1, "", "exit code 1"},
        {"encryption fails", 0, "the PDF could not be encrypted: disk", "could not be encrypted"},
    };
    // Captured by reference, so each case changes the exit code the same handler returns.
    int exitCode = 0;
    runner.on(QStringLiteral("gs"), [&exitCode](const ProcessRequest& r) {
        if (isProbe(r))
            return exitedWith(0, "no");
        writeFile(outputFileOf(r), "%PDF-1.3 clear\n%%EOF\n");
        return exitedWith(exitCode, "Error: /undefined in foo\n");
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old PDF is rewritten each round so that each case starts with it in place.
        writeFile(dest + QStringLiteral("/Sales 2009.pdf"), "old pdf");
        fake.failure = QString::fromUtf8(c.encrypterFailure);
        exitCode = c.ghostscriptExit;
        const PdfStepResult result = convert();
        EXPECT_FALSE(result.written);
        EXPECT_TRUE(result.failure.contains(QString::fromUtf8(c.says)))
            << result.failure.toStdString();
        EXPECT_EQ(readFile(dest + QStringLiteral("/Sales 2009.pdf")), "old pdf");
        EXPECT_EQ(destinationFiles(), QStringList{QStringLiteral("Sales 2009.pdf")});
        EXPECT_EQ(workFiles(), QStringList());
    }
}

// The clear PDF is registered with the run while it exists: an interruption while
// Ghostscript writes it takes it away with everything else of the run.
TEST_F(AesPdfStepTest, AnInterruptionRemovesTheClearPdf)
{
    // The handler abandons the run right after writing the clear PDF. The file must exist at that
    // moment and be gone right after, which shows it was registered with the run.
    bool existedWhenAbandoned = false;
    runner.on(QStringLiteral("gs"), [&](const ProcessRequest& r) {
        if (isProbe(r))
            return exitedWith(0, "no");
        writeFile(outputFileOf(r), "%PDF-1.3 clear\n%%EOF\n");
        existedWhenAbandoned = QFile::exists(UnencryptedPdfFile(work));
        RunRegistry::abandon();
        EXPECT_FALSE(QFile::exists(UnencryptedPdfFile(work)));
        return exitedWith(0);
    });
    const PdfStepResult result = convert();
    EXPECT_TRUE(existedWhenAbandoned);
    EXPECT_FALSE(result.written);
    EXPECT_EQ(workFiles(), QStringList());
    EXPECT_TRUE(destinationFiles().isEmpty());
}

// PDF/A forbids encryption: such settings never reach Ghostscript.
TEST_F(AesPdfStepTest, PdfaWithAPasswordFailsBeforeGhostscript)
{
    ghostscriptWrites("%PDF");
    // PDF/A together with the password settings must fail before Ghostscript runs.
    settings.pdfVersion = PdfaVersionItem;
    const PdfStepResult result = convert();
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(ghostscriptRuns().isEmpty());
    EXPECT_TRUE(result.failure.contains(QStringLiteral("cannot be encrypted")));
    EXPECT_TRUE(destinationFiles().isEmpty());
}

} // namespace

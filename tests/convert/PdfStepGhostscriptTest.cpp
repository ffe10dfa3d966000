// The PDF step with the real Ghostscript; every PDF is read back with pdfinfo,
// pdfimages and qpdf, never with anything of ours.
#include "PdfStep.h"

#include "DefaultPrinter.h"
#include "Fakes.h"
#include "PosixProcessRunner.h"
#include "PrintJob.h"
#include "TestFiles.h"
#include "UserAccount.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Drives the PDF conversion step end to end with a real Ghostscript process and checks each result
// only through external tools: pdfinfo, pdffonts, pdfimages, pdftotext, pdftoppm and qpdf. The
// fixture creates a scratch work folder and a destination folder, then hands its
// ConversionSettings, runner and fakes to ConvertPostScriptToPdf. Each test first adjusts
// `settings` or `spool`, then calls convert() or convertAndGetPath(). Within one test, settings
// carry over from one loop pass to the next, and each pass overwrites the same destination file.
// The file ends with a separate probe test that compares LocateGhostscript's findings with the
// installed gs version.
class GhostscriptPdfStepTest : public testing::Test
{
protected:
    GhostscriptPdfStepTest()
    {
        // Both folders live inside the scratch folder, so they are removed along with it when the
        // fixture is destroyed.
        work = scratch.file(QStringLiteral("work"));
        dest = scratch.file(QStringLiteral("dest"));
        QDir().mkpath(dest);
        QDir().mkpath(work);
        // This limits the work folder to its owner (mode 0700), so the step runs against a private
        // folder as it would in real use.
        QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeFile(work + QStringLiteral("/tmp.ps"), samplePostScript());
    }

    PdfStepResult convert(const QString& name = QStringLiteral("Book.xlsx"))
    {
        // The step removes the spool file once it is done with it.
        writeFile(work + QStringLiteral("/tmp.ps"), spool);
        // The source path under /data/ is never read; only its file name (for example Book.xlsx)
        // decides the output name Book.pdf and the default title.
        PdfStepServices services{runner, spooler, prompter, work, QStringLiteral("/nonexistent")};
        DefaultPrinterClaim printer =
            DefaultPrinterClaim::keep(spooler, prompter, SavedPrinter(), work);
        return ConvertPostScriptToPdf(QStringLiteral("/data/") + name, dest, settings, printer,
                                      services);
    }

    QString convertAndGetPath()
    {
        const PdfStepResult result = convert();
        // EXPECT rather than ASSERT, so a failed conversion is reported but the caller still gets
        // the (possibly empty) outputPath and the test keeps running.
        EXPECT_TRUE(result.written) << result.failure.toStdString();
        return result.outputPath;
    }

    static QString info(const QString& pdf, const QStringList& extra = {})
    {
        // Extra options such as -upw go before the file name, because pdfinfo expects its options
        // first.
        return runTool(QStringList{QStringLiteral("pdfinfo")} + extra + QStringList{pdf}).output;
    }

    static QString encryption(const QString& pdf, const QString& password = {})
    {
        QStringList args{QStringLiteral("qpdf")};
        // A null password adds no --password option, while an empty but non-null QString would add
        // "--password=" with nothing after it.
        if (!password.isNull())
            args << QStringLiteral("--password=") + password;
        return runTool(args << QStringLiteral("--show-encryption") << pdf).output;
    }

    void enableSecurity(const QString& owner, const QString& user, int level)
    {
        settings.securityEnabled = 1;
        // A password box counts as checked only when its text is non-empty, so
        // enableSecurity(owner, {}, level) gives an owner-only PDF.
        settings.ownerPasswordEnabled = owner.isEmpty() ? 0 : 1;
        settings.ownerPassword = owner;
        settings.userPasswordEnabled = user.isEmpty() ? 0 : 1;
        settings.userPassword = user;
        settings.encryptionLevel = level;
    }

    ScratchFolder scratch;
    // Tests swap this for other content, such as a PDF or broken PostScript, before calling
    // convert().
    QByteArray spool = samplePostScript(); // what the printer left in the spool file
    QString work;
    QString dest;
    ConversionSettings settings;
    PosixProcessRunner runner;
    FakeSpooler spooler;
    FakePrompter prompter;
};

TEST_F(GhostscriptPdfStepTest, DescriptionReachesThePdf)
{
    // The title has an unbalanced parenthesis and the subject has a backslash and a closing
    // parenthesis, so the PDF string escaping is tested as well as the text.
    settings.title = QStringLiteral("Budget (draft");
    settings.subject = QStringLiteral("Back\\slash) and more");
    settings.author = QStringLiteral("年度报告 Ünïcode");
    // pdfinfo is expected to print CR LF as a single newline, so the keywords read back as
    // "first\nsecond".
    settings.keywords = QStringLiteral("first\r\nsecond");
    const QString out = info(convertAndGetPath());
    // pdfinfo pads every label to the same width, which is why each expected line carries that
    // fixed run of spaces.
    EXPECT_TRUE(out.contains(QStringLiteral("Title:           Budget (draft\n")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Subject:         Back\\slash) and more\n")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Author:          年度报告 Ünïcode\n")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Keywords:        first\nsecond\n")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Pages:           1\n")));
}

// The printed job's title is the office's internal name for the document; the PDF
// is named after the source file and its author is the user.
TEST_F(GhostscriptPdfStepTest, WithoutDescriptionTheFileNameIsTheTitle)
{
    // The names cover an ASCII legacy extension, non-Latin characters, and blanks with
    // parentheses; the title must equal the whole name, extension included.
    for (const char* name : {"budget.xls", "報告.xlsx", "photo (1).png"}) {
        const PdfStepResult result = convert(QString::fromUtf8(name));
        ASSERT_TRUE(result.written) << result.failure.toStdString();
        const QString out = info(result.outputPath);
        EXPECT_TRUE(
            out.contains(QStringLiteral("Title:           %1\n").arg(QString::fromUtf8(name))))
            << out.toStdString();
        EXPECT_TRUE(
            out.contains(QStringLiteral("Author:          %1\n").arg(CurrentUserFullName())))
            << out.toStdString();
    }
}

TEST_F(GhostscriptPdfStepTest, VersionItemSetsThePdfVersion)
{
    for (const char* v : {"3", "4", "5"}) {
        // The version item text is what the settings list shows; for v = "4" the item is
        // "V1.4(Acrobat 4.xx)", and pdfinfo must report 1.4.
        settings.pdfVersion = QStringLiteral("V1.%1(Acrobat 4.xx)").arg(QLatin1String(v));
        const QString out = info(convertAndGetPath());
        EXPECT_TRUE(out.contains(QStringLiteral("PDF version:     1.%1\n").arg(QLatin1String(v))))
            << out.toStdString();
    }
}

TEST_F(GhostscriptPdfStepTest, SecurityVariantsReadBack)
{
    struct Case
    {
        QString owner, user;
        int level;
        int copying, printing;
        QString expectR, expectP;
    };
    const QString quoteAndBlank = QStringLiteral("pass \"word\" 1");
    // R is the security handler revision: level 0 gives 2 and level 1 gives 3. P is the permission
    // word as a signed 32-bit integer. -4 has every bit from 3 upward set, so nothing is
    // restricted. -20 is 16 less, which clears bit 5, the copy bit.
    const QList<Case> cases{
        {QStringLiteral("owner"), {}, 0, 1, 0, QStringLiteral("R = 2"), QStringLiteral("P = -20")},
        {QStringLiteral("owner"), quoteAndBlank, 0, 0, 0, QStringLiteral("R = 2"),
         QStringLiteral("P = -4")},
        {QStringLiteral("owner"), quoteAndBlank, 1, 1, 0, QStringLiteral("R = 3"),
         QStringLiteral("P = -500")},
        {QStringLiteral("own er"), QStringLiteral("u"), 1, 0, 1, QStringLiteral("R = 3"),
         QStringLiteral("P = -2048")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("owner=%1 user=%2 level=%3")
                         .arg(c.owner, c.user)
                         .arg(c.level)
                         .toStdString());
        enableSecurity(c.owner, c.user, c.level);
        settings.copyingBox = c.copying;
        settings.printingBox = c.printing;
        const QString pdf = convertAndGetPath();
        // An empty user password becomes a null QString here, so qpdf is called with no password
        // option at all.
        const QString shown = encryption(pdf, c.user.isEmpty() ? QString() : c.user);
        EXPECT_TRUE(shown.contains(c.expectR + QLatin1Char('\n'))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(c.expectP + QLatin1Char('\n'))) << shown.toStdString();
        if (!c.user.isEmpty()) {
            EXPECT_TRUE(shown.contains(QStringLiteral("Supplied password is user password")));
            // A non-zero exit from qpdf --check without any password shows that the user password
            // is really required to open the file.
            EXPECT_NE(runTool({QStringLiteral("qpdf"), QStringLiteral("--check"), pdf}).exitCode, 0)
                << "opens without the user password";
        }
        // The owner password opens it too.
        EXPECT_EQ(runTool({QStringLiteral("qpdf"), QStringLiteral("--password=") + c.owner,
                           QStringLiteral("--check"), pdf})
                      .exitCode,
                  0);
    }
}

// Passwords that a shell or an argument file would mangle reach the PDF exactly:
// opened with the owner password, the PDF gives back the user password as set.
TEST_F(GhostscriptPdfStepTest, EveryPasswordOpensThePdfExactly)
{
    // Each entry contains a blank, a quote, a backslash (including a trailing one), parentheses, a
    // leading # or a non-ASCII letter, the characters that quoting or PostScript string syntax
    // would otherwise change.
    const QStringList passwords{QStringLiteral("two words"),   QStringLiteral("say \"hi\""),
                                QStringLiteral("\"lead"),      QStringLiteral("back\\slash"),
                                QStringLiteral("ends\\"),      QStringLiteral("a\\\"b"),
                                QStringLiteral("(paren) )("),  QStringLiteral("#hash"),
                                QStringLiteral("blank and\\"), QStringLiteral("Kennwort für")};
    for (const QString& user : passwords) {
        SCOPED_TRACE(user.toStdString());
        // The owner password is built from the user password, so every pass also exercises the
        // same awkward characters in the owner password.
        const QString owner = QStringLiteral("own ") + user;
        enableSecurity(owner, user, 1);
        const QString pdf = convertAndGetPath();
        // When opened with the owner password at this revision, qpdf prints the user password, so
        // the stored bytes can be compared with what was set.
        const QString shown = encryption(pdf, owner);
        EXPECT_TRUE(shown.contains(QStringLiteral("User password = ") + user + QLatin1Char('\n')))
            << shown.toStdString();
        EXPECT_EQ(runTool({QStringLiteral("pdfinfo"), QStringLiteral("-upw"), user, pdf}).exitCode,
                  0);
        // Appending one character must make the password fail, so a match cannot come from qpdf or
        // pdfinfo ignoring the password.
        EXPECT_NE(runTool({QStringLiteral("pdfinfo"), QStringLiteral("-upw"),
                           user + QLatin1Char('x'), pdf})
                      .exitCode,
                  0);
        // Passing the passwords must leave no argument file behind in the work folder.
        EXPECT_FALSE(QFile::exists(work + QStringLiteral("/ghostscript.args")));
    }
}

TEST_F(GhostscriptPdfStepTest, NoSecurityMeansNoEncryption)
{
    // The checkboxes alone do nothing; encryption needs at least one non-empty password.
    settings.securityEnabled = 1; // switched on, but no password box checked
    settings.printingBox = 1;
    EXPECT_TRUE(encryption(convertAndGetPath()).contains(QStringLiteral("File is not encrypted")));
}

TEST_F(GhostscriptPdfStepTest, HighEncryptionAtVersionOnePointThreeStillMakesAPdf)
{
    enableSecurity(QStringLiteral("o"), QStringLiteral("u"), 1);
    const QString pdf = convertAndGetPath();
    // R = 3 belongs to 128-bit RC4, and the file declares version 1.4.
    EXPECT_TRUE(encryption(pdf, QStringLiteral("u")).contains(QStringLiteral("R = 3\n")));
    // The file is encrypted with a user password, so pdfinfo needs -upw to read even the version
    // line.
    EXPECT_TRUE(info(pdf, {QStringLiteral("-upw"), QStringLiteral("u")})
                    .contains(QStringLiteral("PDF version:     1.4\n")));
}

// AES-256 read back by qpdf: revision 6 with AESv3, the user password opens the
// file and shows the boxes' restrictions, the owner password lifts them, and no
// clear copy of the document is left in the work folder.
TEST_F(GhostscriptPdfStepTest, AesReadsBackAsRevisionSixWithBothPasswords)
{
    enableSecurity(QStringLiteral("owner pass"), QStringLiteral("Kennwort für"), 2);
    settings.printingBox = 1;
    settings.copyingBox = 1;
    const QString pdf = convertAndGetPath();
    // The step leaves no work files behind (neither the spool file nor any intermediate copy) and
    // writes exactly one file to the destination.
    EXPECT_EQ(QDir(work).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(dest).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Book.pdf")});

    const QString asUser = encryption(pdf, QStringLiteral("Kennwort für"));
    // printingBox and copyingBox show up as "print high resolution" and "extract for any purpose"
    // being not allowed, while other changes stay allowed.
    for (const char* line :
         {"R = 6\n", "Supplied password is user password\n", "stream encryption method: AESv3\n",
          "file encryption method: AESv3\n", "extract for any purpose: not allowed\n",
          "print high resolution: not allowed\n", "modify other: allowed\n"})
        EXPECT_TRUE(asUser.contains(QString::fromUtf8(line))) << line << asUser.toStdString();
    EXPECT_NE(runTool({QStringLiteral("qpdf"), QStringLiteral("--check"), pdf}).exitCode, 0)
        << "opens without the user password";
    // A wrong password has to fail as well, not only a missing one.
    EXPECT_NE(runTool({QStringLiteral("qpdf"), QStringLiteral("--password=wrong"),
                       QStringLiteral("--check"), pdf})
                  .exitCode,
              0);
    const QString asOwner = encryption(pdf, QStringLiteral("owner pass"));
    EXPECT_TRUE(asOwner.contains(QStringLiteral("Supplied password is owner password\n")))
        << asOwner.toStdString();
    // The owner may do everything, restrictions or not: qpdf decrypts it outright.
    const QString clear = scratch.file(QStringLiteral("clear.pdf"));
    EXPECT_EQ(runTool({QStringLiteral("qpdf"), QStringLiteral("--password=owner pass"),
                       QStringLiteral("--decrypt"), pdf, clear})
                  .exitCode,
              0);
    // The version is read from the encrypted file; the decrypted copy only confirms that its
    // single page survived decryption.
    EXPECT_TRUE(info(pdf, {QStringLiteral("-upw"), QStringLiteral("Kennwort für")})
                    .contains(QStringLiteral("PDF version:     1.7\n")));
    EXPECT_TRUE(info(clear).contains(QStringLiteral("Pages:           1\n")));
}

// What this machine can check of PDF/A-2b without a validator: the XMP
// identification, the sRGB output intent, every font embedded, no encryption, and
// the description in the metadata (made ASCII, as Ghostscript's PDF/A mode needs).
TEST_F(GhostscriptPdfStepTest, PdfaHasItsIdentificationIntentAndEmbeddedFonts)
{
    // PDF/A is chosen through its own version item rather than a V1.x entry.
    settings.pdfVersion = PdfaVersionItem;
    settings.title = QStringLiteral("Jahresübersicht 2009");
    settings.subject = QStringLiteral("Archive copy");
    // LZW is asked for on purpose; the final check shows the PDF/A output ignores it.
    settings.documentCompression = QStringLiteral("LZW");
    const QString pdf = convertAndGetPath();

    EXPECT_TRUE(encryption(pdf).contains(QStringLiteral("File is not encrypted")));
    const QString shown = info(pdf);
    EXPECT_TRUE(shown.contains(QStringLiteral("PDF version:     1.7\n"))) << shown.toStdString();
    // The umlaut is expected back as plain "u": the description is reduced to ASCII before it
    // reaches Ghostscript.
    EXPECT_TRUE(shown.contains(QStringLiteral("Title:           Jahresubersicht 2009\n")))
        << shown.toStdString();

    const QString fonts = runTool({QStringLiteral("pdffonts"), pdf}).output;
    // The first two lines of pdffonts output are the column headings and the dashed rule, so only
    // the lines after them describe fonts.
    const QStringList rows = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    EXPECT_FALSE(rows.isEmpty()) << fonts.toStdString();
    for (const QString& row : rows)
        EXPECT_TRUE(row.contains(QStringLiteral(" yes "))) << "not embedded: " << row.toStdString();

    // The document uncompressed, to read its catalogue and metadata as text.
    const QString expanded = scratch.file(QStringLiteral("expanded.pdf"));
    // --qdf with object streams turned off writes every object and stream uncompressed, so the XMP
    // and catalogue entries below can be found with a plain byte search. The exit code is not
    // checked.
    runTool({QStringLiteral("qpdf"), QStringLiteral("--qdf"),
             QStringLiteral("--object-streams=disable"), pdf, expanded});
    const QByteArray text = readFile(expanded);
    EXPECT_TRUE(text.contains("pdfaid:part='2'")) << "XMP identification";
    EXPECT_TRUE(text.contains("pdfaid:conformance='B'"));
    EXPECT_TRUE(text.contains("<rdf:li xml:lang='x-default'>Jahresubersicht 2009</rdf:li>"));
    EXPECT_TRUE(text.contains("Archive copy"));
    EXPECT_TRUE(text.contains("/OutputIntents"));
    // The output intent subtype is expected to be GTS_PDFA1 even though the XMP declares part 2.
    EXPECT_TRUE(text.contains("/S /GTS_PDFA1"));
    EXPECT_TRUE(text.contains("/OutputConditionIdentifier (sRGB)"));
    EXPECT_FALSE(readFile(pdf).contains("/LZWDecode")) << "PDF/A allows no LZW";
}

TEST_F(GhostscriptPdfStepTest, ImageSettingsTakeEffect)
{
    // Each call converts with the current settings and returns the encoding of the first image
    // listed, together with the size of the PDF in bytes.
    auto imageEncoding = [this]() {
        const QString pdf = convertAndGetPath();
        const QString list =
            runTool({QStringLiteral("pdfimages"), QStringLiteral("-list"), pdf}).output;
        const QStringList rows = list.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_GE(rows.size(), 3) << list.toStdString();
        // pdfimages -list prints two heading lines, so row 2 is the first image. After
        // simplified(), field 8 is the enc column, which reads "image" for Flate and "jpeg" for
        // DCT.
        return std::pair(rows.value(2).simplified().section(QLatin1Char(' '), 8, 8),
                         QFileInfo(pdf).size());
    };

    settings.imageCompression = QStringLiteral("Flate");
    EXPECT_EQ(imageEncoding().first, QStringLiteral("image"));

    settings.imageCompression = QStringLiteral("JPEG");
    settings.jpegQuality = QStringLiteral("Minimum");
    const auto [minimumEncoding, minimumSize] = imageEncoding();
    EXPECT_EQ(minimumEncoding, QStringLiteral("jpeg"));

    settings.jpegQuality = QStringLiteral("Maximum");
    const auto [maximumEncoding, maximumSize] = imageEncoding();
    EXPECT_EQ(maximumEncoding, QStringLiteral("jpeg"));
    // Both runs must come out as JPEG, and the Maximum file must be more than twice the size of
    // the Minimum one, so the quality setting actually reaches the encoder.
    EXPECT_GT(maximumSize, minimumSize * 2)
        << "Minimum " << minimumSize << " bytes, Maximum " << maximumSize;
}

TEST_F(GhostscriptPdfStepTest, UnusualFileNamesArriveUnharmed)
{
    // "%d" stands for the page number in a Ghostscript output file name, a leading "-d" looks like
    // a Ghostscript option, and quotes, $( ) and backticks mean something to a shell. Each name
    // must still produce its own file.
    for (const QString& name :
         {QStringLiteral("100% done %d.xlsx"), QStringLiteral("-dNOSAFER.xlsx"),
          QStringLiteral("\"q\" $(touch x) `y`.xlsx")}) {
        const PdfStepResult result = convert(name);
        EXPECT_TRUE(result.written) << name.toStdString() << ": " << result.failure.toStdString();
        EXPECT_TRUE(QFileInfo::exists(result.outputPath)) << result.outputPath.toStdString();
    }
    // Three distinct names must give three separate PDFs, none of them mangled into the same file
    // name.
    EXPECT_EQ(QDir(dest).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// A one-page PDF as the office prints one: Courier text drawn under a clip of
// 200 x 20 points at (50, 700). "Inside" lies within it, "Hidden above" wholly
// above it, and "Edge" runs out of it on the right.
QByteArray clippedTextPdf()
{
    // The clip spans x 50–250 and y 700–720. "0 60 Td" moves the second string to (60, 765),
    // wholly above the clip. "Edge" starts at x 235 and, at 7.2 points per Courier character at 12
    // pt, ends near 263.8, past the right edge at 250.
    const QByteArray content = "q 50 700 200 20 re W n\n"
                               "BT /F1 12 Tf 60 705 Td (Inside) Tj 0 60 Td (Hidden above) Tj ET\n"
                               "BT /F1 12 Tf 235 705 Td (Edge) Tj ET\nQ\n";
    return courierPdf(content);
}

// Ghostscript leaves out text that a clip hides completely; the PDF gets it back,
// once, invisible, also when it is encrypted. Text that a clip cuts in part is
// Ghostscript's own and is not doubled.
TEST_F(GhostscriptPdfStepTest, TextThatAClipHidesCanStillBeFound)
{
    // The spool holds a PDF instead of PostScript; Ghostscript accepts it as input all the same.
    spool = clippedTextPdf();
    // Level -1 means no security, and it has to come first, because enableSecurity leaves the
    // settings encrypted for the pass that follows.
    for (const int level : {-1, ConversionSettings::AesEncryption}) {
        SCOPED_TRACE(level);
        if (level >= 0)
            enableSecurity(QStringLiteral("owner"), QString(), level);
        const QString pdf = convertAndGetPath();
        const QString text = runTool({QStringLiteral("pdftotext"), QStringLiteral("-opw"),
                                      QStringLiteral("owner"), pdf, QStringLiteral("-")})
                                 .output;
        // Every word must appear exactly once: missing would mean the hidden text was lost, and
        // twice would mean text Ghostscript already kept was added again.
        const QStringList words =
            text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        for (const char* word : {"Inside", "Hidden", "above", "Edge"})
            EXPECT_EQ(words.count(QLatin1String(word)), 1) << word << " in\n" << text.toStdString();
        if (level >= 0) {
            EXPECT_TRUE(encryption(pdf, QStringLiteral("owner")).contains(QStringLiteral("AESv3")))
                << encryption(pdf, QStringLiteral("owner")).toStdString();
        }

        // Nothing shows above the clip: the page there is as white as paper.
        const QString picture = scratch.file(QStringLiteral("page"));
        runTool({QStringLiteral("pdftoppm"), QStringLiteral("-gray"), QStringLiteral("-r"),
                 QStringLiteral("72"), QStringLiteral("-opw"), QStringLiteral("owner"),
                 QStringLiteral("-singlefile"), pdf, picture});
        const QByteArray pgm = readFile(picture + QStringLiteral(".pgm"));
        // At 72 dpi one pixel is one point, so the last 612 × 792 bytes are the pixels of a
        // Letter-sized page, with the PGM header skipped.
        const QByteArray pixels = pgm.right(612 * 792);
        ASSERT_EQ(pgm.left(2), "P5");
        int dark = 0;
        int inked = 0;
        // Image rows count downward, so PDF y 722–780, the band above the clip that holds "Hidden
        // above", maps to rows 12 through 69.
        for (int y = 792 - 780; y < 792 - 722; ++y)
            for (int x = 50; x < 250; ++x)
                dark += static_cast<unsigned char>(pixels[y * 612 + x]) < 128 ? 1 : 0;
        // Rows 72 through 91 are PDF y 700–720, the clip band itself, where "Inside" must leave
        // pixels darker than 128.
        for (int y = 792 - 720; y < 792 - 700; ++y)
            for (int x = 50; x < 250; ++x)
                inked += static_cast<unsigned char>(pixels[y * 612 + x]) < 128 ? 1 : 0;
        EXPECT_EQ(dark, 0);
        EXPECT_GT(inked, 0) << "the visible text is drawn";
    }
}

TEST_F(GhostscriptPdfStepTest, BrokenPostScriptLeavesNothingBehind)
{
    // A PDF already present under the target name has to survive a failed conversion unchanged.
    writeFile(dest + QStringLiteral("/Book.pdf"), "the old one");
    // Loading a name that is not defined raises a PostScript error, so Ghostscript exits with a
    // non-zero code.
    spool = "%!PS\n/undefinedthing load showpage\n";
    const PdfStepResult result = convert();
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(result.failure.startsWith(QStringLiteral("Ghostscript ended with exit code")))
        << result.failure.toStdString();
    EXPECT_EQ(QDir(dest).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Book.pdf")});
    EXPECT_EQ(readFile(dest + QStringLiteral("/Book.pdf")), "the old one");
    EXPECT_EQ(QDir(work).entryList(QDir::Files | QDir::Hidden), QStringList())
        << "no work file is left";
    // The run was waited for: no Ghostscript of ours is left.
    EXPECT_NE(runTool({QStringLiteral("pgrep"), QStringLiteral("-f"), work}).exitCode, 0);
}

} // namespace

#include "Ghostscript.h"

namespace {

TEST(GhostscriptProbeTest, TheSystemGhostscriptHasNoSetPdfWrite)
{
    PosixProcessRunner runner;
    // With no Ghostscript found under the given folder, the probe is expected to fall back to the
    // "gs" on the search path.
    const GhostscriptFacts facts = LocateGhostscript(QStringLiteral("/nonexistent"), runner);
    EXPECT_EQ(facts.program, QStringLiteral("gs"));
    const QString version =
        runTool({QStringLiteral("gs"), QStringLiteral("--version")}).output.trimmed();
    // The major version is the text before the first dot, for example 10 from "10.02.1". From
    // major version 10 on, the probe must report that setpdfwrite is absent.
    if (version.section(QLatin1Char('.'), 0, 0).toInt() >= 10) {
        EXPECT_FALSE(facts.hasSetPdfWrite) << version.toStdString();
    }
    // Only 10.00 and 10.01 are required to report the legacy PDF interpreter; for other versions
    // the flag is not checked.
    if (version.startsWith(QLatin1String("10.00")) || version.startsWith(QLatin1String("10.01"))) {
        EXPECT_TRUE(facts.hasLegacyPdfInterpreter) << version.toStdString();
    }
}

} // namespace

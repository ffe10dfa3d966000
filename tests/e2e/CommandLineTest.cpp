// tabloria-convert as its users start it: the real program, the real LibreOffice,
// CUPS, Ghostscript; every PDF read back with pdfinfo and qpdf.
#include "CupsSpooler.h"
#include "PosixProcessRunner.h"
#include "PrintContract.h"
#include "WorkFolder.h"

#include "E2eSupport.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <atomic>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Path of the program under test, taken from the TABLORIA_CONVERT compile-time definition, which
// must expand to a string literal for QStringLiteral to accept it.
const QString Program = QStringLiteral(TABLORIA_CONVERT);

// What one run of the program left behind: its exit code and the output the process runner
// captured.
struct ProgramRun
{
    // Stays -1 only in a default-constructed value; convert always sets it.
    int exitCode = -1;
    QString output;
};

// Runs the program once and waits for it. Any prefix goes before the program path, so the program
// can be started through another command, and the environment entries are handed to the runner as
// given.
ProgramRun convert(const QStringList& arguments,
                   std::vector<std::pair<QString, std::optional<QString>>> environment = {},
                   const QStringList& prefix = {})
{
    PosixProcessRunner runner;
    ProcessRequest request;
    // The argument list is prefix, then the program, then its own arguments, so the program path
    // is never the first element when a prefix is given.
    request.arguments = prefix + QStringList{Program} + arguments;
    request.environment = std::move(environment);
    // Five minutes per run, since each run starts the real office suite and Ghostscript and may
    // convert several files.
    request.timeout = std::chrono::minutes(5);
    const ProcessOutcome outcome = runner.RunAndWait(request);
    // A run the runner counts as succeeded is reported as 0 whatever exitCode holds; any other
    // outcome keeps the runner's exit code, which the tests compare with 1 or 2.
    return {outcome.succeeded() ? 0 : outcome.exitCode, QString::fromUtf8(outcome.output)};
}

// Each test gets its own scratch folder and an empty "out" folder inside it, which most tests pass
// with -o.
class CommandLineTest : public E2eTest
{
protected:
    void SetUp() override
    {
        // The base fixture's setup runs before the output folder is made, so anything it prepares
        // is in place first.
        E2eTest::SetUp();
        out = scratch.file(QStringLiteral("out"));
        QDir().mkpath(out);
    }

    ScratchFolder scratch;
    QString out;
};

// One run with every metadata, password, permission, compression, image and version option on
// three inputs of different kinds, so the options must reach each file's PDF and not only the
// first.
TEST_F(CommandLineTest, MixedBatchHonoursEveryOption)
{
    // The owner password holds spaces and double quotes, and the author a non-ASCII letter, so any
    // quoting or encoding slip on the way to the PDF shows up in the checks below.
    const ProgramRun run = convert({QStringLiteral("-o"),
                                    out,
                                    QStringLiteral("--title"),
                                    QStringLiteral("Year (end)"),
                                    QStringLiteral("--subject"),
                                    QStringLiteral("Figures"),
                                    QStringLiteral("--author"),
                                    QStringLiteral("Anne Ökonom"),
                                    QStringLiteral("--keywords"),
                                    QStringLiteral("sales budget"),
                                    QStringLiteral("--owner-password"),
                                    QStringLiteral("own \"er\""),
                                    QStringLiteral("--user-password"),
                                    QStringLiteral("open me"),
                                    QStringLiteral("--no-print"),
                                    QStringLiteral("--no-copy"),
                                    QStringLiteral("--encryption"),
                                    QStringLiteral("high"),
                                    QStringLiteral("--compression"),
                                    QStringLiteral("lzw"),
                                    QStringLiteral("--images"),
                                    QStringLiteral("jpeg"),
                                    QStringLiteral("--jpeg-quality"),
                                    QStringLiteral("maximum"),
                                    QStringLiteral("--pdf-version"),
                                    QStringLiteral("1.5"),
                                    fixture("one sheet.xlsx"),
                                    fixture("photo.png"),
                                    fixture("budget.xls")});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    // Each input becomes a PDF named after its base name in the output folder, and the output
    // names each one.
    for (const char* name : {"one sheet.pdf", "photo.pdf", "budget.pdf"}) {
        SCOPED_TRACE(name);
        const QString pdf = out + QLatin1Char('/') + QString::fromUtf8(name);
        EXPECT_TRUE(run.output.contains(QStringLiteral("converted: ") + pdf))
            << run.output.toStdString();
        // pdfinfo needs the user password to read the encrypted PDF's information at all.
        const QString info = runTool({QStringLiteral("pdfinfo"), QStringLiteral("-upw"),
                                      QStringLiteral("open me"), pdf})
                                 .output;
        // pdfinfo pads each label to a fixed column, so the whole line, spaces and newline
        // included, is matched to pin the exact value.
        EXPECT_TRUE(info.contains(QStringLiteral("Title:           Year (end)\n")))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("Subject:         Figures\n")));
        EXPECT_TRUE(info.contains(QStringLiteral("Author:          Anne Ökonom\n")));
        EXPECT_TRUE(info.contains(QStringLiteral("Keywords:        sales budget\n")));
        EXPECT_TRUE(info.contains(QStringLiteral("PDF version:     1.5\n")));
        // The owner password is one element of the argument list, quotes and space included, so
        // qpdf receives it exactly as the program was given it.
        const QString encryption =
            runTool({QStringLiteral("qpdf"), QStringLiteral("--password=own \"er\""),
                     QStringLiteral("--show-encryption"), pdf})
                .output;
        // The revision and permission values are the ones qpdf prints for "high" encryption with
        // --no-print and --no-copy; they are compared as qpdf writes them.
        EXPECT_TRUE(encryption.contains(QStringLiteral("R = 3\n"))) << encryption.toStdString();
        EXPECT_TRUE(encryption.contains(QStringLiteral("P = -2544\n"))) << encryption.toStdString();
        // Without any password qpdf must not be able to check the file, which shows the user
        // password is needed to open it.
        EXPECT_NE(runTool({QStringLiteral("qpdf"), QStringLiteral("--check"), pdf}).exitCode, 0);
    }
    // No clear-text copy of the documents, and no password, stays in the work folder.
    QStringList work = QDir(UserWorkFolder()).entryList(QDir::Files | QDir::Hidden);
    // The lock file and the "Tabloria" entry may stay; any other file, such as a spool file or one
    // holding a password, makes the list non-empty and fails the test.
    work.removeAll(QStringLiteral("conversion.lock"));
    work.removeAll(QStringLiteral("Tabloria"));
    EXPECT_EQ(work, QStringList());
}

// The bookmarks of a PDF: "title@page" each, top down, read by qpdf.
QStringList bookmarksOf(const QString& pdf, const QString& password = {})
{
    // Asks qpdf for the outline items only; each top-level item is turned into "title@page", and
    // nested items are not looked at.
    QStringList arguments{QStringLiteral("qpdf"), QStringLiteral("--json"),
                          QStringLiteral("--json-key=outlines")};
    // The password option is added only when one is given, and always before the file name, which
    // is appended last.
    if (!password.isEmpty())
        arguments << QStringLiteral("--password=") + password;
    const CommandOutput json = runTool(arguments << pdf);
    QStringList found;
    // If qpdf fails or prints no JSON, the parsed document is empty, the array has no items, and
    // the result is an empty list that the callers' comparisons then reject.
    const QJsonArray items = QJsonDocument::fromJson(json.output.toUtf8())
                                 .object()
                                 .value(QStringLiteral("outlines"))
                                 .toArray();
    // destpageposfrom1 counts pages from 1; an item without it reads as 0, so it would appear as
    // "title@0".
    for (const QJsonValue& item : items)
        found << item.toObject().value(QStringLiteral("title")).toString() + QLatin1Char('@') +
                     QString::number(
                         item.toObject().value(QStringLiteral("destpageposfrom1")).toInt());
    return found;
}

// Every sheet that prints a page has a bookmark, named as the sheet (a run of spaces
// as one, as the office's export writes it) and pointing at its first page; empty
// sheets, and hidden sheets without a print area, print nothing and have none. Encrypted (RC4 and
// AES-256) and archival PDFs keep them, and "--page-mode bookmarks" opens the PDF with them.
TEST_F(CommandLineTest, BookmarksNameEverySheetThatPrints)
{
    // Each case is a set of options, the password qpdf needs to read the result, and whether the
    // PDF should open with its bookmarks shown.
    const struct
    {
        const char* name;
        QStringList options;
        QString password;
        bool shown;
    } cases[] = {
        {"plain", {}, {}, false},
        {"shown", {QStringLiteral("--page-mode"), QStringLiteral("bookmarks")}, {}, true},
        {"rc4",
         {QStringLiteral("--owner-password"), QStringLiteral("own"), QStringLiteral("--encryption"),
          QStringLiteral("high"), QStringLiteral("--page-mode"), QStringLiteral("bookmarks")},
         QStringLiteral("own"),
         true},
        {"aes",
         {QStringLiteral("--owner-password"), QStringLiteral("own"),
          QStringLiteral("--user-password"), QStringLiteral("open"), QStringLiteral("--encryption"),
          QStringLiteral("aes256")},
         QStringLiteral("open"),
         false},
        {"pdfa", {QStringLiteral("--pdfa")}, {}, false},
    };
    // The first sheet takes pages 1 and 2, since the next bookmark points at page 3; the empty
    // sheet and the hidden one without a print area have no entry.
    const QStringList expected{QStringLiteral("Übersicht@1"), QStringLiteral("数据@3"),
                               QStringLiteral("Last, one@4"), QStringLiteral("Master@5")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = scratch.file(QString::fromLatin1(c.name));
        QDir().mkpath(folder);
        // The + binds before <<, so the workbook is appended after the case's options, as the last
        // argument.
        const ProgramRun run = convert(QStringList{QStringLiteral("-o"), folder} + c.options
                                       << fixture("navigation.xlsx"));
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        const QString pdf = folder + QStringLiteral("/navigation.pdf");
        EXPECT_EQ(bookmarksOf(pdf, c.password), expected);
        // --qdf with --decrypt writes an uncompressed, decrypted copy to standard output ("-"), so
        // the catalog's /PageMode can be searched as plain text.
        QStringList decrypt{QStringLiteral("qpdf"), QStringLiteral("--qdf"),
                            QStringLiteral("--decrypt")};
        if (!c.password.isEmpty())
            decrypt << QStringLiteral("--password=") + c.password;
        const CommandOutput plain = runTool(decrypt << pdf << QStringLiteral("-"));
        // The page mode appears exactly when --page-mode bookmarks was given: in "shown" and
        // "rc4", not in "plain", "aes" or "pdfa".
        EXPECT_EQ(plain.output.contains(QStringLiteral("/PageMode /UseOutlines")), c.shown);
    }
    // The pages the bookmarks point at hold their sheets.
    const QString text =
        runTool({QStringLiteral("pdftotext"), QStringLiteral("-f"), QStringLiteral("3"),
                 QStringLiteral("-l"), QStringLiteral("5"),
                 scratch.file(QStringLiteral("plain/navigation.pdf")), QStringLiteral("-")})
            .output;
    // Pages 3 to 5 of the plain PDF hold the sheets the bookmarks name there, and the hidden
    // sheet's text appears on none of them.
    EXPECT_TRUE(text.contains(QStringLiteral("Chinese sheet"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Last sheet"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Printed master"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Hidden rates"))) << text.toStdString();
}

// Every hyperlink of a workbook is a link in its PDF, on the text the office drew:
// a web address, a mailto: address and a HYPERLINK() formula lead out, a link to a
// cell of another sheet jumps to that sheet's page. Encrypted PDFs keep them.
TEST_F(CommandLineTest, HyperlinksStayClickable)
{
    // Two rounds: an empty password gives a plain PDF, "open" gives an AES-256 PDF with that user
    // password and "own" as owner password.
    for (const QString& password : {QString(), QStringLiteral("open")}) {
        SCOPED_TRACE(password.toStdString());
        const QString folder =
            scratch.file(password.isEmpty() ? QStringLiteral("plain") : QStringLiteral("aes"));
        QDir().mkpath(folder);
        QStringList options{QStringLiteral("-o"), folder};
        if (!password.isEmpty())
            options << QStringLiteral("--owner-password") << QStringLiteral("own")
                    << QStringLiteral("--user-password") << password
                    << QStringLiteral("--encryption") << QStringLiteral("aes256");
        const ProgramRun run = convert(options << fixture("links.xlsx"));
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        const QString pdf = folder + QStringLiteral("/links.pdf");
        QStringList info{QStringLiteral("pdfinfo"), QStringLiteral("-url")};
        if (!password.isEmpty())
            info << QStringLiteral("-upw") << password;
        // pdfinfo -url prints one row per link with its page and type; the fixed prefix pins each
        // address to a link annotation on page 1.
        const QString urls = runTool(info << pdf).output;
        for (const char* url : {"https://example.org/web", "mailto:someone@example.org",
                                "https://example.org/formula"})
            EXPECT_TRUE(
                urls.contains(QStringLiteral("   1  Annotation    ") + QString::fromUtf8(url)))
                << urls.toStdString();
        // The jump: one link on the first page that leads to the second.
        QStringList decrypt{QStringLiteral("qpdf"), QStringLiteral("--json=1"),
                            QStringLiteral("--json-key=objects")};
        if (!password.isEmpty())
            decrypt << QStringLiteral("--password=") + password;
        // qpdf's version 1 JSON keys each object by its reference, so page keys and the targets in
        // /Dest arrays can be compared directly.
        const QJsonObject objects = QJsonDocument::fromJson(runTool(decrypt << pdf).output.toUtf8())
                                        .object()
                                        .value(QStringLiteral("objects"))
                                        .toObject();
        QStringList pages;
        QStringList jumps;
        // Pages are collected by /Type /Page; only links with a /Dest count as jumps, so the three
        // links that lead out are not among them.
        for (auto object = objects.begin(); object != objects.end(); ++object) {
            const QJsonObject value = object.value().toObject();
            if (value.value(QStringLiteral("/Type")).toString() == QStringLiteral("/Page"))
                pages << object.key();
            if (value.value(QStringLiteral("/Subtype")).toString() == QStringLiteral("/Link") &&
                value.contains(QStringLiteral("/Dest")))
                jumps << value.value(QStringLiteral("/Dest")).toArray().at(0).toString();
        }
        // The workbook prints on two pages, so the jump must point at one of exactly these two.
        ASSERT_EQ(pages.size(), 2);
        EXPECT_EQ(jumps.size(), 1);
        // The size test comes first so that first() is never called on an empty list; the message
        // lists what was found.
        EXPECT_TRUE(jumps.size() == 1 && pages.contains(jumps.first()))
            << jumps.join(QLatin1Char(' ')).toStdString();
    }
}

// A document's bookmarks are its headings, nested by level, and a presentation's
// its slides, as the office's own export has them; a document's link stays one.
TEST_F(CommandLineTest, DocumentsKeepTheirHeadingsAndLinks)
{
    // Two first-level headings and one second-level heading; the page break before "Second
    // chapter" puts it on page 2, which its bookmark must point at.
    const QString page = scratch.file(QStringLiteral("chapters.html"));
    writeFile(page, "<html><body><h1>Introduction</h1><p>First words.</p><h2>Details</h2>"
                    "<p>See <a href=\"https://example.org/doc\">the site</a>.</p>"
                    "<h1 style=\"page-break-before: always\">Second chapter</h1><p>More.</p>"
                    "</body></html>");
    const ProgramRun run = convert({QStringLiteral("-o"), out, page, fixture("deck.pptx")});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QJsonArray top =
        QJsonDocument::fromJson(
            runTool({QStringLiteral("qpdf"), QStringLiteral("--json"),
                     QStringLiteral("--json-key=outlines"), out + QStringLiteral("/chapters.pdf")})
                .output.toUtf8())
            .object()
            .value(QStringLiteral("outlines"))
            .toArray();
    // Only the two first-level headings are at the top; "Details" must be nested under
    // "Introduction" as its single child.
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0].toObject().value(QStringLiteral("title")).toString(),
              QStringLiteral("Introduction"));
    const QJsonArray kids = top[0].toObject().value(QStringLiteral("kids")).toArray();
    ASSERT_EQ(kids.size(), 1);
    EXPECT_EQ(kids[0].toObject().value(QStringLiteral("title")).toString(),
              QStringLiteral("Details"));
    EXPECT_EQ(top[1].toObject().value(QStringLiteral("title")).toString(),
              QStringLiteral("Second chapter"));
    EXPECT_EQ(top[1].toObject().value(QStringLiteral("destpageposfrom1")).toInt(), 2);
    const QString urls = runTool({QStringLiteral("pdfinfo"), QStringLiteral("-url"),
                                  out + QStringLiteral("/chapters.pdf")})
                             .output;
    // The link inside the paragraph must stay a link on page 1 of the document's PDF.
    EXPECT_TRUE(urls.contains(QStringLiteral("   1  Annotation    https://example.org/doc")))
        << urls.toStdString();
    // The presentation's bookmarks are its slides in order, so bookmark i (from 0) must point at
    // page i + 1, e.g. the third bookmark ends in "@3".
    const QStringList slides = bookmarksOf(out + QStringLiteral("/deck.pdf"));
    EXPECT_FALSE(slides.isEmpty());
    for (qsizetype i = 0; i < slides.size(); ++i)
        EXPECT_TRUE(slides[i].endsWith(QStringLiteral("@%1").arg(i + 1)))
            << slides[i].toStdString();
}

// A list of files with --null brings names that no line-based list could: a line
// break and spaces in a name; every file is converted under its own name.
// The text of each page of pdf, in order.
QStringList pageTexts(const QString& pdf)
{
    // pdftotext ends every page with a form feed, so splitting "A\fB\f" gives "A", "B" and an
    // empty last piece, which is dropped to leave two pages.
    QStringList pages = runTool({QStringLiteral("pdftotext"), QStringLiteral("-enc"),
                                 QStringLiteral("UTF-8"), pdf, QStringLiteral("-")})
                            .output.split(QLatin1Char('\f'));
    // Only a last piece that is blank after trimming is removed; a page that holds text is kept
    // even when it is the last.
    if (!pages.isEmpty() && pages.constLast().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The size of every page of pdf, "W x H" in points.
QStringList pageSizes(const QString& pdf)
{
    // Pages 1 to 9999 make pdfinfo print one size line per page rather than a single size for the
    // first.
    const CommandOutput info =
        runTool({QStringLiteral("pdfinfo"), QStringLiteral("-f"), QStringLiteral("1"),
                 QStringLiteral("-l"), QStringLiteral("9999"), pdf});
    // Captures "W x H" from each "Page N size:" line, e.g. "792 x 612" from a landscape letter
    // page.
    static const QRegularExpression size(QStringLiteral("Page +\\d+ size: +([\\d.]+ x [\\d.]+)"));
    QStringList sizes;
    for (auto it = size.globalMatch(info.output); it.hasNext();)
        sizes << it.next().captured(1);
    return sizes;
}

// The user shapes a workbook's pages: fitted to one page wide, every row keeps its
// first and last columns on one page and no cell's text is lost; one paper and
// orientation for every page; the sheets chosen by name (hidden ones too), position
// and range, with bookmarks for those only; a sheet the file lacks fails that file
// alone; print areas set aside. The workbooks themselves never change, and no lock
// file appears beside them.
TEST_F(CommandLineTest, LayoutShapesTheWorkbooksPages)
{
    // The workbooks' bytes and the fixture folder's listing are taken before any run, to prove at
    // the end that nothing was changed or added beside them.
    const QString wide = fixture("wide.xlsx");
    const QString navigation = fixture("navigation.xlsx");
    const QString papers = fixture("paper sizes.xlsx");
    const QByteArray wideBytes = readFile(wide);
    const QByteArray navigationBytes = readFile(navigation);
    const QDir fixtureFolder = QFileInfo(wide).dir();
    const QStringList filesBefore = fixtureFolder.entryList(QDir::Files | QDir::Hidden);

    // Each variant converts into its own scratch folder, returned with the run so later checks can
    // reuse an earlier variant's PDF.
    const auto run = [this](const QString& name, const QStringList& arguments) {
        const QString folder = scratch.file(name);
        QDir().mkpath(folder);
        return std::pair{convert(QStringList{QStringLiteral("-o"), folder} + arguments), folder};
    };
    // Matches a whole word made of the prefix and a row number, so for row 1 "first1" matches but
    // "first12" does not, since no word boundary follows the 1.
    const auto hasRowEnd = [](const QString& text, const char* end, int row) {
        return text.contains(
            QRegularExpression(QStringLiteral("\\b%1%2\\b").arg(QLatin1String(end)).arg(row)));
    };

    // As the workbook, the last columns print on pages of their own.
    const auto [asIs, asIsFolder] = run(QStringLiteral("as is"), {wide});
    ASSERT_EQ(asIs.exitCode, 0) << asIs.output.toStdString();
    const QStringList asIsPages = pageTexts(asIsFolder + QStringLiteral("/wide.pdf"));
    ASSERT_GT(asIsPages.size(), 1);
    // Without fitting, the first page holds row 1's first cell but not its last, so the widest
    // columns print on later pages.
    EXPECT_TRUE(hasRowEnd(asIsPages[0], "first", 1) && !hasRowEnd(asIsPages[0], "last", 1));

    const auto [fitted, fittedFolder] =
        run(QStringLiteral("fitted"), {QStringLiteral("--fit-width"), QStringLiteral("1"), wide});
    ASSERT_EQ(fitted.exitCode, 0) << fitted.output.toStdString();
    const QStringList fittedPages = pageTexts(fittedFolder + QStringLiteral("/wide.pdf"));
    ASSERT_FALSE(fittedPages.isEmpty());
    // Fitting to one page wide must need fewer pages than the workbook's own layout.
    EXPECT_LT(fittedPages.size(), asIsPages.size());
    // On every fitted page a row's first and last cells appear together or not at all, for each of
    // the 40 rows.
    for (qsizetype page = 0; page < fittedPages.size(); ++page)
        for (int row = 1; row <= 40; ++row)
            EXPECT_EQ(hasRowEnd(fittedPages[page], "first", row),
                      hasRowEnd(fittedPages[page], "last", row))
                << "page " << page + 1 << ", row " << row;
    const QString allFitted = fittedPages.join(QLatin1Char('\n'));
    for (int row = 1; row <= 40; ++row)
        EXPECT_TRUE(hasRowEnd(allFitted, "first", row) && hasRowEnd(allFitted, "last", row)) << row;
    // Every middle column c2 to c23 appears 40 times, once per row, so no cell's text was cut off
    // by the fitting.
    for (int column = 2; column < 24; ++column)
        EXPECT_EQ(allFitted.count(QRegularExpression(QStringLiteral("\\bc%1\\b").arg(column))), 40)
            << column;

    // Letter, landscape, on every page of a workbook of several sheets.
    const auto [letter, letterFolder] =
        run(QStringLiteral("letter"),
            {QStringLiteral("--paper"), QStringLiteral("letter"), QStringLiteral("--orientation"),
             QStringLiteral("landscape"), papers});
    ASSERT_EQ(letter.exitCode, 0) << letter.output.toStdString();
    const QStringList sizes = pageSizes(letterFolder + QStringLiteral("/paper sizes.pdf"));
    // At least six pages, so the paper and orientation are checked on pages from several sheets.
    ASSERT_GE(sizes.size(), 6);
    // Letter landscape is 11 by 8.5 inches, which at 72 points per inch is 792 by 612; every page
    // must have that size.
    EXPECT_EQ(sizes, QStringList(sizes.size(), QStringLiteral("792 x 612")));

    // Sheets by name (a hidden one), by position and by range.
    const struct
    {
        const char* name;
        QStringList entries;
        QStringList bookmarks;
        QStringList printed;
        QStringList left;
    } choices[] = {
        {"by name and position",
         {QStringLiteral("Rates"), QStringLiteral("5")},
         {QStringLiteral("Rates@1"), QStringLiteral("Last, one@2")},
         {QStringLiteral("Hidden rates"), QStringLiteral("Last sheet")},
         {QStringLiteral("Line 1"), QStringLiteral("Chinese sheet"),
          QStringLiteral("Printed master")}},
        {"by range",
         {QStringLiteral("2-3")},
         {QStringLiteral("Rates@1"), QStringLiteral("数据@2")},
         {QStringLiteral("Hidden rates"), QStringLiteral("Chinese sheet")},
         {QStringLiteral("Line 1"), QStringLiteral("Last sheet"),
          QStringLiteral("Printed master")}},
    };
    // The first choice picks the hidden sheet "Rates" by name and the fifth sheet by position; the
    // second picks sheets 2 and 3 by range. Bookmarks then count pages of the smaller PDF from 1.
    for (const auto& c : choices) {
        SCOPED_TRACE(c.name);
        QStringList arguments;
        for (const QString& entry : c.entries)
            arguments << QStringLiteral("--sheets") << entry;
        const auto [chosen, folder] = run(QString::fromLatin1(c.name), arguments << navigation);
        ASSERT_EQ(chosen.exitCode, 0) << chosen.output.toStdString();
        const QString pdf = folder + QStringLiteral("/navigation.pdf");
        EXPECT_EQ(bookmarksOf(pdf), c.bookmarks);
        const QString text = pageTexts(pdf).join(QLatin1Char('\n'));
        for (const QString& printed : c.printed)
            EXPECT_TRUE(text.contains(printed)) << printed.toStdString();
        for (const QString& left : c.left)
            EXPECT_FALSE(text.contains(left)) << left.toStdString();
    }

    // A file that lacks the named sheet fails and names the sheets it has; the other
    // file of the run is converted.
    const auto [lacking, lackingFolder] =
        run(QStringLiteral("lacking"), {QStringLiteral("--sheets"), QStringLiteral("数据"),
                                        fixture("three sheets.xlsx"), navigation});
    // Exit code 1 marks that one file failed; the rest of the run is still done.
    EXPECT_EQ(lacking.exitCode, 1);
    EXPECT_TRUE(lacking.output.contains(
        QStringLiteral("the workbook has no sheet \"数据\"; it has 3 sheets: \"North\", "
                       "\"South\", \"East\"")))
        << lacking.output.toStdString();
    EXPECT_FALSE(QFile::exists(lackingFolder + QStringLiteral("/three sheets.pdf")));
    EXPECT_EQ(bookmarksOf(lackingFolder + QStringLiteral("/navigation.pdf")),
              QStringList{QStringLiteral("数据@1")});

    // Print areas set aside: the cell outside the print range prints.
    const QString outside = QStringLiteral("Outside the print range");
    // With print areas set aside the cell outside them prints; the letter run above, without this
    // option, serves as the contrast where it does not.
    const auto [whole, wholeFolder] =
        run(QStringLiteral("whole"), {QStringLiteral("--ignore-print-areas"), papers});
    ASSERT_EQ(whole.exitCode, 0) << whole.output.toStdString();
    EXPECT_TRUE(pageTexts(wholeFolder + QStringLiteral("/paper sizes.pdf"))
                    .join(QLatin1Char('\n'))
                    .contains(outside));
    EXPECT_FALSE(pageTexts(letterFolder + QStringLiteral("/paper sizes.pdf"))
                     .join(QLatin1Char('\n'))
                     .contains(outside));

    // Both workbooks are byte for byte as before, and the fixture folder holds the same files, so
    // no lock file was left beside them.
    EXPECT_EQ(readFile(wide), wideBytes);
    EXPECT_EQ(readFile(navigation), navigationBytes);
    EXPECT_EQ(fixtureFolder.entryList(QDir::Files | QDir::Hidden), filesBefore);
}

// The report of a run, by the real office: for a workbook from elsewhere every field
// says what happened to it (its hidden sheet, its replaced fonts, its linked
// picture, its macros); a file that fails and a PDF that is kept have their lines
// too, in the order of the inputs. The people's notes go under the file's line.
TEST_F(CommandLineTest, TheReportAccountsForEveryFile)
{
    // A PDF already in place for "one sheet" is kept without --overwrite, giving the "kept" line;
    // the corrupt file gives the "failed" line and exit code 1.
    const QString report = scratch.file(QStringLiteral("report.jsonl"));
    writeFile(out + QStringLiteral("/one sheet.pdf"), "%PDF-1.4 old");
    const ProgramRun run =
        convert({QStringLiteral("-o"), out, QStringLiteral("--report"), report,
                 fixture("report.xlsm"), fixture("corrupt.xlsx"), fixture("one sheet.xlsx")});
    EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
    QList<QJsonObject> lines;
    // The report has one JSON object per line; empty lines, such as the one after the final
    // newline, are skipped.
    for (const QByteArray& line : readFile(report).split('\n'))
        if (!line.isEmpty())
            lines << QJsonDocument::fromJson(line).object();
    // One line per input, in the order the inputs were given.
    ASSERT_EQ(lines.size(), 3) << readFile(report).toStdString();

    const QJsonObject& book = lines[0];
    EXPECT_EQ(book.value(QStringLiteral("file")).toString(), fixture("report.xlsm"));
    EXPECT_EQ(book.value(QStringLiteral("status")).toString(), QStringLiteral("converted"));
    EXPECT_EQ(book.value(QStringLiteral("pdf")).toString(), out + QStringLiteral("/report.pdf"));
    EXPECT_TRUE(book.value(QStringLiteral("reason")).isNull());
    EXPECT_EQ(book.value(QStringLiteral("pages")).toInt(), 1);
    EXPECT_EQ(book.value(QStringLiteral("sheets")).toArray(),
              (QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Budget")},
                                      {QStringLiteral("first_page"), 1},
                                      {QStringLiteral("pages"), 1}}}));
    EXPECT_EQ(book.value(QStringLiteral("skipped")).toArray(),
              (QJsonArray{QJsonObject{{QStringLiteral("sheet"), QStringLiteral("Rates")},
                                      {QStringLiteral("why"), QStringLiteral("hidden")}}}));
    // Each replaced font becomes "asked>used:same" or "asked>used:other" after whether the
    // replacement has the same metrics, so a single string check covers all three fields.
    const QJsonArray fonts = book.value(QStringLiteral("fonts")).toArray();
    QStringList replaced;
    for (const QJsonValue& font : fonts)
        replaced << QStringLiteral("%1>%2:%3")
                        .arg(font[QStringLiteral("asked")].toString(),
                             font[QStringLiteral("used")].toString(),
                             font[QStringLiteral("metric_compatible")].toBool()
                                 ? QStringLiteral("same")
                                 : QStringLiteral("other"));
    EXPECT_TRUE(replaced.contains(QStringLiteral("Calibri>Carlito:same")))
        << replaced.join(QLatin1Char(' ')).toStdString();
    // The unknown font is replaced exactly once, and by a font without the same metrics.
    EXPECT_EQ(replaced.filter(QStringLiteral("Quillwort Sans>")).size(), 1);
    EXPECT_TRUE(replaced.filter(QStringLiteral("Quillwort Sans>"))
                    .constFirst()
                    .endsWith(QStringLiteral(":other")));
    // A font that was available is not listed as replaced.
    EXPECT_TRUE(replaced.filter(QStringLiteral("Liberation Sans>")).isEmpty());
    // The picture linked from the web is listed as blocked, not fetched.
    EXPECT_EQ(book.value(QStringLiteral("blocked")).toArray(),
              QJsonArray{QStringLiteral("http://example.invalid/logo.png")});
    EXPECT_TRUE(book.value(QStringLiteral("macros")).toBool());
    EXPECT_GT(book.value(QStringLiteral("seconds")).toDouble(), 0.0);

    EXPECT_EQ(lines[1].value(QStringLiteral("status")).toString(), QStringLiteral("failed"));
    EXPECT_FALSE(lines[1].value(QStringLiteral("reason")).toString().isEmpty());
    EXPECT_TRUE(lines[1].value(QStringLiteral("pdf")).isNull());
    EXPECT_EQ(lines[2].value(QStringLiteral("status")).toString(), QStringLiteral("kept"));
    EXPECT_EQ(lines[2].value(QStringLiteral("pdf")).toString(),
              out + QStringLiteral("/one sheet.pdf"));

    // Each finding of the workbook also appears as a "note:" line under its file name in the
    // program's output.
    for (const char* note : {"note: report.xlsm: Calibri replaced by Carlito (same widths)",
                             "note: report.xlsm: the hidden sheet \"Rates\" was not printed",
                             "note: report.xlsm: http://example.invalid/logo.png was not fetched",
                             "note: report.xlsm: its macros were not run"})
        EXPECT_TRUE(run.output.contains(QString::fromUtf8(note))) << note;

    // A workbook without such things has no notes, and with "-" the report is
    // standard output alone.
    const CommandOutput piped =
        runTool({QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("\"$0\" -o \"$1\" --overwrite --report - \"$2\" 2>/dev/null"),
                 Program, out, fixture("one sheet.xlsx")});
    // The shell passes the program as $0, the output folder as $1 and the workbook as $2, and
    // drops standard error, so standard output must hold the single report line and nothing else.
    const QStringList stdoutLines = piped.output.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(stdoutLines.size(), 1) << piped.output.toStdString();
    // --overwrite is given because the PDF kept earlier in this test is still there; with it the
    // file is converted, not kept.
    EXPECT_EQ(QJsonDocument::fromJson(stdoutLines[0].toUtf8())
                  .object()
                  .value(QStringLiteral("status"))
                  .toString(),
              QStringLiteral("converted"));
}

// The README's recipe for batches beyond one machine, with this machine as its only
// host: GNU parallel hands each host a share of the list, one conversion at a time
// per host, and the reports are gathered into one.
TEST_F(CommandLineTest, ManyMachinesRecipeGathersEveryReport)
{
    // On a developer machine without GNU parallel the test is skipped, but in CI its absence is a
    // failure.
    if (QStandardPaths::findExecutable(QStringLiteral("parallel")).isEmpty()) {
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "GNU parallel is not installed (scripts/install-deps.sh)";
        GTEST_SKIP() << "GNU parallel is not installed";
    }
    const QString archive = scratch.file(QStringLiteral("archive"));
    // The workbooks sit in a subfolder with a space in its name, which the NUL-separated list from
    // find carries through unchanged.
    QDir().mkpath(archive + QStringLiteral("/sub folder"));
    for (const char* name : {"one sheet.xlsx", "three sheets.xlsx", "navigation.xlsx"})
        QFile::copy(fixture(name),
                    archive + QStringLiteral("/sub folder/") + QString::fromUtf8(name));
    // Run from the scratch folder: find lists the workbooks with NUL separators, parallel runs one
    // job at a time on the local host with at most two files per call, and each call writes a
    // report named by its job number; three files give two jobs and two reports, then joined.
    const QString script = QStringLiteral(
        "cd \"$1\" && find \"$2\" -name '*.xls*' -print0 |"
        " parallel -0 -S 1/: -N 2 \"$0\" -q -o pdf --report pdf/report-{#}.jsonl {} &&"
        " cat pdf/report-*.jsonl > report.jsonl");
    QDir().mkpath(scratch.file(QStringLiteral("pdf")));
    const CommandOutput ran = runTool(
        {QStringLiteral("sh"), QStringLiteral("-c"), script, Program, scratch.path(), archive});
    ASSERT_EQ(ran.exitCode, 0) << ran.output.toStdString();
    const QList<QByteArray> lines =
        readFile(scratch.file(QStringLiteral("report.jsonl"))).trimmed().split('\n');
    // The joined report must hold one line for each of the three workbooks.
    ASSERT_EQ(lines.size(), 3);
    QStringList files;
    for (const QByteArray& line : lines) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        EXPECT_EQ(object.value(QStringLiteral("status")).toString(), QStringLiteral("converted"));
        files << QFileInfo(object.value(QStringLiteral("file")).toString()).fileName();
    }
    // Jobs may finish in any order, so the file names are sorted before comparing.
    files.sort();
    EXPECT_EQ(files,
              (QStringList{QStringLiteral("navigation.xlsx"), QStringLiteral("one sheet.xlsx"),
                           QStringLiteral("three sheets.xlsx")}));
}

TEST_F(CommandLineTest, FilesFromAListWithNulBytes)
{
    // The name holds a line break and spaces, which a line-based list would split.
    const QString odd = scratch.file(QStringLiteral("line\nbreak and space.xlsx"));
    ASSERT_TRUE(QFile::copy(fixture("one sheet.xlsx"), odd));
    const QString list = scratch.file(QStringLiteral("list"));
    // Each name is written in the local file name encoding and followed by a NUL byte, the last
    // one included.
    writeFile(list, QFile::encodeName(odd) + '\0' + QFile::encodeName(fixture("photo.png")) + '\0');
    const ProgramRun run = convert({QStringLiteral("-o"), out, QStringLiteral("--files-from"), list,
                                    QStringLiteral("--null")});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    // The PDF keeps the line break in its name.
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/line\nbreak and space.pdf")));
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/photo.pdf")));
}

// In a batch the office prints each file while Ghostscript makes the PDF of the one
// before: every PDF still holds its own workbook, whole, and nothing of another,
// also after a print that reached the printer as several jobs ("paper sizes").
TEST_F(CommandLineTest, EveryPdfOfABatchHoldsItsOwnWorkbook)
{
    // A workbook of the batch: its page count and a phrase that appears in it alone.
    struct Book
    {
        const char* name;
        int pages;
        const char* words;
    };
    // "paper sizes" reaches the printer as several jobs, so its PDF must still be whole, with all
    // six pages.
    const Book books[] = {
        {"one sheet", 1, "Quarterly sums"},  {"paper sizes", 6, "Sheet Letter wide"},
        {"three sheets", 3, "Region East"},  {"mixed", 3, "Turned sheet"},
        {"landscape", 2, "Landscape sheet"},
    };
    QStringList arguments{QStringLiteral("-o"), out};
    for (const Book& book : books)
        arguments << fixture(QString::fromUtf8(book.name) + QStringLiteral(".xlsx"));
    const ProgramRun run = convert(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();

    for (const Book& book : books) {
        SCOPED_TRACE(book.name);
        const QString pdf =
            out + QLatin1Char('/') + QString::fromUtf8(book.name) + QStringLiteral(".pdf");
        const QString info = runTool({QStringLiteral("pdfinfo"), pdf}).output;
        // The page count shows each PDF is whole, not cut short or joined with a neighbour.
        EXPECT_TRUE(info.contains(QStringLiteral("Pages:           %1\n").arg(book.pages)))
            << info.toStdString();
        // simplified() folds line breaks and runs of spaces into single spaces, so a phrase split
        // over lines by pdftotext still matches.
        const QString text =
            runTool({QStringLiteral("pdftotext"), pdf, QStringLiteral("-")}).output.simplified();
        for (const Book& other : books)
            EXPECT_EQ(text.contains(QString::fromUtf8(other.words)), &other == &book)
                << other.words << " in " << text.toStdString();
    }
    // After the batch the work folder holds nothing but the lock file and the "Tabloria" entry.
    QStringList work = QDir(UserWorkFolder()).entryList(QDir::Files | QDir::Hidden);
    work.removeAll(QStringLiteral("conversion.lock"));
    work.removeAll(QStringLiteral("Tabloria"));
    EXPECT_EQ(work, QStringList());
}

// Without a description the PDF is titled after its source file and written by the
// user, never with the printed job's internal name.
TEST_F(CommandLineTest, EmptyDescriptionGivesFileNameAndUser)
{
    // A copy with a non-ASCII name checks that the title keeps the source's full file name.
    const QString report = scratch.file(QStringLiteral("報告.xlsx"));
    ASSERT_TRUE(QFile::copy(fixture("one sheet.xlsx"), report));
    const ProgramRun run =
        convert({QStringLiteral("-o"), out, fixture("budget.xls"), report, fixture("photo.png")});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const passwd* me = ::getpwuid(::getuid());
    // The author is the first comma-separated field of the account's GECOS entry, so "Full
    // Name,Room,," gives "Full Name"; an empty field falls back to the login name.
    const QString gecos =
        QString::fromLocal8Bit(me->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
    const QString user = gecos.isEmpty() ? QString::fromLocal8Bit(me->pw_name) : gecos;
    for (const char* name : {"budget.xls", "報告.xlsx", "photo.png"}) {
        SCOPED_TRACE(name);
        // The PDF name is the source name up to its first dot, so "budget.xls" gives "budget.pdf".
        const QString pdf = out + QLatin1Char('/') +
                            QString::fromUtf8(name).section(QLatin1Char('.'), 0, 0) +
                            QStringLiteral(".pdf");
        const QString info = runTool({QStringLiteral("pdfinfo"), pdf}).output;
        // The title is the source file name with its extension, e.g. "budget.xls".
        EXPECT_TRUE(
            info.contains(QStringLiteral("Title:           %1\n").arg(QString::fromUtf8(name))))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("Author:          %1\n").arg(user)))
            << info.toStdString();
    }
}

// A PDF that is already there is left untouched and reported as kept, with exit code 0; only
// --overwrite replaces it.
TEST_F(CommandLineTest, ExistingPdfIsKeptWithoutOverwrite)
{
    writeFile(out + QStringLiteral("/budget.pdf"), "mine");
    ProgramRun run = convert({QStringLiteral("-o"), out, fixture("budget.xls")});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(
        run.output.contains(QStringLiteral("kept: ") + out + QStringLiteral("/budget.pdf")));
    EXPECT_EQ(readFile(out + QStringLiteral("/budget.pdf")), "mine");

    run =
        convert({QStringLiteral("--overwrite"), QStringLiteral("-o"), out, fixture("budget.xls")});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // With --overwrite the placeholder text is replaced by a real PDF, which starts with "%PDF".
    EXPECT_TRUE(readFile(out + QStringLiteral("/budget.pdf")).startsWith("%PDF"));
}

// Each failure names its file and reason; per-file failures give exit code 1 and leave the other
// files converted, while refusals of the whole command line give exit code 2.
TEST_F(CommandLineTest, ClearErrors)
{
    ProgramRun run = convert({QStringLiteral("-o"), out, fixture("missing.xlsx"),
                              fixture("corrupt.xlsx"), fixture("photo.png")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.contains(
        QStringLiteral("failed: %1: the file does not exist").arg(fixture("missing.xlsx"))))
        << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("failed: %1: ").arg(fixture("corrupt.xlsx"))));
    EXPECT_TRUE(run.output.contains(QStringLiteral("converted: %1/photo.pdf").arg(out)));

    // An output folder that does not exist fails the run with exit code 1.
    run = convert(
        {QStringLiteral("-o"), scratch.file(QStringLiteral("nowhere")), fixture("photo.png")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.contains(QStringLiteral("does not exist"))) << run.output.toStdString();

    // Two inputs that would make the same PDF: refused before anything is converted.
    ASSERT_TRUE(QFile::copy(fixture("photo.png"), scratch.file(QStringLiteral("photo.png"))));
    // Two photo.png files from different folders would both become photo.pdf; the run is refused
    // with exit code 2 before budget.xls, listed between them, is converted.
    run = convert({QStringLiteral("--overwrite"), QStringLiteral("-o"), out, fixture("photo.png"),
                   fixture("budget.xls"), scratch.file(QStringLiteral("photo.png"))});
    EXPECT_EQ(run.exitCode, 2) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(
        QStringLiteral("these files would all become %1/photo.pdf: %2, %3")
            .arg(out, fixture("photo.png"), scratch.file(QStringLiteral("photo.png")))))
        << run.output.toStdString();
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("/budget.pdf")));

    // A user password without an owner password is refused with exit code 2.
    run = convert({QStringLiteral("--user-password"), QStringLiteral("x"), fixture("photo.png")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.output.contains(QStringLiteral("needs an owner password")))
        << run.output.toStdString();

    // Without LibreOffice and Ghostscript on the PATH.
    run = convert({QStringLiteral("--overwrite"), QStringLiteral("-o"), out,
                   fixture("one sheet.xlsx"), fixture("photo.png")},
                  {{QStringLiteral("PATH"), scratch.file(QStringLiteral("empty"))}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.contains(QStringLiteral("无法启动Excel服务器!")))
        << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("Install the libreoffice-calc package")));
    EXPECT_TRUE(run.output.contains(QStringLiteral("Install the ghostscript package")))
        << run.output.toStdString();
    // The workbook fails, and the photo.pdf from the first run of this test is still in place
    // afterwards.
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("/one sheet.pdf")));
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/photo.pdf"))) << "the earlier PDF stays";
}

// Whether picture is source, or source enlarged by a whole number, pixel for pixel.
bool samePixels(const QImage& source, const QImage& picture)
{
    // The zero-width check comes first so that the modulo never divides by zero; any other width
    // must be a whole multiple of the source's.
    if (source.width() == 0 || picture.width() % source.width() != 0 ||
        picture.height() % source.height() != 0)
        return false;
    // The scale must be the same in both directions, so 122 by 94 from 61 by 47 gives 2 and 2, and
    // passes.
    const int kx = picture.width() / source.width(), ky = picture.height() / source.height();
    if (kx != ky)
        return false;
    // Each pixel of the picture is compared with the source pixel it was enlarged from: at scale
    // 2, pixel (5, 3) is compared with (2, 1).
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != source.pixel(x / kx, y / ky))
                return false;
    return true;
}

// "Flate" keeps a picture lossless from the file to the PDF, also one that came as
// JPEG; "JPEG" still compresses it as JPEG.
TEST_F(CommandLineTest, FlatePicturesComeBackPixelForPixel)
{
    // An odd size and random pixels, so any lossy step or resampling changes some pixel and fails
    // the comparison.
    QImage noise(61, 47, QImage::Format_RGB32);
    // A fixed seed makes the picture the same on every run.
    quint32 state = 12345;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            // A linear congruential step; the top 24 bits of the state become the colour and the
            // alpha byte is set fully opaque.
            state = state * 1664525u + 1013904223u;
            noise.setPixel(x, y, 0xFF000000u | (state >> 8));
        }
    const QString png = scratch.file(QStringLiteral("noise.png")),
                  jpg = scratch.file(QStringLiteral("grain.jpg"));
    ASSERT_TRUE(noise.save(png));
    // The JPEG is saved at quality 60, so its decoded pixels differ from the noise; the check
    // below compares against the decoded JPEG, not against the noise.
    ASSERT_TRUE(noise.save(jpg, "JPEG", 60));

    ProgramRun run = convert(
        {QStringLiteral("--images"), QStringLiteral("flate"), QStringLiteral("-o"), out, png, jpg});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    for (const QString& source : {png, jpg}) {
        SCOPED_TRACE(source.toStdString());
        const QString pdf =
            out + QLatin1Char('/') + QFileInfo(source).completeBaseName() + QStringLiteral(".pdf");
        const QString list =
            runTool({QStringLiteral("pdfimages"), QStringLiteral("-list"), pdf}).output;
        // pdfimages -list names the encoding of each picture; with flate no picture may be stored
        // as JPEG, also the one that came as JPEG.
        EXPECT_FALSE(list.contains(QStringLiteral("jpeg"))) << list.toStdString();
        const QString prefix = scratch.file(QFileInfo(source).completeBaseName());
        ASSERT_EQ(
            runTool({QStringLiteral("pdfimages"), QStringLiteral("-png"), pdf, prefix}).exitCode,
            0);
        // pdfimages -png names the first picture it writes prefix-000.png.
        const QImage extracted(prefix + QStringLiteral("-000.png"));
        ASSERT_FALSE(extracted.isNull()) << list.toStdString();
        // Both images are brought to the same 32-bit format, so only the colours are compared and
        // not how they are stored.
        EXPECT_TRUE(samePixels(QImage(source).convertToFormat(QImage::Format_RGB32),
                               extracted.convertToFormat(QImage::Format_RGB32)))
            << extracted.width() << "x" << extracted.height();
    }

    // Running again with jpeg on the same PNG must store its picture as JPEG; --overwrite replaces
    // the PDF made by the first run.
    run = convert({QStringLiteral("--overwrite"), QStringLiteral("--images"),
                   QStringLiteral("jpeg"), QStringLiteral("-o"), out, png});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(runTool({QStringLiteral("pdfimages"), QStringLiteral("-list"),
                         out + QStringLiteral("/noise.pdf")})
                    .output.contains(QStringLiteral("jpeg")));
}

// A user other than root: the spool file is theirs with mode 0600, and an output
// folder they cannot write to is refused before anything is converted.
TEST_F(CommandLineTest, AnotherUserConvertsAWorkbook)
{
    // Creating and removing an account needs root, so other users skip this test.
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to create a test user";
    const QString user = QStringLiteral("tabloria-tc");
    const QString home = scratch.file(QStringLiteral("home"));
    // An account left by an earlier run of this test is removed first, so useradd can create it
    // afresh.
    runTool({QStringLiteral("userdel"), user});
    ASSERT_EQ(runTool({QStringLiteral("useradd"), QStringLiteral("--system"),
                       QStringLiteral("--home-dir"), home, QStringLiteral("--create-home"),
                       QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"), user})
                  .exitCode,
              0);
    // The new account's numeric ids are needed for chown and for the ownership checks below.
    const passwd* entry = ::getpwnam(user.toLocal8Bit().constData());
    ASSERT_NE(entry, nullptr);
    const uid_t uid = entry->pw_uid;
    ::chmod(QFile::encodeName(scratch.path()).constData(), 0755);
    const QString theirs = scratch.file(QStringLiteral("theirs"));
    QDir().mkpath(theirs);
    // The output folder belongs to the new user, so the conversion can write there.
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), uid, entry->pw_gid), 0);
    // The program must be reachable by the user, wherever the build lives.
    const QString program = scratch.file(QStringLiteral("tabloria-convert"));
    // The program is copied into the scratch folder and made executable for all, since the new
    // user may not reach the build folder.
    ASSERT_TRUE(QFile::copy(Program, program));
    ::chmod(QFile::encodeName(program).constData(), 0755);

    PosixProcessRunner runner;
    // Runs the copied program as the new user through runuser, with HOME set to the user's home
    // and the two XDG variables handed to the runner as std::nullopt.
    auto asUser = [&](const QStringList& args) {
        ProcessRequest request;
        request.arguments = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), user,
                                        QStringLiteral("--"), program} +
                            args;
        request.environment = {{QStringLiteral("HOME"), home},
                               {QStringLiteral("XDG_CACHE_HOME"), std::nullopt},
                               {QStringLiteral("XDG_RUNTIME_DIR"), std::nullopt}};
        request.timeout = std::chrono::minutes(5);
        return runner.RunAndWait(request);
    };

    // The passwords come from files of the user's; meanwhile every process's
    // arguments are read, as any local user can, and none may show them.
    const QString ownerFile = theirs + QStringLiteral("/owner"),
                  userFile = theirs + QStringLiteral("/user");
    writeFile(ownerFile, "Owner Geheim 42\n");
    writeFile(userFile, "User Geheim 42\n");
    // The password files belong to the new user with mode 0600, so only that user can read them.
    for (const QString& f : {ownerFile, userFile}) {
        ASSERT_EQ(::chown(QFile::encodeName(f).constData(), uid, entry->pw_gid), 0);
        ::chmod(QFile::encodeName(f).constData(), 0600);
    }
    // Until the conversion ends, a thread keeps reading the command line of every process in /proc
    // and counts each that holds "Geheim", the word both passwords share.
    std::atomic<bool> running{true};
    std::atomic<int> sightings{0}, scans{0};
    std::thread reader([&]() {
        while (running) {
            for (const QString& pid :
                 QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
                // Entries of /proc that are not processes, or processes that ended meanwhile,
                // simply fail to open and are skipped.
                if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains("Geheim"))
                    ++sightings;
            }
            // The scan count shows the reader really ran during the conversion; more than ten full
            // scans are required.
            ++scans;
        }
    });
    ProcessOutcome run =
        asUser({QStringLiteral("-o"), theirs, QStringLiteral("--owner-password-file"), ownerFile,
                QStringLiteral("--user-password-file"), userFile, fixture("one sheet.xlsx")});
    running = false;
    reader.join();
    // The run must succeed and no process's command line may ever have shown either password.
    EXPECT_TRUE(run.succeeded()) << run.output.toStdString();
    EXPECT_EQ(sightings, 0);
    EXPECT_GT(scans, 10);
    const QString pdf = theirs + QStringLiteral("/one sheet.pdf");
    EXPECT_TRUE(QFile::exists(pdf));
    // The PDF belongs to the new user, not to root.
    EXPECT_EQ(QFileInfo(pdf).ownerId(), uid);
    // Both passwords come from the files without their trailing newline: the owner password opens
    // the PDF, and qpdf then shows the user password as written in its file.
    EXPECT_TRUE(runTool({QStringLiteral("qpdf"), QStringLiteral("--password=Owner Geheim 42"),
                         QStringLiteral("--show-encryption"), pdf})
                    .output.contains(QStringLiteral("User password = User Geheim 42\n")));

    // The spool file went with the conversion; the work folder is still private.
    const QString folder = QString::fromStdString(WorkFolder::pathFor(uid));
    // The spool file is gone after the conversion.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/tmp.ps")));
    struct stat st
    {
    };
    // lstat examines the path itself, so a symbolic link in place of the work folder would not
    // pass for the folder it points to.
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0) << folder.toStdString();
    EXPECT_EQ(st.st_uid, uid);
    // The work folder belongs to the user, with read, write and search for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // The output folder belongs to root with mode 0755, so the new user cannot write to it and the
    // run fails with exit code 1.
    run =
        asUser({QStringLiteral("-o"), out, fixture("photo.png")}); // out belongs to root, mode 0755
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(run.output).contains(QStringLiteral("no permission to write")))
        << run.output.toStdString();

    // Processes the account may still have are killed and its work folder is removed, so userdel
    // can succeed and the next run starts clean.
    runTool({QStringLiteral("pkill"), QStringLiteral("-KILL"), QStringLiteral("-u"), user});
    runTool({QStringLiteral("rm"), QStringLiteral("-rf"),
             QString::fromStdString(WorkFolder::pathFor(uid))});
    EXPECT_EQ(runTool({QStringLiteral("userdel"), user}).exitCode, 0);
}

} // namespace

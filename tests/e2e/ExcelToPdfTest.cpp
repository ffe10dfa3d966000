// Workbooks to PDF through the real LibreOffice, CUPS queue "Pellucor", printer
// backend and Ghostscript, checked against LibreOffice's own PDF export.
#include "AutomationRegistry.h"
#include "ConvertExcel.h"
#include "CupsSpooler.h"
#include "ExcelApplication.h"
#include "Pacing.h"
#include "PosixProcessRunner.h"
#include "PrintContract.h"
#include "PrintJobWatch.h"
#include "ProcessSearch.h"
#include "ProgramFolder.h"

#include "E2eSupport.h"
#include "Fakes.h"
#include "OfficeContainers.h"
#include "TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>

namespace {

struct PageBox
{
    double width = 0;
    double height = 0;
    bool landscape() const { return width > height; }
};

// The pages as a reader shows them: the size with the page's rotation applied.
QList<PageBox> pagesOf(const QString& pdf)
{
    const CommandOutput info =
        runTool({QStringLiteral("pdfinfo"), QStringLiteral("-f"), QStringLiteral("1"),
                 QStringLiteral("-l"), QStringLiteral("9999"), pdf});
    QList<PageBox> pages;
    if (info.exitCode != 0)
        return pages;
    const QRegularExpression size(QStringLiteral("^Page +(\\d+) size: +([\\d.]+) x ([\\d.]+)"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpression rot(QStringLiteral("^Page +(\\d+) rot: +(\\d+)"),
                                 QRegularExpression::MultilineOption);
    for (auto it = size.globalMatch(info.output); it.hasNext();) {
        const auto m = it.next();
        pages.append({m.captured(2).toDouble(), m.captured(3).toDouble()});
    }
    for (auto it = rot.globalMatch(info.output); it.hasNext();) {
        const auto m = it.next();
        const qsizetype page = m.captured(1).toInt() - 1;
        if (page < pages.size() && m.captured(2).toInt() % 180 == 90)
            std::swap(pages[page].width, pages[page].height);
    }
    return pages;
}

// Same number of pages, each of the same paper turned the same way.
void expectSamePages(const QList<PageBox>& pages, const QList<PageBox>& expected)
{
    ASSERT_EQ(pages.size(), expected.size());
    for (qsizetype i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "page " << i + 1);
        const double shortSide = std::min(pages[i].width, pages[i].height);
        const double longSide = std::max(pages[i].width, pages[i].height);
        EXPECT_NEAR(shortSide, std::min(expected[i].width, expected[i].height), 2.0);
        EXPECT_NEAR(longSide, std::max(expected[i].width, expected[i].height), 2.0);
        EXPECT_EQ(pages[i].landscape(), expected[i].landscape());
    }
}

class ExcelToPdfTest : public E2eTest
{
protected:
    void SetUp() override
    {
        E2eTest::SetUp();
        QDir().mkpath(destination());
        RegisterExcelApplication(registry, office, spooler);
        otherProfileUrls = {referenceProfileUrl()};
    }

    static QString destination() { return fixtures->file(QStringLiteral("pdf")); }
    static QString referenceProfileUrl()
    {
        return QUrl::fromLocalFile(fixtures->file(QStringLiteral("reference-profile")))
            .toString(QUrl::FullyEncoded);
    }

    ConverterResult convert(const QString& name)
    {
        ConverterServices services{processes, spooler,          prompter,       pacing,
                                   registry,  UserWorkFolder(), programFolder()};
        return ConvertExcel(target(), fixtures->file(name), services);
    }

    static ConversionTarget target()
    {
        ConversionTarget t;
        t.destinationFolder = destination();
        return t;
    }

    // LibreOffice's own export of the same file, with a profile of its own.
    QString referencePdf(const QString& name)
    {
        const QString folder = fixtures->file(QStringLiteral("reference"));
        runExport(name, QStringLiteral("pdf"), folder);
        return folder + QLatin1Char('/') + QFileInfo(name).completeBaseName() +
               QStringLiteral(".pdf");
    }

    // The office saves fixtures in the formats it writes: name becomes the base name
    // with the extension of format ("xls:MS Excel 97").
    void saveAs(const QString& name, const QString& format)
    {
        runExport(name, format, fixtures->path());
    }

    // The office's --convert-to of the fixture name into folder.
    void runExport(const QString& name, const QString& format, const QString& folder)
    {
        ProcessRequest request;
        request.arguments = {QStringLiteral("soffice"),
                             QStringLiteral("-env:UserInstallation=") + referenceProfileUrl(),
                             QStringLiteral("--headless"),
                             QStringLiteral("--norestore"),
                             QStringLiteral("--convert-to"),
                             format,
                             QStringLiteral("--outdir"),
                             folder,
                             fixtures->file(name)};
        request.timeout = std::chrono::minutes(3);
        request.endGroupOnExit = true;
        processes.RunAndWait(request);
    }

    // One workbook of every kind that the spreadsheet converter takes, each with the
    // text "Kind <extension>": from the office's own export filters, with the content
    // type of a template with macros put into a workbook, and an Excel 2 file written
    // byte by byte. Made once for the suite.
    void makeWorkbookKinds()
    {
        static bool made = false;
        if (made)
            return;
        made = true;
        const QString script = QStringLiteral(R"(
import sys, openpyxl, zipfile
folder = sys.argv[1]
for kind in sys.argv[2:]:
    wb = openpyxl.Workbook(); ws = wb.active; ws.title = "Kind"
    ws["A1"] = "Kind " + kind; ws["B2"] = 42
    wb.save("%s/kind-%s.xlsx" % (folder, kind))
# A template with macros: the workbook's content type says so.
source = zipfile.ZipFile(folder + "/kind-xltm.xlsx")
with zipfile.ZipFile(folder + "/kind-xltm.xltm", "w", zipfile.ZIP_DEFLATED) as target:
    for item in source.infolist():
        data = source.read(item.filename)
        if item.filename == "[Content_Types].xml":
            data = data.replace(b"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml",
                                b"application/vnd.ms-excel.template.macroEnabled.main+xml")
        target.writestr(item, data)
)");
        const QStringList kinds{QStringLiteral("xlsx"), QStringLiteral("xls"),
                                QStringLiteral("xlt"),  QStringLiteral("xlsm"),
                                QStringLiteral("xltx"), QStringLiteral("xltm"),
                                QStringLiteral("ods"),  QStringLiteral("ots"),
                                QStringLiteral("fods"), QStringLiteral("csv")};
        const CommandOutput made_ =
            runTool(QStringList{QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"), script,
                                fixtures->path()} +
                    kinds);
        ASSERT_EQ(made_.exitCode, 0) << made_.output.toStdString();
        const std::pair<const char*, const char*> formats[] = {
            {"xls", "xls:MS Excel 97"},
            {"xlt", "xlt:MS Excel 97 Vorlage/Template"},
            {"xlsm", "xlsm:Calc MS Excel 2007 VBA XML"},
            {"xltx", "xltx:Calc MS Excel 2007 XML Template"},
            {"ods", "ods:calc8"},
            {"ots", "ots:calc8_template"},
            {"fods", "fods:OpenDocument Spreadsheet Flat XML"},
            {"csv", "csv:Text - txt - csv (StarCalc):44,34,76"},
        };
        for (const auto& [kind, format] : formats)
            saveAs(QStringLiteral("kind-%1.xlsx").arg(QLatin1String(kind)),
                   QString::fromUtf8(format));
        writeFile(
            fixtures->file(QStringLiteral("kind-xls2.xls")),
            excel2Workbook({QStringLiteral("Kind Excel 2"), QStringLiteral("second row")}, 42));
    }

    // A copy of budget.xls saved by the office with a password, as format.
    void makeLocked(const QString& name, const QString& filter)
    {
        if (QFile::exists(fixtures->file(name)))
            return;
        const QString password = fixtures->file(QStringLiteral("locked password"));
        // At most 15 characters: the old Excel format silently leaves a workbook open
        // when its password is longer.
        writeFile(password, "Sesam oeffne\n");
        ProcessRequest request;
        request.arguments = {QStringLiteral(SAVE_PROTECTED),
                             fixtures->file(QStringLiteral("budget.xls")), fixtures->file(name),
                             filter, password};
        request.timeout = std::chrono::minutes(3);
        const ProcessOutcome saved = processes.RunAndWait(request);
        ASSERT_TRUE(saved.succeeded()) << saved.output.toStdString();
    }

    PosixProcessRunner processes;
    FakePrompter prompter;
    ImmediatePacing pacing;
    AutomationRegistry registry;
};

// A workbook of every kind goes through the whole road and comes out with the pages
// and the text of the office's own export.
TEST_F(ExcelToPdfTest, EveryKindOfWorkbookBecomesThePdfLibreOfficeWouldExport)
{
    makeWorkbookKinds();
    const struct
    {
        const char* file;
        const char* text;
    } rows[] = {
        {"kind-xlsx.xlsx", "Kind xlsx"},   {"kind-xls.xls", "Kind xls"},
        {"kind-xlt.xlt", "Kind xlt"},      {"kind-xlsm.xlsm", "Kind xlsm"},
        {"kind-xltx.xltx", "Kind xltx"},   {"kind-xltm.xltm", "Kind xltm"},
        {"kind-ods.ods", "Kind ods"},      {"kind-ots.ots", "Kind ots"},
        {"kind-fods.fods", "Kind fods"},   {"kind-csv.csv", "Kind csv"},
        {"kind-xls2.xls", "Kind Excel 2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const QString name = QString::fromUtf8(row.file);
        ASSERT_TRUE(QFile::exists(fixture(name)))
            << QDir(fixtures->path()).entryList().join(QLatin1Char(' ')).toStdString();
        const ConverterResult result = convert(name);
        ASSERT_TRUE(result.written) << result.failure.toStdString();
        EXPECT_TRUE(prompter.shown.isEmpty());
        expectSamePages(pagesOf(result.outputPath), pagesOf(referencePdf(name)));
        const CommandOutput text =
            runTool({QStringLiteral("pdftotext"), result.outputPath, QStringLiteral("-")});
        EXPECT_TRUE(text.output.contains(QString::fromUtf8(row.text))) << text.output.toStdString();
    }
}

// Workbooks saved by the office with a password: converted with it, refused without
// it or with a wrong one, each time saying why.
TEST_F(ExcelToPdfTest, LockedWorkbookConvertsWithItsPasswordOnly)
{
    const std::pair<const char*, const char*> kinds[] = {{"locked.xls", "MS Excel 97"},
                                                         {"locked.ods", "calc8"}};
    for (const auto& [file, filter] : kinds) {
        SCOPED_TRACE(file);
        const QString name = QString::fromUtf8(file);
        makeLocked(name, QString::fromUtf8(filter));

        prompter.passwords = {std::nullopt};
        const ConverterResult without = convert(name);
        EXPECT_FALSE(without.written);
        EXPECT_FALSE(QFile::exists(without.outputPath));
        EXPECT_EQ(without.failure,
                  fixture(name) +
                      QStringLiteral(" is protected by a password: no password was given"));

        prompter.passwords = {QStringLiteral("Sesam")};
        const ConverterResult wrong = convert(name);
        EXPECT_FALSE(wrong.written);
        EXPECT_EQ(wrong.failure, QStringLiteral("The password does not open %1, so it was not "
                                                "converted.")
                                     .arg(fixture(name)));

        prompter.shown.clear();
        prompter.passwords = {QStringLiteral("Sesam oeffne")};
        const ConverterResult right = convert(name);
        ASSERT_TRUE(right.written) << right.failure.toStdString();
        EXPECT_TRUE(prompter.shown.isEmpty());
        const CommandOutput text =
            runTool({QStringLiteral("pdftotext"), right.outputPath, QStringLiteral("-")});
        EXPECT_TRUE(text.output.contains(QStringLiteral("Old format budget")))
            << text.output.toStdString();
        EXPECT_EQ(prompter.passwordsAskedFor.size(), 3);
        prompter.passwordsAskedFor.clear();
        EXPECT_EQ(spooler.defaultPrinter().value(), before);
        // The next kind has the same PDF name.
        QFile::remove(right.outputPath);
    }
}

TEST_F(ExcelToPdfTest, WorkbooksBecomeThePdfLibreOfficeWouldExport)
{
    const struct
    {
        const char* file;
        const char* text;
        qsizetype pages;
    } rows[] = {
        {"one sheet.xlsx", "Quarterly sums", 1},
        {"budget.xls", "Old format budget", 1},
        {"three sheets.xlsx", "Region South", 3},
        // Wider than a page: two landscape pages.
        {"landscape.xlsx", "Landscape sheet", 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const QString name = QString::fromUtf8(row.file);
        QElapsedTimer timer;
        timer.start();
        const ConverterResult result = convert(name);
        const qint64 took = timer.elapsed();
        ASSERT_TRUE(result.written) << result.failure.toStdString();
        std::printf("[ measure  ] %s: ConvertExcel start to PDF in %lld ms (no fixed waits)\n",
                    row.file, static_cast<long long>(took));
        EXPECT_EQ(result.outputPath, destination() + QLatin1Char('/') +
                                         QFileInfo(name).completeBaseName() +
                                         QStringLiteral(".pdf"));
        EXPECT_TRUE(prompter.shown.isEmpty());

        const QList<PageBox> pages = pagesOf(result.outputPath);
        const QList<PageBox> expected = pagesOf(referencePdf(name));
        ASSERT_FALSE(expected.isEmpty());
        if (row.pages > 0) {
            EXPECT_EQ(expected.size(), row.pages);
        }
        expectSamePages(pages, expected);
        const CommandOutput text =
            runTool({QStringLiteral("pdftotext"), result.outputPath, QStringLiteral("-")});
        EXPECT_TRUE(text.output.contains(QString::fromUtf8(row.text))) << text.output.toStdString();
    }
}

// One job, pages of both orientations: each keeps its own. A queue that puts
// every page on the job's one paper turns the landscape page onto portrait paper.
TEST_F(ExcelToPdfTest, LandscapeSheetStaysLandscape)
{
    const ConverterResult result = convert(QStringLiteral("mixed.xlsx"));
    ASSERT_TRUE(result.written) << result.failure.toStdString();
    const QList<PageBox> pages = pagesOf(result.outputPath);
    const QList<PageBox> expected = pagesOf(referencePdf(QStringLiteral("mixed.xlsx")));
    ASSERT_EQ(expected.size(), 3);
    EXPECT_FALSE(expected[0].landscape());
    EXPECT_TRUE(expected[1].landscape());
    expectSamePages(pages, expected);
}

// LibreOffice's PDF maps a ligature glyph ("fi") to its two letters, and the PDF
// keeps that text.
TEST_F(ExcelToPdfTest, LigaturesKeepTheirText)
{
    const ConverterResult result = convert(QStringLiteral("ligature.xlsx"));
    ASSERT_TRUE(result.written) << result.failure.toStdString();
    const CommandOutput text =
        runTool({QStringLiteral("pdftotext"), result.outputPath, QStringLiteral("-")});
    EXPECT_TRUE(text.output.contains(QStringLiteral("Quarterly figures")))
        << text.output.toStdString();
}

// Every script a workbook may hold can be found again in the PDF: pdftotext
// reads each line back.
TEST_F(ExcelToPdfTest, TextOfEveryScriptCanBeFound)
{
    const ConverterResult result = convert(QStringLiteral("scripts.xlsx"));
    ASSERT_TRUE(result.written) << result.failure.toStdString();
    const CommandOutput text =
        runTool({QStringLiteral("pdftotext"), result.outputPath, QStringLiteral("-")});
    // pdftotext marks right-to-left runs with direction marks; the words are what count.
    const QStringList words =
        QString(text.output)
            .remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}]")))
            .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString& line : ScriptSamples())
        for (const QString& word : line.split(QLatin1Char(' ')))
            EXPECT_TRUE(words.contains(word)) << word.toStdString() << " in\n"
                                              << text.output.toStdString();
}

// A workbook whose sheets differ in paper, orientation, scaling and print range
// reaches CUPS as several jobs; every one of them becomes part of the one PDF, in
// order, each page on its own paper: an upright sheet after a landscape one on
// the same paper stays upright, and so does a page of upward text.
TEST_F(ExcelToPdfTest, APrintOfSeveralJobsBecomesOnePdf)
{
    CupsPrintJobWatch jobs;
    const std::optional<PrintJobState> newest = jobs.newestJob(PostScriptPrinterName);
    ASSERT_TRUE(newest.has_value());
    const ConverterResult result = convert(QStringLiteral("paper sizes.xlsx"));
    ASSERT_TRUE(result.written) << result.failure.toStdString();
    const std::optional<std::vector<PrintJobState>> print =
        jobs.jobsAfter(PostScriptPrinterName, newest->id);
    ASSERT_TRUE(print.has_value());
    EXPECT_GE(print->size(), 2u) << "the fixture no longer makes a print of several jobs";

    const QList<PageBox> pages = pagesOf(result.outputPath);
    expectSamePages(pages, pagesOf(referencePdf(QStringLiteral("paper sizes.xlsx"))));
    ASSERT_EQ(pages.size(), 6);
    EXPECT_NEAR(pages[1].width, 612, 2); // Letter
    EXPECT_NEAR(pages[1].height, 792, 2);
    EXPECT_TRUE(pages[2].landscape());
    EXPECT_NEAR(pages[3].width, 612, 2); // Letter again, upright
    EXPECT_NEAR(pages[3].height, 792, 2);
    EXPECT_FALSE(pages[5].landscape());
    const CommandOutput text =
        runTool({QStringLiteral("pdftotext"), result.outputPath, QStringLiteral("-")});
    qsizetype at = 0;
    for (const char* sheet : {"Sheet A4 tall", "Sheet Letter tall", "Sheet Letter wide",
                              "Sheet Letter back", "Sheet A4 scaled", "Column heading 8"}) {
        const qsizetype found = text.output.indexOf(QLatin1String(sheet), at);
        EXPECT_GE(found, at) << sheet << " in order";
        at = std::max(at, found);
    }
    EXPECT_FALSE(text.output.contains(QStringLiteral("Outside the print range")));
}

// Text that its cell hides (a wrapped line above a row too low for it) is not
// seen on the page, but a reader finds it in the office's own export, and so in
// ours: every word of the export is in our PDF.
TEST_F(ExcelToPdfTest, TextThatACellHidesCanStillBeFound)
{
    const ConverterResult result = convert(QStringLiteral("hidden text.xlsx"));
    ASSERT_TRUE(result.written) << result.failure.toStdString();
    const auto words = [](const QString& pdf) {
        return QString(runTool({QStringLiteral("pdftotext"), pdf, QStringLiteral("-")}).output)
            .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    };
    const QString reference = referencePdf(QStringLiteral("hidden text.xlsx"));
    const QStringList ours = words(result.outputPath);
    const QStringList theirs = words(reference);
    EXPECT_TRUE(theirs.contains(QStringLiteral("Upper"))) << "the fixture no longer hides a line";
    for (const QString& word : theirs)
        EXPECT_EQ(ours.count(word), theirs.count(word)) << word.toStdString();
    expectSamePages(pagesOf(result.outputPath), pagesOf(reference));
}

// A footer that names the workbook's folder and file names the user's, as in the
// office's own export, wherever the office reads the file from.
TEST_F(ExcelToPdfTest, AFooterNamesTheWorkbooksOwnPath)
{
    const ConverterResult result = convert(QStringLiteral("path footer.xlsx"));
    ASSERT_TRUE(result.written) << result.failure.toStdString();
    const QString text =
        runTool({QStringLiteral("pdftotext"), result.outputPath, QStringLiteral("-")}).output;
    const QString folder = QFileInfo(fixture("path footer.xlsx")).path();
    EXPECT_TRUE(text.contains(folder)) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("tabloria-office-"))) << text.toStdString();
}

TEST_F(ExcelToPdfTest, WhatIsNotAWorkbookGivesNoPdf)
{
    // A good conversion first, so that its PostScript is what a careless converter
    // would turn into the next PDF.
    ASSERT_TRUE(convert(QStringLiteral("one sheet.xlsx")).written);
    for (const char* file : {"corrupt.xlsx", "notes.xlsx"}) {
        SCOPED_TRACE(file);
        const ConverterResult result = convert(QString::fromUtf8(file));
        EXPECT_FALSE(result.written);
        EXPECT_FALSE(QFile::exists(result.outputPath));
        EXPECT_FALSE(result.failure.isEmpty());
        EXPECT_EQ(spooler.defaultPrinter().value(), before);
        EXPECT_TRUE(prompter.shown.isEmpty());
    }
}

// The user's default printer, read through CUPS; the first read after arm() first
// runs the armed action.
class SpoolerWithHook final : public Spooler
{
public:
    Result<SavedPrinter> defaultPrinter() override
    {
        if (auto action = std::exchange(m_action, nullptr))
            action();
        return m_cups.defaultPrinter();
    }
    Status setDefaultPrinter(const SavedPrinter& name) override
    {
        return m_cups.setDefaultPrinter(name);
    }
    void arm(std::function<void()> action) { m_action = std::move(action); }

private:
    CupsSpooler m_cups;
    std::function<void()> m_action;
};

// The office is killed while the second workbook waits to be printed: that
// workbook fails and says why, and the office of the run starts again for the next.
TEST_F(ExcelToPdfTest, ABatchGoesOnAfterItsOfficeIsKilled)
{
    SpoolerWithHook serverSpooler;
    AutomationRegistry killing;
    RegisterExcelApplication(killing, office, serverSpooler);
    ConverterServices services{processes, spooler,          prompter,       pacing,
                               killing,   UserWorkFolder(), programFolder()};

    ASSERT_TRUE(ConvertExcel(target(), fixture("one sheet.xlsx"), services).written);
    const std::optional<pid_t> first = office.processId();
    ASSERT_TRUE(first.has_value());

    // Workbooks.Add has loaded it; PrintOut reads the default printer first.
    serverSpooler.arm([&] {
        (void)SignalProcess(*first, SIGKILL);
        for (int i = 0; i < 200 && !ProcessHasEnded(*first); ++i)
            ::usleep(10 * 1000);
    });
    const ConverterResult killed = ConvertExcel(target(), fixture("three sheets.xlsx"), services);
    EXPECT_FALSE(killed.written);
    EXPECT_FALSE(QFile::exists(killed.outputPath));
    EXPECT_TRUE(killed.failure.contains(QStringLiteral("LibreOffice was ended by signal 9")))
        << killed.failure.toStdString();
    EXPECT_EQ(spooler.defaultPrinter().value(), before);

    prompter.shown.clear();
    const ConverterResult after = ConvertExcel(target(), fixture("budget.xls"), services);
    ASSERT_TRUE(after.written) << after.failure.toStdString();
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_NE(office.processId(), first);
    const CommandOutput text =
        runTool({QStringLiteral("pdftotext"), after.outputPath, QStringLiteral("-")});
    EXPECT_TRUE(text.output.contains(QStringLiteral("Old format budget")))
        << text.output.toStdString();
}

// The longest name the file system allows (255 bytes) becomes its PDF's name.
TEST_F(ExcelToPdfTest, LongestFileNameBecomesItsPdf)
{
    const QString name = QString(250, QLatin1Char('x')) + QStringLiteral(".xlsx");
    ASSERT_TRUE(QFile::copy(fixture("one sheet.xlsx"), fixture(name)) ||
                QFile::exists(fixture(name)));
    const ConverterResult result = convert(name);
    ASSERT_TRUE(result.written) << result.failure.toStdString();
    EXPECT_EQ(result.outputPath, destination() + QLatin1Char('/') + QString(250, QLatin1Char('x')) +
                                     QStringLiteral(".pdf"));
    const CommandOutput text =
        runTool({QStringLiteral("pdftotext"), result.outputPath, QStringLiteral("-")});
    EXPECT_TRUE(text.output.contains(QStringLiteral("Quarterly sums")))
        << text.output.toStdString();
}

} // namespace

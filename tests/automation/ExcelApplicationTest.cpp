/*
 * Tests the spreadsheet automation object against a fake office and a fake spooler. Each test
 * drives it through Invoke with member ids and variants, then reads what the fakes recorded:
 * loads, prints, layouts, and open and closed documents. The fixture writes a zip-like book.xlsx
 * and a compound-file old.xls into a scratch folder before creating the application. add() reaches
 * Workbooks.Add through the Workbooks property. The tests check which import filter and options a
 * file's content selects, and which arguments and contents are refused with which status code.
 * They also check that printing goes to the default of the moment, and that Quit or releasing the
 * application closes every workbook.
 */
#include "ExcelApplication.h"
#include "AutomationRegistry.h"

#include "FakeOffice.h"
#include "Fakes.h"
#include "OfficeContainers.h"
#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class ExcelApplicationTest : public testing::Test
{
protected:
    // Each test starts with a fresh scratch folder, fresh fakes and a new application made from
    // them.
    ExcelApplicationTest()
    {
        // The spooler's default printer. PrintOut prints there unless the caller names another.
        spooler.current = QStringLiteral("Pellucor");
        // 18 bytes that begin like a zip but hold no directory. The damaged.xlsx row shows they
        // still get the Open XML filter, and the fake office loads them.
        writeFile(scratch.file(QStringLiteral("book.xlsx")),
                  QByteArray("PK\x03\x04rest of a zip", 18));
        writeFile(scratch.file(QStringLiteral("old.xls")),
                  compoundFile({QStringLiteral("Workbook")}));
        application = CreateExcelApplication(office, spooler);
    }

    // Fetches Workbooks afresh on each call and passes the file's full scratch path as the only
    // argument. It uses EXPECT, because gtest allows ASSERT only in functions that return void.
    Result<Variant> add(const QString& name)
    {
        const auto workbooks =
            application->Invoke(ExcelMember::Workbooks, DispatchKind::PropertyGet, {});
        EXPECT_TRUE(workbooks.ok());
        return workbooks.value().toDispatch()->Invoke(ExcelMember::Add, DispatchKind::Method,
                                                      {Variant::fromString(scratch.file(name))});
    }

    // Copies is 1 (I4) and Preview is 0 (I2); only the eighth argument, a string, is set besides
    // them. The refusal tables change one index at a time from this base.
    static QList<Variant> printOutArguments()
    {
        return {Variant::missing(), Variant::missing(),
                Variant::fromI4(1), Variant::fromI2(0),
                Variant::missing(), Variant::missing(),
                Variant::missing(), Variant::fromString(QStringLiteral("/x/tmp.ps"))};
    }

    // Declared before application, so the fakes exist before it is created and are destroyed after
    // it.
    ScratchFolder scratch;
    FakeOffice office;
    FakeSpooler spooler;
    std::shared_ptr<Dispatch> application;
};

// Only the content-types text and the name of the workbook part differ between the rows that use
// this helper.
QByteArray ooxml(const char* workbookPart, const char* contentType)
{
    return zipContainer({{QStringLiteral("[Content_Types].xml"), contentType},
                         {QStringLiteral("_rels/.rels"), "<Relationships/>"},
                         {QString::fromLatin1(workbookPart), "<workbook/>"},
                         {QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet/>"}});
}

// Puts mimetype first, the member OpenDocumentMediaType reads.
QByteArray openDocument(const char* mediaType)
{
    return zipContainer({{QStringLiteral("mimetype"), mediaType},
                         {QStringLiteral("content.xml"), "<office:document-content/>"},
                         {QStringLiteral("META-INF/manifest.xml"), "<manifest/>"}});
}

// Each kind of workbook by its content, whatever its name says, and the Calc import
// filter it is given; the office reads nothing but spreadsheets.
TEST_F(ExcelApplicationTest, AddChoosesTheCalcFilterByTheContent)
{
    const QString xlsx = QStringLiteral("Calc MS Excel 2007 XML");
    // The file names' extensions are not what decides: damaged.xlsx gets its filter from 18 bytes
    // that merely begin like a zip.
    const struct
    {
        const char* file;
        QByteArray content;
        QString filter;
        QString options;
    } rows[] = {
        {"book.xlsx", ooxml("xl/workbook.xml", "sheet.main+xml"), xlsx, {}},
        // The office takes the workbook with macros, the template and Strict Open XML
        // through the same filter and picks the member of the family itself.
        {"macros.xlsm", ooxml("xl/workbook.xml", "sheet.macroEnabled.main+xml"), xlsx, {}},
        {"form.xltx", ooxml("xl/workbook.xml", "template.main+xml"), xlsx, {}},
        {"form.xltm", ooxml("xl/workbook.xml", "template.macroEnabled.main+xml"), xlsx, {}},
        {"binary.xlsb",
         ooxml("xl/workbook.bin", "sheet.binary.macroEnabled.main"),
         QStringLiteral("Calc MS Excel 2007 Binary"),
         {}},
        {"damaged.xlsx", QByteArray("PK\x03\x04rest of a zip", 18), xlsx, {}},
        {"old.xls", compoundFile({QStringLiteral("Workbook")}), QStringLiteral("MS Excel 97"), {}},
        {"excel5.xls", compoundFile({QStringLiteral("Book")}), QStringLiteral("MS Excel 97"), {}},
        {"form.xlt",
         compoundFile({QStringLiteral("Workbook"), QStringLiteral("\x05SummaryInformation")}),
         QStringLiteral("MS Excel 97"),
         {}},
        // An Excel 2007 workbook encrypted, with the default key or a password.
        {"locked.xlsx",
         compoundFile({QStringLiteral("EncryptionInfo"), QStringLiteral("EncryptedPackage")}),
         xlsx,
         {}},
        // A compound file whose directory cannot be read: the office decides.
        {"broken.xls",
         QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(600, 'x'),
         QStringLiteral("MS Excel 97"),
         {}},
        {"excel2.xls",
         excel2Workbook({QStringLiteral("Excel 2")}, 1),
         QStringLiteral("MS Excel 4.0"),
         {}},
        {"excel3.xls", QByteArray::fromHex("0902060000001000"), QStringLiteral("MS Excel 4.0"), {}},
        {"excel4.xls", QByteArray::fromHex("0904060000001000"), QStringLiteral("MS Excel 4.0"), {}},
        {"sheet.ods",
         openDocument("application/vnd.oasis.opendocument.spreadsheet"),
         QStringLiteral("calc8"),
         {}},
        {"form.ots",
         openDocument("application/vnd.oasis.opendocument.spreadsheet-template"),
         QStringLiteral("calc8_template"),
         {}},
        {"flat.fods",
         "<?xml version=\"1.0\"?>\n<office:document xmlns:office=\"urn:oasis:names:tc:"
         "opendocument:xmlns:office:1.0\" office:mimetype=\"application/vnd.oasis.opendocument."
         "spreadsheet\">",
         QStringLiteral("OpenDocument Spreadsheet Flat XML"),
         {}},
        {"export.xls",
         "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:"
         "spreadsheet\">",
         QStringLiteral("MS Excel 2003 XML"),
         {}},
        // Text tables: the separator the first line holds most of, UTF-8 or Windows-1252.
        {"table.csv", "Name,Town,Sum\n\"Zo\xc3\xab; Z\",K\xc3\xb6ln,\"1,5\"\n",
         QStringLiteral("Text - txt - csv (StarCalc)"), QStringLiteral("44,34,76,1,,0,false,true")},
        {"semicolons.csv", "Name;Town;Sum\nJ\xfcrgen;K\xf6ln;1,5\n",
         QStringLiteral("Text - txt - csv (StarCalc)"), QStringLiteral("59,34,1,1,,0,false,true")},
        {"tabs.csv", "Name\tTown, county\tSum\n", QStringLiteral("Text - txt - csv (StarCalc)"),
         QStringLiteral("9,34,76,1,,0,false,true")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const QString name = QString::fromLatin1(row.file);
        writeFile(scratch.file(name), row.content);
        // Cleared each row, so exactly one load belongs to this Add.
        office.loads.clear();
        const auto added = add(name);
        ASSERT_TRUE(added.ok()) << added.status().message().toStdString();
        EXPECT_EQ(added.value().vt(), VT_DISPATCH);
        // Exactly one load per row: the content is judged before the office is called, and no
        // second filter is tried.
        ASSERT_EQ(office.loads.size(), 1);
        const OfficeLoad& load = office.loads.first();
        EXPECT_EQ(load.filter.toStdString(), row.filter.toStdString());
        // The first option field is the separator: 44, 59 and 9 are the codes of comma, semicolon
        // and tab. Only the first line counts: tabs.csv has two tabs and one comma there, so tab
        // wins. table.csv's quoted semicolon is on line two and is ignored. The third field is 76
        // for the UTF-8 and plain rows and 1 for the Windows-1252 one.
        EXPECT_EQ(load.filterOptions.toStdString(), row.options.toStdString());
        EXPECT_EQ(load.path, scratch.file(name));
        EXPECT_EQ(load.documentService, QStringLiteral("com.sun.star.sheet.SpreadsheetDocument"));
        // Add never sends a password, not even for the encrypted locked.xlsx.
        EXPECT_FALSE(load.password.has_value());
    }
}

TEST_F(ExcelApplicationTest, AddFailsForWhatDoesNotLoadAsAWorkbook)
{
    // Not a workbook by content: the office never sees it.
    const struct
    {
        const char* file;
        QByteArray content;
        const char* why;
    } refused[] = {
        {"notes.xlsx", "just some text\n", "is not a workbook"},
        {"letter.xlsx",
         zipContainer({{QStringLiteral("[Content_Types].xml"), "<Types/>"},
                       {QStringLiteral("word/document.xml"), "<w:document/>"}}),
         "is a text document, not a workbook"},
        {"deck.xlsx",
         zipContainer({{QStringLiteral("[Content_Types].xml"), "<Types/>"},
                       {QStringLiteral("ppt/presentation.xml"), "<p:presentation/>"}}),
         "is a presentation, not a workbook"},
        {"letter.ods", openDocument("application/vnd.oasis.opendocument.text"),
         "is an OpenDocument file of another kind (application/vnd.oasis.opendocument.text), "
         "not a workbook"},
        {"letter.xls", compoundFile({QStringLiteral("WordDocument"), QStringLiteral("1Table")}),
         "is a text document, not a workbook"},
        {"deck.xls", compoundFile({QStringLiteral("PowerPoint Document")}),
         "is a presentation, not a workbook"},
        {"notes.fods",
         "<?xml version=\"1.0\"?>\n<office:document office:mimetype=\"application/"
         "vnd.oasis.opendocument.text\">",
         "is not a workbook"},
    };
    // The expected message is the full path, a space and the reason.
    for (const auto& row : refused) {
        SCOPED_TRACE(row.file);
        const QString name = QString::fromLatin1(row.file);
        writeFile(scratch.file(name), row.content);
        const auto added = add(name);
        ASSERT_FALSE(added.ok());
        EXPECT_EQ(
            added.status().message().toStdString(),
            (scratch.file(name) + QLatin1Char(' ') + QString::fromLatin1(row.why)).toStdString());
    }
    // The content check runs before any load, so no refused file reached the office.
    EXPECT_TRUE(office.loads.isEmpty());
    EXPECT_FALSE(add(QStringLiteral("missing.xlsx")).ok());

    // With loadsFiles false the fake fails every load. A file that passes the content check then
    // fails with DISP_E_EXCEPTION and both phrases in its message.
    office.loadsFiles = false;
    const auto corrupt = add(QStringLiteral("book.xlsx"));
    ASSERT_FALSE(corrupt.ok());
    EXPECT_EQ(corrupt.status().code(), statusCode(DISP_E_EXCEPTION));
    EXPECT_TRUE(
        corrupt.status().message().contains(QStringLiteral("could not be opened as a workbook")))
        << corrupt.status().message().toStdString();
    EXPECT_TRUE(corrupt.status().message().contains(QStringLiteral("could not be loaded")))
        << corrupt.status().message().toStdString();
}

// A workbook protected by a password: Add says so with its own code; Open takes the
// password to the office with the load, and a wrong one has a code of its own.
TEST_F(ExcelApplicationTest, OpenTakesThePasswordThatAddHasNot)
{
    // The fake now demands this password for every load.
    office.password = QStringLiteral("s3cret");
    const auto workbooks =
        application->Invoke(ExcelMember::Workbooks, DispatchKind::PropertyGet, {})
            .value()
            .toDispatch();
    const Variant path = Variant::fromString(scratch.file(QStringLiteral("old.xls")));

    // Add takes no password, so it reports E_PASSWORD_NEEDED rather than a generic failure.
    const auto added = workbooks->Invoke(ExcelMember::Add, DispatchKind::Method, {path});
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.status().code(), statusCode(E_PASSWORD_NEEDED));

    // Arguments: Filename, UpdateLinks missing, ReadOnly true, Format missing, Password. ReadOnly
    // must be true, since the refusal table shows that false gives E_NOTIMPL.
    const auto open = [&](const Variant& password) {
        return workbooks->Invoke(
            ExcelMember::Open, DispatchKind::Method,
            {path, Variant::missing(), Variant::fromBool(true), Variant::missing(), password});
    };
    const auto wrong = open(Variant::fromString(QStringLiteral("guess")));
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.status().code(), statusCode(E_PASSWORD_WRONG));
    // The wrong password still reaches the office; the failure comes from the office's answer.
    EXPECT_EQ(office.loads.last().password, QStringLiteral("guess"));

    const auto opened = open(Variant::fromString(QStringLiteral("s3cret")));
    ASSERT_TRUE(opened.ok()) << opened.status().message().toStdString();
    // With a password, the compound file keeps the MS Excel 97 filter, and PrintOut on it
    // succeeds.
    EXPECT_EQ(office.loads.last().filter, QStringLiteral("MS Excel 97"));
    EXPECT_EQ(office.loads.last().password, QStringLiteral("s3cret"));
    const auto printed = opened.value().toDispatch()->Invoke(
        ExcelMember::PrintOut, DispatchKind::Method, printOutArguments());
    EXPECT_TRUE(printed.ok());

    // A password given to an earlier Open is not remembered for the next one.
    const auto without = open(Variant::missing());
    ASSERT_FALSE(without.ok());
    EXPECT_EQ(without.status().code(), statusCode(E_PASSWORD_NEEDED));
}

TEST_F(ExcelApplicationTest, OpenRefusesWhatItCannotHonour)
{
    const auto workbooks =
        application->Invoke(ExcelMember::Workbooks, DispatchKind::PropertyGet, {})
            .value()
            .toDispatch();
    const struct
    {
        int index;
        Variant value;
        quint32 code;
    } rows[] = {
        {0, Variant::fromI4(1), DISP_E_TYPEMISMATCH},             // Filename
        {1, Variant::fromI4(3), E_NOTIMPL},                       // UpdateLinks
        {2, Variant::fromBool(false), E_NOTIMPL},                 // ReadOnly
        {3, Variant::fromI4(2), E_NOTIMPL},                       // Format
        {4, Variant::fromI4(7), DISP_E_TYPEMISMATCH},             // Password
        {5, Variant::fromString(QStringLiteral("w")), E_NOTIMPL}, // WriteResPassword
        {14, Variant::fromI4(1), E_NOTIMPL},                      // CorruptLoad
    };
    // Starts from fifteen missing arguments with the file name set, then sets one position. Wrong
    // types give DISP_E_TYPEMISMATCH; values of the right type that the object does not support
    // give E_NOTIMPL.
    for (const auto& row : rows) {
        QList<Variant> args(15, Variant::missing());
        args[0] = Variant::fromString(scratch.file(QStringLiteral("old.xls")));
        args[row.index] = row.value;
        const auto opened = workbooks->Invoke(ExcelMember::Open, DispatchKind::Method, args);
        ASSERT_FALSE(opened.ok()) << row.index;
        EXPECT_EQ(opened.status().code(), statusCode(row.code)) << row.index;
    }
    // Open with no arguments fails, since the file name is required.
    EXPECT_FALSE(workbooks->Invoke(ExcelMember::Open, DispatchKind::Method, {}).ok());
    EXPECT_TRUE(office.loads.isEmpty());
}

TEST_F(ExcelApplicationTest, PrintOutPrintsTheWorkbookOnTheDefaultPrinterOfThatMoment)
{
    const auto workbook = add(QStringLiteral("book.xlsx")).value().toDispatch();
    // The default changes after Add and before PrintOut, and the print must follow the new one.
    spooler.current = QStringLiteral("Pellucor/second");
    const auto printed =
        workbook->Invoke(ExcelMember::PrintOut, DispatchKind::Method, printOutArguments());
    ASSERT_TRUE(printed.ok()) << printed.status().message().toStdString();
    ASSERT_EQ(office.prints.size(), 1);
    // The document printed is the one Add left open.
    EXPECT_EQ(office.prints[0].document, *office.open.begin());
    EXPECT_EQ(office.prints[0].printer, QStringLiteral("Pellucor/second"));

    // The office's refusal is the call's failure.
    office.open.clear();
    const auto refused =
        workbook->Invoke(ExcelMember::PrintOut, DispatchKind::Method, printOutArguments());
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.status().code(), statusCode(DISP_E_EXCEPTION));
}

// PageLayout hands the office the layout its arguments say; a left-out argument
// keeps the workbook's own, and what the office refuses is the call's failure.
TEST_F(ExcelApplicationTest, PageLayoutShapesTheWorkbookAsItsArgumentsSay)
{
    const auto workbook = add(QStringLiteral("book.xlsx")).value().toDispatch();
    // Five arguments: fit width 1, legal paper, landscape, a sheet list separated by nulls with a
    // trailing null, and whole sheets.
    const auto shaped =
        workbook->Invoke(ExcelMember::PageLayout, DispatchKind::Method,
                         {Variant::fromI4(1), Variant::fromString(QStringLiteral("legal")),
                          Variant::fromString(QStringLiteral("landscape")),
                          Variant::fromString(QStringLiteral("Sales, 2024") + QChar(0) +
                                              QStringLiteral("2-4") + QChar(0)),
                          Variant::fromBool(true)});
    ASSERT_TRUE(shaped.ok()) << shaped.status().message().toStdString();
    ASSERT_EQ(office.layouts.size(), 1);
    const PageLayout& layout = office.layouts[0];
    EXPECT_EQ(layout.fitWidth, 1);
    // Legal paper is 8.5 by 14 inches, that is 21590 by 35560 in hundredths of a millimetre.
    EXPECT_EQ(layout.paperWidth, 21590);
    EXPECT_EQ(layout.paperHeight, 35560);
    EXPECT_EQ(layout.orientation, PageLayout::Orientation::Landscape);
    // The list is split at each null character, so the comma and the hyphen stay inside the names.
    // The trailing null adds no empty name.
    EXPECT_EQ(layout.sheets, (QStringList{QStringLiteral("Sales, 2024"), QStringLiteral("2-4")}));
    EXPECT_TRUE(layout.wholeSheets);

    // With no arguments the layout is the workbook's own, as asWorkbook reports.
    ASSERT_TRUE(workbook->Invoke(ExcelMember::PageLayout, DispatchKind::Method, {}).ok());
    EXPECT_TRUE(office.layouts[1].asWorkbook());

    // Fit counts 10 and -1 are out of range, and b5 and upside are unknown paper and orientation.
    // A string for the fit count is a type mismatch. Six arguments are one more than the five
    // accepted above.
    const struct
    {
        QList<Variant> arguments;
        quint32 code;
    } refused[] = {
        {{Variant::fromI4(10)}, E_INVALIDARG},
        {{Variant::fromI4(-1)}, E_INVALIDARG},
        {{Variant::missing(), Variant::fromString(QStringLiteral("b5"))}, E_INVALIDARG},
        {{Variant::missing(), Variant::missing(), Variant::fromString(QStringLiteral("upside"))},
         E_INVALIDARG},
        {{Variant::fromString(QStringLiteral("1"))}, DISP_E_TYPEMISMATCH},
        {{Variant::missing(), Variant::missing(), Variant::missing(), Variant::missing(),
          Variant::missing(), Variant::missing()},
         DISP_E_BADPARAMCOUNT},
    };
    for (const auto& r : refused) {
        const auto call =
            workbook->Invoke(ExcelMember::PageLayout, DispatchKind::Method, r.arguments);
        ASSERT_FALSE(call.ok());
        EXPECT_EQ(call.status().code(), statusCode(r.code))
            << call.status().message().toStdString();
    }
    // The office's failure text becomes the call's message unchanged.
    office.shapeFailure = QStringLiteral("the workbook has no sheet \"Rates\"");
    const auto lacking =
        workbook->Invoke(ExcelMember::PageLayout, DispatchKind::Method,
                         {Variant::missing(), Variant::missing(), Variant::missing(),
                          Variant::fromString(QStringLiteral("Rates"))});
    ASSERT_FALSE(lacking.ok());
    EXPECT_EQ(lacking.status().message(), office.shapeFailure);
}

// ReplacedFonts answers with one line a font: asked, used, and whether the widths
// are the same.
TEST_F(ExcelApplicationTest, ReplacedFontsAreAnsweredOneALine)
{
    const auto workbook = add(QStringLiteral("book.xlsx")).value().toDispatch();
    office.fonts = {{QStringLiteral("Calibri"), QStringLiteral("Carlito"), true},
                    {QStringLiteral("Zapf"), QStringLiteral("DejaVu Sans"), false}};
    const auto fonts = workbook->Invoke(ExcelMember::ReplacedFonts, DispatchKind::Method, {});
    ASSERT_TRUE(fonts.ok()) << fonts.status().message().toStdString();
    // Fields are separated by tabs and the width flag is 1 or 0. Lines are joined by a newline
    // with none after the last.
    EXPECT_EQ(fonts.value().toString(),
              QStringLiteral("Calibri\tCarlito\t1\nZapf\tDejaVu Sans\t0"));
    // Any argument at all gives DISP_E_BADPARAMCOUNT.
    EXPECT_EQ(
        workbook->Invoke(ExcelMember::ReplacedFonts, DispatchKind::Method, {Variant::fromI4(1)})
            .status()
            .code(),
        statusCode(DISP_E_BADPARAMCOUNT));
}

TEST_F(ExcelApplicationTest, PrintOutRefusesWhatItCannotHonour)
{
    const auto workbook = add(QStringLiteral("book.xlsx")).value().toDispatch();
    const struct
    {
        int index;
        Variant value;
        quint32 code;
    } rows[] = {
        {0, Variant::fromI4(2), E_NOTIMPL},           // From
        {2, Variant::fromI4(3), E_NOTIMPL},           // Copies
        {3, Variant::fromBool(true), E_NOTIMPL},      // Preview
        {4, Variant::fromI4(5), DISP_E_TYPEMISMATCH}, // ActivePrinter
        {5, Variant::fromBool(true), E_NOTIMPL},      // PrintToFile
    };
    for (const auto& row : rows) {
        QList<Variant> args = printOutArguments();
        args[row.index] = row.value;
        const auto printed = workbook->Invoke(ExcelMember::PrintOut, DispatchKind::Method, args);
        ASSERT_FALSE(printed.ok()) << row.index;
        EXPECT_EQ(printed.status().code(), statusCode(row.code)) << row.index;
    }
    // With no default printer and none named, PrintOut fails. Across all these refusals nothing
    // reached the office.
    spooler.current.reset();
    EXPECT_FALSE(
        workbook->Invoke(ExcelMember::PrintOut, DispatchKind::Method, printOutArguments()).ok());
    EXPECT_TRUE(office.prints.isEmpty());

    // A printer named by the caller wins over the default.
    QList<Variant> args = printOutArguments();
    // Index 4 is ActivePrinter; a string there is used instead of the spooler's default.
    args[4] = Variant::fromString(QStringLiteral("Other"));
    ASSERT_TRUE(workbook->Invoke(ExcelMember::PrintOut, DispatchKind::Method, args).ok());
    EXPECT_EQ(office.prints.last().printer, QStringLiteral("Other"));
}

TEST_F(ExcelApplicationTest, QuitClosesTheWorkbooksAndNothingWorksAfterIt)
{
    const auto workbook = add(QStringLiteral("book.xlsx")).value().toDispatch();
    ASSERT_TRUE(add(QStringLiteral("old.xls")).ok());
    EXPECT_TRUE(
        application
            ->Invoke(ExcelMember::Visible, DispatchKind::PropertyPut, {Variant::fromBool(false)})
            .ok());
    // Visible takes a boolean. An I2 zero is refused, so the type is checked and not only the
    // value.
    EXPECT_FALSE(
        application->Invoke(ExcelMember::Visible, DispatchKind::PropertyPut, {Variant::fromI2(0)})
            .ok());
    // Quit closes both workbooks opened above.
    ASSERT_TRUE(application->Invoke(ExcelMember::Quit, DispatchKind::Method, {}).ok());
    EXPECT_TRUE(office.open.empty());
    EXPECT_EQ(office.closed.size(), 2);
    // A workbook object obtained before Quit no longer works, and neither does Workbooks. The load
    // count stays at 2, so nothing was reopened.
    EXPECT_FALSE(
        workbook->Invoke(ExcelMember::PrintOut, DispatchKind::Method, printOutArguments()).ok());
    EXPECT_FALSE(application->Invoke(ExcelMember::Workbooks, DispatchKind::PropertyGet, {}).ok());
    EXPECT_EQ(office.loads.size(), 2);
    EXPECT_TRUE(office.prints.isEmpty());
}

TEST_F(ExcelApplicationTest, ReleasedWithoutQuitItLeavesNoWorkbookOpen)
{
    ASSERT_TRUE(add(QStringLiteral("book.xlsx")).ok());
    // Dropping the application's last reference closes the workbook just as Quit would.
    application.reset();
    EXPECT_TRUE(office.open.empty());
    EXPECT_EQ(office.closed.size(), 1);
}

TEST(ExcelRegistration, CreationFailsWithoutLibreOffice)
{
    FakeOffice office;
    office.installed = false;
    FakeSpooler spooler;
    AutomationRegistry registry;
    RegisterExcelApplication(registry, office, spooler);
    const auto created = registry.createObject(QStringLiteral("Excel.Application"));
    ASSERT_FALSE(created.ok());
    // The message names the libreoffice-calc package.
    EXPECT_TRUE(created.status().message().contains(QStringLiteral("libreoffice-calc")));
}

TEST(OfficeProfile, KeepsOtherSettingsAndLosesAContraryOne)
{
    ScratchFolder scratch;
    const QString profile = scratch.file(QStringLiteral("profile"));
    const QString file = profile + QStringLiteral("/user/registrymodifications.xcu");
    QDir().mkpath(QFileInfo(file).path());
    writeFile(
        file,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items xmlns:oor=\"x\">\n"
        "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"FirstRun\" "
        "oor:op=\"fuse\"><value>false</value></prop></item>\n"
        "<item oor:path=\"/org.openoffice.Office.Calc/Print/Other\"><prop oor:name=\"AllSheets\" "
        "oor:op=\"fuse\"><value>false</value></prop></item>\n</oor:items>\n");
    // The spreadsheet options' settings plus the warm-start settings for version 7.4, written
    // twice to show that a second start changes nothing.
    std::vector<ProfileSetting> settings = ExcelLibreOfficeOptions().settings;
    const std::vector<ProfileSetting> warm = WarmStartSettings(QStringLiteral("7.4"));
    settings.insert(settings.end(), warm.begin(), warm.end());
    ASSERT_TRUE(WriteProfileSettings(profile, settings).ok());
    ASSERT_TRUE(WriteProfileSettings(profile, settings).ok()); // a second start changes nothing
    const QByteArray written = readFile(file);
    EXPECT_TRUE(written.contains("FirstRun"));
    // The profile's contrary AllSheets false is replaced by true, and the unrelated FirstRun is
    // kept.
    EXPECT_TRUE(written.contains(
        "<item oor:path=\"/org.openoffice.Office.Calc/Print/Other\"><prop "
        "oor:name=\"AllSheets\" oor:op=\"fuse\"><value>true</value></prop></item>"));
    EXPECT_FALSE(written.contains("AllSheets\" oor:op=\"fuse\"><value>false"));
    // The version is recorded exactly once after the two writes.
    EXPECT_EQ(written.count("ooSetupLastVersion\" oor:op=\"fuse\"><value>7.4</value>"), 1);
    EXPECT_TRUE(written.trimmed().endsWith("</oor:items>"));
    // An empty version gives no warm-start settings at all.
    EXPECT_TRUE(WarmStartSettings(QString()).empty());
}

} // namespace

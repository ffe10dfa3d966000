/*
 * Serves Excel.Application over LibreOffice Calc. An application object hands out the Workbooks
 * collection, whose Add and Open choose an import filter from the file's own bytes through
 * workbookLoad and open an ExcelWorkbook on success. All three objects share one ExcelSession,
 * which carries the office, the spooler and the Visible flag. A workbook's PageLayout shapes the
 * pages of its next PrintOut, and Navigation reports on its last one, so the order of these calls
 * matters.
 */
#include "ExcelApplication.h"

#include "ContainerFiles.h"
#include "OfficeServer.h"

#include <QStringDecoder>

namespace {

using OfficeServer::failure;
using OfficeServer::flagOf;
using OfficeServer::notSupported;

// The Calc import filters, by the names LibreOffice gives them.
const QString OoxmlFilter = QStringLiteral("Calc MS Excel 2007 XML");
const QString XlsbFilter = QStringLiteral("Calc MS Excel 2007 Binary");
const QString XlsFilter = QStringLiteral("MS Excel 97");
const QString Excel4Filter = QStringLiteral("MS Excel 4.0");
const QString OdsFilter = QStringLiteral("calc8");
const QString OtsFilter = QStringLiteral("calc8_template");
const QString FodsFilter = QStringLiteral("OpenDocument Spreadsheet Flat XML");
const QString SpreadsheetMlFilter = QStringLiteral("MS Excel 2003 XML");
const QString CsvFilter = QStringLiteral("Text - txt - csv (StarCalc)");
const QString SpreadsheetService = QStringLiteral("com.sun.star.sheet.SpreadsheetDocument");

// The number of positional arguments Workbooks.Open accepts, Filename first.
constexpr int OpenArguments = 15;

// Enough of a file for the root element of an XML workbook and the first lines of
// a text table.
constexpr qint64 HeadSize = 64 * 1024;

// An exact name match that ignores case; anyNameStartsWith below matches a folder prefix the same
// way.
bool containsName(const QStringList& names, const char* name)
{
    return names.contains(QLatin1String(name), Qt::CaseInsensitive);
}

bool anyNameStartsWith(const QStringList& names, const char* folder)
{
    for (const QString& name : names)
        if (name.startsWith(QLatin1String(folder), Qt::CaseInsensitive))
            return true;
    return false;
}

// Excel 2, 3 and 4 (BIFF2 to BIFF4) write the workbook stream as the file itself:
// it starts with their beginning-of-file record, 0x0009, 0x0209 or 0x0409, of 4 to
// 16 bytes. (Excel 5 and later put the stream into a compound file.)
bool isOldExcelStream(const QByteArray& head)
{
    // Eight bytes are required before the two 16-bit fields are read.
    if (head.size() < 8)
        return false;
    // Reads a little-endian 16-bit value from two bytes of head.
    const auto u16 = [&](qsizetype at) {
        return static_cast<quint16>(static_cast<quint8>(head[at]) |
                                    static_cast<quint8>(head[at + 1]) << 8);
    };
    const quint16 record = u16(0);
    const quint16 length = u16(2);
    // A file starting 09 02 06 00 gives record 0x0209 and length 6, which passes; a length of 2 or
    // 20 would not.
    return (record == 0x0009 || record == 0x0209 || record == 0x0409) && length >= 4 &&
           length <= 16;
}

// The options of the text table filter for a file that starts with head: its field
// separator (the comma, semicolon or tab that the first line holds most of outside
// quotes; the comma when it holds none), the double quote around text, UTF-8 when
// the bytes are UTF-8 (with or without a byte order mark) and otherwise Windows-1252
// as Excel reads such a file, from the first line on, dates and other special
// numbers recognised.
QString csvOptions(const QByteArray& head)
{
    // Only the first line is counted. A double quote toggles quoted, so separators and line ends
    // inside quotes are passed over, and the first newline or carriage return outside quotes ends
    // the count.
    int commas = 0;
    int semicolons = 0;
    int tabs = 0;
    bool quoted = false;
    for (const char c : head) {
        if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == '\n' || c == '\r')
            break;
        else if (c == ',')
            ++commas;
        else if (c == ';')
            ++semicolons;
        else if (c == '\t')
            ++tabs;
    }
    // Ties go to the comma, then the semicolon. Two commas and two semicolons give a comma; three
    // semicolons, three tabs and no comma give a semicolon. Tabs win only by beating both.
    int separator = ',';
    if (semicolons > commas && semicolons >= tabs)
        separator = ';';
    else if (tabs > commas && tabs > semicolons)
        separator = '\t';
    // The whole head is decoded only to learn whether it holds a sequence that is not valid UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(head);
    // LibreOffice's numbers of the character sets: 76 UTF-8, 1 Windows-1252.
    const int characterSet = utf8.hasError() ? 1 : 76;
    // The separator is written as its character code. A semicolon-separated UTF-8 file gives
    // "59,34,76,1,,0,false,true", and a comma-separated Windows-1252 one gives
    // "44,34,1,1,,0,false,true".
    return QStringLiteral("%1,34,%2,1,,0,false,true").arg(separator).arg(characterSet);
}

// No password is set here; Open adds one afterwards when it is given.
OfficeLoad spreadsheet(const QString& path, const QString& filter, const QString& options = {})
{
    return {path, filter, options, SpreadsheetService, std::nullopt};
}

Status notAWorkbook(const QString& path, const QString& what)
{
    // Gives messages such as "path is a presentation, not a workbook".
    return Status::failure(QStringLiteral("%1 is %2, not a workbook").arg(path, what));
}

// How the office is to load the workbook at path: the Calc import filter for its
// content, and its options. Where our reading of a container is in doubt (a damaged
// directory, a layout we do not know) the office is given the file with the filter of
// its container's family and decides; it reads only spreadsheets either way.
Result<OfficeLoad> workbookLoad(const QString& path)
{
    // Only the first 64 KB is looked at; the listings below read the container's directory from
    // the file itself.
    const Result<QByteArray> read = OfficeServer::readHead(path, HeadSize);
    if (!read.ok())
        return read.status();
    const QByteArray& head = read.value();

    // The mimetype member decides first: an OpenDocument spreadsheet or template is loaded, and
    // any other OpenDocument type is refused by name.
    if (OfficeServer::isZipContainer(head)) {
        const QByteArray media = OpenDocumentMediaType(head);
        if (media == "application/vnd.oasis.opendocument.spreadsheet")
            return spreadsheet(path, OdsFilter);
        if (media == "application/vnd.oasis.opendocument.spreadsheet-template")
            return spreadsheet(path, OtsFilter);
        if (!media.isEmpty())
            return notAWorkbook(path, QStringLiteral("an OpenDocument file of another kind (%1)")
                                          .arg(QString::fromLatin1(media)));
        // Without a media type the member list decides, and a list that cannot be read falls
        // through to the Open XML filter instead of failing.
        const Result<QStringList> names = ZipMemberNames(path);
        if (names.ok()) {
            if (containsName(names.value(), "xl/workbook.bin"))
                return spreadsheet(path, XlsbFilter);
            // Word and presentation folders are refused, and a content.xml is taken as an
            // OpenDocument spreadsheet, only when no member is under xl/. Any xl/ member keeps the
            // file a workbook.
            if (!anyNameStartsWith(names.value(), "xl/")) {
                if (anyNameStartsWith(names.value(), "word/"))
                    return notAWorkbook(path, QStringLiteral("a text document"));
                if (anyNameStartsWith(names.value(), "ppt/"))
                    return notAWorkbook(path, QStringLiteral("a presentation"));
                if (containsName(names.value(), "content.xml"))
                    return spreadsheet(path, OdsFilter);
            }
        }
        // The office reads the whole family with this filter: workbooks with macros,
        // templates and Strict Open XML as well.
        return spreadsheet(path, OoxmlFilter);
    }
    if (OfficeServer::isCompoundFile(head)) {
        const Result<QStringList> names = CompoundFileEntryNames(path);
        // As with zip, an unreadable directory falls through to the Excel 97 filter instead of
        // failing.
        if (names.ok()) {
            // An Excel 2007 or later workbook encrypted: with the key Excel uses when
            // no password was set, which the office tries by itself, or with a password.
            if (containsName(names.value(), "EncryptedPackage"))
                return spreadsheet(path, OoxmlFilter);
            // A Workbook or Book stream keeps the file a workbook, even beside a text or
            // presentation stream.
            if (!containsName(names.value(), "Workbook") && !containsName(names.value(), "Book")) {
                if (containsName(names.value(), "WordDocument"))
                    return notAWorkbook(path, QStringLiteral("a text document"));
                if (containsName(names.value(), "PowerPoint Document"))
                    return notAWorkbook(path, QStringLiteral("a presentation"));
            }
        }
        // Excel 5 to 2003; the office finds the workbook stream of any of them.
        return spreadsheet(path, XlsFilter);
    }
    // Old Excel streams, flat XML and text tables are tried only after both container forms.
    if (isOldExcelStream(head))
        return spreadsheet(path, Excel4Filter);
    // Each XML test needs both of its strings within the 64 KB head.
    if (head.contains("<office:document") &&
        head.contains("application/vnd.oasis.opendocument.spreadsheet"))
        return spreadsheet(path, FodsFilter);
    if (head.contains("urn:schemas-microsoft-com:office:spreadsheet") && head.contains("<Workbook"))
        return spreadsheet(path, SpreadsheetMlFilter);
    // A text table is known by its name only: any text could be one.
    if (path.endsWith(QLatin1String(".csv")))
        return spreadsheet(path, CsvFilter, csvOptions(head));
    // Anything else fails before the office sees it, including text whose name does not end in
    // ".csv".
    return Status::failure(QStringLiteral("%1 is not a workbook").arg(path));
}

// What the server's objects share: the session and the value of Visible.
struct ExcelSession final : OfficeServer::Session
{
    ExcelSession(Office& office_, Spooler& spooler_)
        : Session(office_, spooler_, {QStringLiteral("spreadsheet"), QStringLiteral("a workbook")})
    {
    }

    // Read and written by the application's Visible property; it starts false.
    bool visible = false;
};

// True for a left-out argument or for one whose variant type is type; callers treat false as a
// type mismatch.
bool isLeftOutOr(const Variant& argument, quint16 type)
{
    return argument.isMissing() || argument.value().vt() == type;
}

class ExcelWorkbook final : public OfficeServer::MethodObject<ExcelSession>
{
public:
    // The four members listed here are the ones call below tells apart.
    ExcelWorkbook(std::shared_ptr<ExcelSession> session, OfficeDocument document)
        : MethodObject({ExcelMember::PrintOut, ExcelMember::PageLayout, ExcelMember::ReplacedFonts,
                        ExcelMember::Navigation},
                       std::move(session)),
          m_document(document)
    {
    }

private:
    Result<Variant> call(DispId method, QList<Variant> arguments) override
    {
        if (method == ExcelMember::ReplacedFonts)
            return replacedFonts(arguments);
        if (method == ExcelMember::Navigation)
            return navigation(arguments);
        // Any member other than the three tested is printed; of those listed in the constructor,
        // that leaves only PrintOut.
        return method == ExcelMember::PageLayout ? pageLayout(std::move(arguments))
                                                 : printOut(std::move(arguments));
    }

    Result<Variant> navigation(const QList<Variant>& arguments)
    {
        if (!arguments.isEmpty())
            return failure(QStringLiteral("Navigation takes no argument"), DISP_E_BADPARAMCOUNT);
        // Asks the office about the last print of this document, and the office's failure message
        // is passed on as it is.
        const Result<PrintNavigation> found = m_session->office.printedNavigation(m_document);
        if (!found.ok())
            return failure(found.status().message());
        return Variant::fromString(QString::fromUtf8(NavigationToText(found.value())));
    }

    Result<Variant> replacedFonts(const QList<Variant>& arguments)
    {
        if (!arguments.isEmpty())
            return failure(QStringLiteral("ReplacedFonts takes no argument"), DISP_E_BADPARAMCOUNT);
        const Result<std::vector<ReplacedFont>> fonts = m_session->office.replacedFonts(m_document);
        if (!fonts.ok())
            return failure(fonts.status().message());
        QStringList lines;
        // Writes one tab-separated line per font, such as "A\tB\t1" when B replaces A with the
        // same widths. With no replaced font the answer is an empty string.
        for (const ReplacedFont& font : fonts.value())
            lines << QStringLiteral("%1\t%2\t%3")
                         .arg(font.asked, font.used,
                              font.metricCompatible ? QStringLiteral("1") : QStringLiteral("0"));
        return Variant::fromString(lines.join(QLatin1Char('\n')));
    }

    Result<Variant> pageLayout(QList<Variant> arguments)
    {
        // The code below indexes all five positions, so it relies on padArguments to fill the ones
        // left out.
        if (const Status counted = OfficeServer::padArguments(
                arguments, 0, 5, QStringLiteral("PageLayout takes at most 5 arguments"));
            !counted.ok())
            return counted;
        const std::optional<qint32> fitWidth = OfficeServer::numberOf(arguments[0], 0);
        const std::optional<bool> wholeSheets = flagOf(arguments[4], false);
        // Every type is checked before any value, so a wrong type fails with DISP_E_TYPEMISMATCH
        // even when another argument's value would also be refused.
        if (!fitWidth || !wholeSheets || !isLeftOutOr(arguments[1], VT_BSTR) ||
            !isLeftOutOr(arguments[2], VT_BSTR) || !isLeftOutOr(arguments[3], VT_BSTR))
            return failure(QStringLiteral("a PageLayout argument has the wrong type"),
                           DISP_E_TYPEMISMATCH);
        PageLayout layout;
        // Any value from 0 to MaxFitWidth passes; a negative or larger one fails with
        // E_INVALIDARG.
        if (*fitWidth < 0 || *fitWidth > PageLayout::MaxFitWidth)
            return failure(QStringLiteral("a sheet is fitted to 1 to %1 pages wide, not %2")
                               .arg(PageLayout::MaxFitWidth)
                               .arg(*fitWidth),
                           E_INVALIDARG);
        layout.fitWidth = *fitWidth;
        // PaperNamed writes the paper's width and height into layout when it knows the name.
        if (!arguments[1].isMissing() &&
            !PaperNamed(arguments[1].toString(), layout.paperWidth, layout.paperHeight))
            return failure(QStringLiteral("no paper is called \"%1\"").arg(arguments[1].toString()),
                           E_INVALIDARG);
        if (!arguments[2].isMissing()) {
            const QString orientation = arguments[2].toString();
            if (orientation == QLatin1String("portrait"))
                layout.orientation = PageLayout::Orientation::Portrait;
            else if (orientation == QLatin1String("landscape"))
                layout.orientation = PageLayout::Orientation::Landscape;
            else
                return failure(QStringLiteral("no orientation is called \"%1\"").arg(orientation),
                               E_INVALIDARG);
        }
        // Entries are split at NUL characters and empty pieces dropped: "Jan\0Feb\0" gives Jan and
        // Feb, and an empty string gives no sheet at all.
        if (!arguments[3].isMissing())
            for (const QString& entry : arguments[3].toString().split(QChar(0)))
                if (!entry.isEmpty())
                    layout.sheets << entry;
        layout.wholeSheets = *wholeSheets;
        // The layout goes to the office here and applies to this document's next PrintOut.
        const Status shaped = m_session->office.shapePages(m_document, layout);
        if (!shaped.ok())
            return failure(shaped.message());
        return Variant();
    }

    Result<Variant> printOut(QList<Variant> arguments)
    {
        // Eight positions are indexed below; Collate, the seventh, is never checked.
        if (const Status counted = OfficeServer::padArguments(
                arguments, 0, 8, QStringLiteral("PrintOut takes at most 8 arguments"));
            !counted.ok())
            return counted;
        const Variant& from = arguments[0];
        const Variant& to = arguments[1];
        const Variant& copies = arguments[2];
        const Variant& preview = arguments[3];
        const Variant& activePrinter = arguments[4];
        const Variant& printToFile = arguments[5];

        if (!from.isMissing() || !to.isMissing())
            return failure(QStringLiteral("printing a range of pages is not supported"), E_NOTIMPL);
        // Only a copy count of exactly 1 as VT_I4 or VT_I2 passes; 1 of any other variant type is
        // refused too.
        if (!copies.isMissing() && !((copies.value().vt() == VT_I4 && copies.toI4() == 1) ||
                                     (copies.value().vt() == VT_I2 && copies.toI2() == 1)))
            return failure(QStringLiteral("printing more than one copy is not supported"),
                           E_NOTIMPL);
        // A preview is refused only as a nonzero VT_I2 or a true VT_BOOL; values of other types
        // pass.
        if (!preview.isMissing() && ((preview.value().vt() == VT_I2 && preview.toI2() != 0) ||
                                     (preview.value().vt() == VT_BOOL && preview.toBool())))
            return failure(QStringLiteral("a print preview is not supported"), E_NOTIMPL);
        if (!isLeftOutOr(activePrinter, VT_BSTR))
            return failure(QStringLiteral("ActivePrinter must be a string"), DISP_E_TYPEMISMATCH);
        if (!printToFile.isMissing() && printToFile.toBool())
            return failure(QStringLiteral("printing to a file is not supported"), E_NOTIMPL);

        // PrToFileName is only type-checked, and the job still goes to the printer.
        const Variant& printFile = arguments[7];
        if (!isLeftOutOr(printFile, VT_BSTR))
            return failure(QStringLiteral("PrToFileName must be a string"), DISP_E_TYPEMISMATCH);

        QString printer = activePrinter.isMissing() ? QString() : activePrinter.toString();
        // An empty or left-out ActivePrinter takes the user's default at this moment, so each call
        // can land on a different printer if the default changes.
        if (printer.isEmpty()) {
            const Result<QString> current = m_session->defaultPrinter();
            if (!current.ok())
                return current.status();
            printer = current.value();
        }
        // The bookmarks and links are asked for apart (Navigation), while the PDF of
        // the print is being made.
        return m_session->print(m_document, printer);
    }

    OfficeDocument m_document;
};

class ExcelWorkbooks final : public OfficeServer::MethodObject<ExcelSession>
{
public:
    explicit ExcelWorkbooks(std::shared_ptr<ExcelSession> session)
        : MethodObject({ExcelMember::Add, ExcelMember::Open}, std::move(session))
    {
    }

private:
    Result<Variant> call(DispId method, QList<Variant> arguments) override
    {
        return method == ExcelMember::Add ? add(arguments) : open(std::move(arguments));
    }

    Result<Variant> add(const QList<Variant>& arguments)
    {
        // Two or more arguments fail before the template is looked at; none, or a left-out one,
        // fails with E_NOTIMPL.
        if (arguments.size() > 1)
            return failure(QStringLiteral("Add takes one argument"), DISP_E_BADPARAMCOUNT);
        if (arguments.isEmpty() || arguments[0].isMissing())
            return failure(
                QStringLiteral("an empty workbook cannot be printed: Add needs a template"),
                E_NOTIMPL);
        if (arguments[0].value().vt() != VT_BSTR)
            return failure(QStringLiteral("Template must be a file name"), DISP_E_TYPEMISMATCH);
        const QString source = arguments[0].toString();

        // A template whose load request fails never reaches the office; its failure status is
        // answered as it is.
        return OfficeServer::answerWith(MethodObject::open<ExcelWorkbook>(workbookLoad(source)));
    }

    Result<Variant> open(QList<Variant> arguments)
    {
        // Filename, UpdateLinks, ReadOnly, Format, Password, WriteResPassword,
        // IgnoreReadOnlyRecommended, Origin, Delimiter, Editable, Notify, Converter,
        // AddToMru, Local, CorruptLoad.
        if (const Status given =
                OfficeServer::openArguments(arguments, OpenArguments, QStringLiteral("Filename"));
            !given.ok())
            return given;
        // UpdateLinks defaults to 0 and ReadOnly to true, so both may be left out.
        // IgnoreReadOnlyRecommended and AddToMru are only type-checked, and their values do not
        // matter.
        const std::optional<qint32> updateLinks = OfficeServer::numberOf(arguments[1], 0);
        const std::optional<bool> readOnly = flagOf(arguments[2], true);
        if (!updateLinks || !readOnly || !flagOf(arguments[6], false) ||
            !flagOf(arguments[12], false))
            return failure(QStringLiteral("an Open argument has the wrong type"),
                           DISP_E_TYPEMISMATCH);
        if (*updateLinks != 0)
            return notSupported(QStringLiteral("updating the links of a workbook"));
        if (!*readOnly)
            return notSupported(QStringLiteral("opening a workbook for writing"));
        if (!arguments[3].isMissing() || !arguments[8].isMissing())
            return notSupported(QStringLiteral("choosing how a text file is read"));
        if (!arguments[5].isMissing())
            return notSupported(QStringLiteral("a password for writing"));
        // Positions are reported counting from 1: a given Origin, at index 7, is refused as
        // "argument 8 of Open".
        for (const int other : {7, 9, 10, 11, 13, 14})
            if (!arguments[other].isMissing())
                return notSupported(QStringLiteral("argument %1 of Open").arg(other + 1));
        const Variant& password = arguments[4];
        if (!password.isMissing() && password.value().vt() != VT_BSTR)
            return failure(QStringLiteral("Password must be a string"), DISP_E_TYPEMISMATCH);

        const QString source = arguments[0].toString();
        // A failed load passes its status through unchanged; the password is attached only to a
        // request that succeeded.
        Result<OfficeLoad> request = workbookLoad(source);
        if (request.ok() && !password.isMissing())
            request.value().password = password.toString();
        return OfficeServer::answerWith(MethodObject::open<ExcelWorkbook>(request));
    }
};

class ExcelApplicationObject final
    : public OfficeServer::ApplicationObject<ExcelSession, ExcelWorkbooks>
{
public:
    using ApplicationObject::ApplicationObject;

private:
    Result<Variant> invokeRunning(DispId member, DispatchKind kind,
                                  const QList<Variant>& arguments) override
    {
        switch (member) {
        case ExcelMember::Visible:
            // Visible only stores or returns the flag in the session.
            return OfficeServer::visibleProperty(member, kind, arguments, m_session->visible);
        case ExcelMember::Workbooks:
            return collectionProperty(member, kind);
        case ExcelMember::Quit:
            // Quit is honoured only as a method call; any other access to it falls through to
            // memberNotFound.
            if (kind == DispatchKind::Method) {
                return endServer();
            }
            break;
        default:
            break;
        }
        // Any member or access kind not handled above is answered as not found.
        return memberNotFound(member, kind);
    }
};

} // namespace

LibreOfficeOptions ExcelLibreOfficeOptions(LibreOfficeOptions options)
{
    // Calc prints only the selected sheets unless this is on; a workbook is one job.
    options.settings.push_back({QStringLiteral("/org.openoffice.Office.Calc/Print/Other"),
                                QStringLiteral("AllSheets"), QStringLiteral("true")});
    return options;
}

std::shared_ptr<Dispatch> CreateExcelApplication(Office& office, Spooler& spooler)
{
    // The session is made here and shared with every object the application hands out.
    auto session = std::make_shared<ExcelSession>(office, spooler);
    return std::make_shared<ExcelApplicationObject>(std::move(session));
}

void RegisterExcelApplication(AutomationRegistry& registry, Office& office, Spooler& spooler)
{
    // The factory keeps references to office and spooler, and every server it creates gets a new
    // session over them.
    OfficeServer::registerServer(
        registry, ExcelProgId, office, QStringLiteral("libreoffice-calc"),
        [&office, &spooler] { return CreateExcelApplication(office, spooler); });
}

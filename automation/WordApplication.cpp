/*
 * Runs a word-processor automation server. Its application object answers Visible, ActivePrinter,
 * Documents, BackgroundPrintingStatus and Quit. Its Documents collection opens a file with a
 * Writer import filter chosen from the file's first bytes, and the document object it returns
 * prints through PrintOut. Every object made from one CreateWordApplication call holds the same
 * WordSession, so they share Visible, the cached active printer and the print queues. PrintOut and
 * BackgroundPrintingStatus both go through WordSession::printer, which asks the spooler for its
 * default only until a name is cached or set through ActivePrinter. Argument values the code
 * cannot honour, such as passwords or more than one copy, are answered with notSupported.
 */
#include "WordApplication.h"

#include "OfficeServer.h"
#include "Spooler.h"

#include <optional>

namespace {

using OfficeServer::failure;
using OfficeServer::flagOf;
using OfficeServer::notSupported;
using OfficeServer::numberOf;

// The filter names documentFilter can return; it gives exactly one of these strings or a failure.
const QString Word2007Filter = QStringLiteral("MS Word 2007 XML");
const QString Word97Filter = QStringLiteral("MS Word 97");
const QString RtfFilter = QStringLiteral("Rich Text Format");
const QString TextFilter = QStringLiteral("Text (encoded):UTF8");
const QString WebPageFilter = QStringLiteral("HTML (StarWriter)");
const QString Word2003XmlFilter = QStringLiteral("MS Word 2003 XML");
const QString FlatOdtFilter = QStringLiteral("OpenDocument Text Flat XML");

// Positional argument counts, matching the name lists spelled out in each call: 12 for
// Documents.Open, 18 for Document.PrintOut and 3 for Application.Quit. Each call indexes its list
// up to one less than its count.
constexpr int OpenArguments = 12;
constexpr int PrintOutArguments = 18;
constexpr int QuitArguments = 3;

// The Writer import filter for a file and its open format, or why the file is not
// what the format reads.
Result<QString> documentFilter(const QString& path, qint32 format)
{
    // Enough of the file to find the member names of a zip container, which come
    // first in each entry, and the root element of an XML document.
    const Result<QByteArray> read = OfficeServer::readHead(path, 1 << 20);
    // A file that cannot be read fails here with readHead's own status, before any format is
    // looked at.
    if (!read.ok())
        return read.status();
    const QByteArray& head = read.value();
    // Only Auto, Rtf and Xml look at the content. Text and WebPage return their filter for any
    // readable file, and a number outside the enum reaches default.
    switch (format) {
    case WordOpenFormat::Auto:
        // Auto tries zip container, then compound file, then the RTF prefix, in that order.
        // Anything else, plain text included, fails instead of being guessed.
        if (OfficeServer::isZipContainer(head)) {
            // A spreadsheet or presentation container would crash Writer's import.
            if (head.contains("word/document.xml"))
                return Word2007Filter;
            return Status::failure(
                QStringLiteral("%1 is a container of something other than a text document")
                    .arg(path));
        }
        if (OfficeServer::isCompoundFile(head))
            return Word97Filter;
        if (head.startsWith("{\\rtf"))
            return RtfFilter;
        return Status::failure(
            QStringLiteral("%1 is not a text document of a known kind").arg(path));
    case WordOpenFormat::Rtf:
        if (head.startsWith("{\\rtf"))
            return RtfFilter;
        return Status::failure(QStringLiteral("%1 is not a rich text file").arg(path));
    case WordOpenFormat::Text:
        return TextFilter;
    case WordOpenFormat::WebPage:
        return WebPageFilter;
    case WordOpenFormat::Xml:
        // The Word 2003 root element is looked for first, so a file holding both markers opens as
        // Word 2003 XML. The flat ODF case needs both the document root and the text media type,
        // so a flat ODF file of another type fails.
        if (head.contains("<w:wordDocument"))
            return Word2003XmlFilter;
        if (head.contains("<office:document") &&
            head.contains("application/vnd.oasis.opendocument.text"))
            return FlatOdtFilter;
        return Status::failure(QStringLiteral("%1 is not a text document in XML").arg(path));
    default:
        // The message names only the number. WordDocuments::call reports this case as notSupported
        // when the number is below zero or above WordOpenFormat::Xml.
        return Status::failure(QStringLiteral("the open format %1").arg(format));
    }
}

// What the server's objects share: the session, the print queues, the value of
// Visible and the active printer.
struct WordSession final : OfficeServer::Session
{
    WordSession(Office& office_, Spooler& spooler_, PrintQueues& queues_)
        : Session(office_, spooler_,
                  {QStringLiteral("word processor"), QStringLiteral("a text document")}),
          queues(queues_)
    {
    }

    // A reference, so the queues must outlive the session. Used to check an ActivePrinter put and
    // to count jobs for BackgroundPrintingStatus.
    PrintQueues& queues;
    // Starts false, and is read and written only through OfficeServer::visibleProperty.
    bool visible = false;
    std::optional<QString> activePrinter; // read from the spooler when first needed

    // Fills the cache from the spooler's default on the first call. A spooler failure is returned
    // without caching, so the next call asks again. A spooler with no default caches an empty
    // string: PrintOut treats that as no printer, and BackgroundPrintingStatus as no jobs. Once a
    // name is cached, a later change of the system default is not seen.
    Result<QString> printer()
    {
        if (!activePrinter) {
            const Result<SavedPrinter> current = spooler.defaultPrinter();
            if (!current.ok())
                return failure(current.status().message());
            activePrinter = current.value().value_or(QString());
        }
        return *activePrinter;
    }
};

// The object Open returns for one document. PrintOut is its only member, and it keeps the
// OfficeDocument it was opened with.
class WordDocument final : public OfficeServer::MethodObject<WordSession>
{
public:
    WordDocument(std::shared_ptr<WordSession> session, OfficeDocument document)
        : MethodObject({WordMember::PrintOut}, std::move(session)), m_document(document)
    {
    }

private:
    // The DispId is not looked at, since the object is built with PrintOut as its one member.
    Result<Variant> call(DispId, QList<Variant> arguments) override
    {
        // After padArguments succeeds the code reads indices 0 to 17, so it relies on the list
        // then holding all 18 positions.
        if (const Status counted =
                OfficeServer::padArguments(arguments, 0, PrintOutArguments,
                                           QStringLiteral("PrintOut takes at most 18 arguments"));
            !counted.ok())
            return counted;
        // Background, Append, Range, OutputFileName, From, To, Item, Copies, Pages,
        // PageType, PrintToFile, Collate, ActivePrinterMacGX, ManualDuplexPrint,
        // PrintZoomColumn, PrintZoomRow, PrintZoomPaperWidth, PrintZoomPaperHeight.
        const std::optional<bool> background = flagOf(arguments[0], true);
        // Each of these reads yields an empty optional when the argument has a type the reader
        // cannot take, and the check below turns that into DISP_E_TYPEMISMATCH.
        const std::optional<bool> append = flagOf(arguments[1], false);
        const std::optional<qint32> range = numberOf(arguments[2], 0);
        const Variant& outputFile = arguments[3];
        const std::optional<qint32> item = numberOf(arguments[6], 0);
        const std::optional<qint32> copies = numberOf(arguments[7], 1);
        const std::optional<qint32> pageType = numberOf(arguments[9], 0);
        const std::optional<bool> printToFile = flagOf(arguments[10], false);
        const std::optional<bool> collate = flagOf(arguments[11], true);
        const std::optional<bool> manualDuplex = flagOf(arguments[13], false);

        // All types are checked before any value, so a wrong type anywhere wins over a request
        // that is not supported.
        if (!background || !append || !range || !item || !copies || !pageType || !printToFile ||
            !collate || !manualDuplex)
            return failure(QStringLiteral("a PrintOut argument has the wrong type"),
                           DISP_E_TYPEMISMATCH);
        if (*append)
            return notSupported(QStringLiteral("appending to a print file"));
        // From, To and Pages (indices 4, 5 and 8) are refused whenever they are present, whatever
        // their value, while Range must be 0.
        if (*range != 0 || !arguments[4].isMissing() || !arguments[5].isMissing() ||
            !arguments[8].isMissing())
            return notSupported(QStringLiteral("printing part of a document"));
        if (*item != 0)
            return notSupported(QStringLiteral("printing anything but the document's content"));
        if (*copies != 1)
            return notSupported(QStringLiteral("printing more than one copy"));
        if (*pageType != 0)
            return notSupported(QStringLiteral("printing only odd or even pages"));
        if (*manualDuplex)
            return notSupported(QStringLiteral("manual duplex printing"));
        if (!arguments[12].isMissing())
            return notSupported(QStringLiteral("choosing a printer in PrintOut"));
        // Indices 14 to 17 are the four PrintZoom arguments, each read with 0 as its fallback. Any
        // non-zero value is refused.
        for (int zoom = 14; zoom < PrintOutArguments; ++zoom) {
            const std::optional<qint32> value = numberOf(arguments[zoom], 0);
            if (!value)
                return failure(QStringLiteral("a PrintOut argument has the wrong type"),
                               DISP_E_TYPEMISMATCH);
            if (*value != 0)
                return notSupported(QStringLiteral("zoomed printing"));
        }
        // OutputFileName is required only when PrintToFile is true, and then must be a non-empty
        // BSTR.
        if (*printToFile && (outputFile.isMissing() || outputFile.value().vt() != VT_BSTR ||
                             outputFile.toString().isEmpty()))
            return failure(QStringLiteral("printing to a file needs OutputFileName"),
                           DISP_E_TYPEMISMATCH);

        // Asked only after every argument has passed, so an invalid call never triggers the
        // spooler lookup.
        const Result<QString> printer = m_session->printer();
        if (!printer.ok())
            return printer.status();
        if (printer.value().isEmpty())
            return failure(QStringLiteral("there is no printer to print on"));
        // Printed at once; Background only says whether the caller waits, and the
        // job's progress is what BackgroundPrintingStatus reports.
        return m_session->print(m_document, printer.value(),
                                !outputFile.isMissing() && outputFile.value().vt() == VT_BSTR
                                    ? outputFile.toString()
                                    : QString());
    }

    OfficeDocument m_document;
};

// The Documents collection. Open is its only member: it checks the arguments, picks a filter and
// returns a new WordDocument through open<WordDocument>.
class WordDocuments final : public OfficeServer::MethodObject<WordSession>
{
public:
    explicit WordDocuments(std::shared_ptr<WordSession> session)
        : MethodObject({WordMember::Open}, std::move(session))
    {
    }

private:
    Result<Variant> call(DispId, QList<Variant> arguments) override
    {
        // FileName, ConfirmConversions, ReadOnly, AddToRecentFiles, PasswordDocument,
        // PasswordTemplate, Revert, WritePasswordDocument, WritePasswordTemplate,
        // Format, Encoding, Visible.
        if (const Status given =
                OfficeServer::openArguments(arguments, OpenArguments, QStringLiteral("FileName"));
            !given.ok())
            return given;
        // Indices 1, 2, 3, 6 and 11 are ConfirmConversions, ReadOnly, AddToRecentFiles, Revert and
        // Visible. Only their type is checked; their values are not used here.
        for (const int flag : {1, 2, 3, 6, 11})
            if (!flagOf(arguments[flag], false))
                return failure(QStringLiteral("an Open argument has the wrong type"),
                               DISP_E_TYPEMISMATCH);
        // Indices 4, 5, 7 and 8 are the two document and two template passwords.
        for (const int password : {4, 5, 7, 8})
            if (!arguments[password].isMissing())
                return notSupported(QStringLiteral("opening a document with a password"));
        if (!arguments[10].isMissing())
            return notSupported(QStringLiteral("choosing the encoding"));
        // Format is read with WordOpenFormat::Auto as its fallback, which makes documentFilter
        // detect the kind from the content.
        const std::optional<qint32> format = numberOf(arguments[9], WordOpenFormat::Auto);
        if (!format)
            return failure(QStringLiteral("Format must be a number"), DISP_E_TYPEMISMATCH);

        const QString source = arguments[0].toString();
        const Result<QString> filter = documentFilter(source, *format);
        if (!filter.ok()) {
            const QString& why = filter.status().message();
            // A format number outside 0 to WordOpenFormat::Xml is reported as not supported. A
            // known format whose file does not match, such as Rtf on a file not starting with
            // {\rtf, is a plain failure.
            return *format > WordOpenFormat::Xml || *format < 0 ? notSupported(why) : failure(why);
        }
        // filter is known to be ok here, and the file name and filter go to open together.
        return OfficeServer::answerWith(open<WordDocument>(source, filter));
    }
};

class WordApplicationObject final
    : public OfficeServer::ApplicationObject<WordSession, WordDocuments>
{
public:
    using ApplicationObject::ApplicationObject;

private:
    // Dispatches on member, then on kind. A known member used with a kind it does not handle
    // breaks out of the switch and gets the same memberNotFound answer as an unknown member.
    // Visible and Documents leave the kind check to their helpers.
    Result<Variant> invokeRunning(DispId member, DispatchKind kind,
                                  const QList<Variant>& arguments) override
    {
        switch (member) {
        case WordMember::Visible:
            return OfficeServer::visibleProperty(member, kind, arguments, m_session->visible);
        case WordMember::ActivePrinter:
            if (kind == DispatchKind::PropertyGet) {
                const Result<QString> printer = m_session->printer();
                if (!printer.ok())
                    return printer.status();
                return Variant::fromString(printer.value());
            }
            if (kind == DispatchKind::PropertyPut)
                return setActivePrinter(arguments);
            break;
        case WordMember::Documents:
            return collectionProperty(member, kind);
        case WordMember::BackgroundPrintingStatus:
            if (kind == DispatchKind::PropertyGet)
                return backgroundPrintingStatus();
            break;
        case WordMember::Quit:
            if (kind == DispatchKind::Method)
                return quit(arguments);
            break;
        default:
            break;
        }
        return memberNotFound(member, kind);
    }

    // Takes exactly one BSTR and checks the name against the print queues before caching it, so
    // later PrintOut calls print there and BackgroundPrintingStatus counts its jobs. A failed
    // lookup or an unknown name leaves the previous printer in place.
    Result<Variant> setActivePrinter(const QList<Variant>& arguments)
    {
        if (arguments.size() != 1 || arguments[0].value().vt() != VT_BSTR)
            return failure(QStringLiteral("ActivePrinter takes one string"), DISP_E_TYPEMISMATCH);
        const QString printer = arguments[0].toString();
        // LibreOffice would print on its default printer in place of an unknown one.
        const Result<bool> known = m_session->queues.exists(printer);
        if (!known.ok())
            return failure(known.status().message());
        if (!known.value())
            return failure(QStringLiteral("there is no printer \"%1\"").arg(printer));
        m_session->activePrinter = printer;
        return Variant();
    }

    // With no printer at all it answers 0 instead of an error; otherwise it reports the queues'
    // count of unfinished jobs for the active printer.
    Result<Variant> backgroundPrintingStatus()
    {
        const Result<QString> printer = m_session->printer();
        if (!printer.ok())
            return printer.status();
        if (printer.value().isEmpty())
            return Variant::fromI4(0);
        const Result<int> unfinished = m_session->queues.unfinishedJobs(printer.value());
        if (!unfinished.ok())
            return failure(unfinished.status().message());
        return Variant::fromI4(unfinished.value());
    }

    Result<Variant> quit(QList<Variant> arguments)
    {
        if (const Status counted = OfficeServer::padArguments(
                arguments, 0, QuitArguments, QStringLiteral("Quit takes at most 3 arguments"));
            !counted.ok())
            return counted;
        // SaveChanges: 0 (do not save) is the only value without a document to write.
        const std::optional<qint32> save = numberOf(arguments[0], 0);
        const std::optional<bool> saveFlag = flagOf(arguments[0], false);
        if (!save && !saveFlag)
            return failure(QStringLiteral("SaveChanges has the wrong type"), DISP_E_TYPEMISMATCH);
        if ((save && *save != 0) || (!save && *saveFlag))
            return notSupported(QStringLiteral("saving documents at Quit"));
        return endServer();
    }
};

} // namespace

// Builds a fresh WordSession for each call, so application objects from separate calls share
// neither Visible nor the cached printer. They do share the office, spooler and queues passed in.
std::shared_ptr<Dispatch> CreateWordApplication(Office& office, Spooler& spooler,
                                                PrintQueues& queues)
{
    auto session = std::make_shared<WordSession>(office, spooler, queues);
    return std::make_shared<WordApplicationObject>(std::move(session));
}

// The queues are owned by the shared_ptr held in the lambda, so one CupsPrintQueues lives as long
// as the registered factory and serves every application it creates. office and spooler are
// captured by reference and must outlive the factory.
void RegisterWordApplication(AutomationRegistry& registry, Office& office, Spooler& spooler)
{
    auto queues = std::make_shared<CupsPrintQueues>();
    OfficeServer::registerServer(
        registry, WordProgId, office, QStringLiteral("libreoffice-writer"),
        [&office, &spooler, queues] { return CreateWordApplication(office, spooler, *queues); });
}

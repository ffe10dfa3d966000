/*
 * Serves a PowerPoint application object on top of LibreOffice Impress. The application gives
 * Presentations, whose Open chooses an import filter from the file's first bytes, loads the file
 * and makes it the active presentation. Each presentation answers PrintOut by printing on the
 * default printer. All objects share one PowerPointSession, which holds the Visible value and the
 * active presentation, and every call fails once Quit has ended the session. Arguments are read as
 * numbers or tri-state flags, and a request the office cannot honour is refused rather than
 * ignored.
 */
#include "PowerPointApplication.h"

#include "OfficeServer.h"

#include <optional>

namespace {

using OfficeServer::failure;
using OfficeServer::notSupported;

const QString PptxFilter = QStringLiteral("Impress MS PowerPoint 2007 XML");
const QString PptFilter = QStringLiteral("MS PowerPoint 97");

// Open takes FileName and three more arguments. PrintOut takes From, To, PrintToFile, Copies and
// Collate, in that order.
constexpr int OpenArguments = 4;
constexpr int PrintOutArguments = 5;

// A number or tri-state flag: VT_I4, VT_I2 or VT_BOOL (true is -1); a left-out
// one is fallback. nullopt for any other type.
std::optional<qint32> numberOf(const Variant& argument, qint32 fallback)
{
    // Unlike OfficeServer::numberOf, it also accepts VT_BOOL, giving -1 for true and 0 for false,
    // the values a tri-state flag has.
    if (argument.isMissing())
        return fallback;
    const Variant& v = argument.value();
    switch (v.vt()) {
    case VT_I4:
        return v.toI4();
    case VT_I2:
        return v.toI2();
    case VT_BOOL:
        return v.toBool() ? -1 : 0;
    default:
        return std::nullopt;
    }
}

// The Impress import filter for a presentation file, chosen by its content.
Result<QString> presentationFilter(const QString& path)
{
    // Enough of a zip container to find its member names, which come first in each entry.
    const Result<QByteArray> read = OfficeServer::readHead(path, 1 << 20);
    // A file that cannot be read fails the Open with the reason readHead gives.
    if (!read.ok())
        return read.status();
    const QByteArray& head = read.value();
    if (OfficeServer::isZipContainer(head)) {
        // A text document or workbook container would crash Impress's import.
        if (head.contains("ppt/presentation.xml"))
            return PptxFilter;
        // A zip container without the presentation member fails here rather than being loaded.
        return Status::failure(
            QStringLiteral("%1 is a container of something other than a presentation").arg(path));
    }
    // A compound file is taken as PowerPoint 97 without looking inside it.
    if (OfficeServer::isCompoundFile(head))
        return PptFilter;
    return Status::failure(QStringLiteral("%1 is not a presentation").arg(path));
}

// What the server's objects share: the session, the value of Visible and the
// active presentation.
struct PowerPointSession final : OfficeServer::Session
{
    PowerPointSession(Office& office_, Spooler& spooler_)
        : Session(office_, spooler_,
                  {QStringLiteral("presentation"), QStringLiteral("a presentation")})
    {
    }

    // Starts at 0 and holds whatever number Visible was last given; a VT_BOOL true is stored as
    // -1.
    qint32 visible = 0;
    // The presentation Open last returned, kept here for ActivePresentation. Quit and the
    // application's destructor clear it, because the presentation holds the session.
    std::shared_ptr<Dispatch> active;
};

class PowerPointPresentation final : public OfficeServer::MethodObject<PowerPointSession>
{
public:
    PowerPointPresentation(std::shared_ptr<PowerPointSession> session, OfficeDocument document)
        : MethodObject({PowerPointMember::PrintOut}, std::move(session)), m_document(document)
    {
    }

private:
    Result<Variant> call(DispId, QList<Variant> arguments) override
    {
        // Missing trailing arguments are padded, so indexes 0 to 4 below are always valid.
        if (const Status counted =
                OfficeServer::padArguments(arguments, 0, PrintOutArguments,
                                           QStringLiteral("PrintOut takes at most 5 arguments"));
            !counted.ok())
            return counted;
        // From and To default to -1, meaning every slide; Copies defaults to 1 and Collate to -1.
        // A value of the wrong type in any of them fails the whole call before the values are
        // checked.
        const std::optional<qint32> from = numberOf(arguments[0], -1);
        const std::optional<qint32> to = numberOf(arguments[1], -1);
        const Variant& printToFile = arguments[2];
        const std::optional<qint32> copies = numberOf(arguments[3], 1);
        const std::optional<qint32> collate = numberOf(arguments[4], -1);
        if (!from || !to || !copies || !collate)
            return failure(QStringLiteral("a PrintOut argument has the wrong type"),
                           DISP_E_TYPEMISMATCH);
        // Only the defaults can be honoured: From=1, To=3 is refused rather than printing every
        // slide. Collate is checked only for its type.
        if (*from != -1 || *to != -1)
            return notSupported(QStringLiteral("printing a range of slides"));
        if (*copies != 1)
            return notSupported(QStringLiteral("printing more than one copy"));
        // PrintToFile, when given, must be a string. Session::print writes the outline for the PDF
        // beside the file it names.
        if (!printToFile.isMissing() && printToFile.value().vt() != VT_BSTR)
            return failure(QStringLiteral("PrintToFile must be a file name"), DISP_E_TYPEMISMATCH);

        // The printer is looked up at each PrintOut, so a default changed between calls is picked
        // up.
        const Result<QString> printer = m_session->defaultPrinter();
        if (!printer.ok())
            return printer.status();
        return m_session->print(m_document, printer.value(),
                                printToFile.isMissing() ? QString() : printToFile.toString());
    }

    OfficeDocument m_document;
};

class PowerPointPresentations final : public OfficeServer::MethodObject<PowerPointSession>
{
public:
    explicit PowerPointPresentations(std::shared_ptr<PowerPointSession> session)
        : MethodObject({PowerPointMember::Open}, std::move(session))
    {
    }

private:
    Result<Variant> call(DispId, QList<Variant> arguments) override
    {
        // openArguments leaves the file name as a string in arguments[0] and pads the list to four
        // arguments.
        if (const Status given =
                OfficeServer::openArguments(arguments, OpenArguments, QStringLiteral("FileName"));
            !given.ok())
            return given;
        // The three arguments after the file name are checked for type only, and their values are
        // ignored.
        for (int flag = 1; flag < OpenArguments; ++flag)
            if (!numberOf(arguments[flag], 0))
                return failure(QStringLiteral("an Open argument has the wrong type"),
                               DISP_E_TYPEMISMATCH);

        const QString source = arguments[0].toString();
        // When presentationFilter fails, open returns that reason as the call's failure and
        // nothing is loaded.
        Result<std::shared_ptr<PowerPointPresentation>> presentation =
            open<PowerPointPresentation>(source, presentationFilter(source));
        if (!presentation.ok())
            return presentation.status();
        // Each successful Open replaces the active presentation; the previous one lives on only
        // while its caller holds it.
        m_session->active = presentation.value();
        return Variant::fromDispatch(std::move(presentation).value());
    }
};

class PowerPointApplicationObject final
    : public OfficeServer::ApplicationObject<PowerPointSession, PowerPointPresentations>
{
public:
    using ApplicationObject::ApplicationObject;

    // Runs before the base destructor, which releases the session's documents.
    ~PowerPointApplicationObject() override
    {
        // The session must not keep its presentation, which keeps the session.
        m_session->active.reset();
    }

private:
    Result<Variant> invokeRunning(DispId member, DispatchKind kind,
                                  const QList<Variant>& arguments) override
    {
        switch (member) {
        case PowerPointMember::Visible:
            if (kind == DispatchKind::PropertyGet)
                return Variant::fromI4(m_session->visible);
            if (kind == DispatchKind::PropertyPut) {
                // A put needs exactly one argument that is present; none, two or a missing one
                // fail as a wrong type.
                const std::optional<qint32> value =
                    arguments.size() == 1 && !arguments[0].isMissing() ? numberOf(arguments[0], 0)
                                                                       : std::nullopt;
                if (!value)
                    return failure(QStringLiteral("Visible takes one number"), DISP_E_TYPEMISMATCH);
                // Always headless; the value is only remembered.
                m_session->visible = *value;
                return Variant();
            }
            break;
        case PowerPointMember::Presentations:
            return collectionProperty(member, kind);
        case PowerPointMember::ActivePresentation:
            if (kind == DispatchKind::PropertyGet) {
                // Fails before any Open and after Quit.
                if (!m_session->active)
                    return failure(QStringLiteral("no presentation is open"));
                return Variant::fromDispatch(m_session->active);
            }
            break;
        case PowerPointMember::Quit:
            if (kind == DispatchKind::Method) {
                // Quit with any argument fails with DISP_E_BADPARAMCOUNT.
                if (!arguments.isEmpty())
                    return failure(QStringLiteral("Quit takes no arguments"), DISP_E_BADPARAMCOUNT);
                // The active presentation is dropped before the session ends, which breaks its
                // hold on the session.
                m_session->active.reset();
                return endServer();
            }
            break;
        default:
            break;
        }
        // Any other member, or a known member called as the wrong kind (a put on
        // ActivePresentation, or Quit as a property), ends here.
        return memberNotFound(member, kind);
    }
};

} // namespace

// Each call makes a new session, so two application objects share no Visible value, no active
// presentation and no documents.
std::shared_ptr<Dispatch> CreatePowerPointApplication(Office& office, Spooler& spooler)
{
    auto session = std::make_shared<PowerPointSession>(office, spooler);
    return std::make_shared<PowerPointApplicationObject>(std::move(session));
}

void RegisterPowerPointApplication(AutomationRegistry& registry, Office& office, Spooler& spooler)
{
    // Office and spooler are captured by reference, so both must outlive every use of the
    // registered creator.
    OfficeServer::registerServer(
        registry, PowerPointProgId, office, QStringLiteral("libreoffice-impress"),
        [&office, &spooler] { return CreatePowerPointApplication(office, spooler); });
}

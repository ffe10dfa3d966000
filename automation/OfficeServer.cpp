/*
 * Holds shared helpers for the automation servers that front the office. They check argument
 * counts and convert Variant flags and numbers, sniff the first bytes of a file, and provide a
 * Session that loads, prints and closes documents through an Office while keeping track of what it
 * loaded. Failures carry an automation error code converted by statusCode. registerServer wraps a
 * server's factory so that each creation first checks that the office is installed.
 */
#include "OfficeServer.h"

#include "AutomationRegistry.h"
#include "PdfOutline.h"
#include "PrivateFile.h"
#include "RunRegistry.h"
#include "Spooler.h"

#include <QFile>

namespace OfficeServer {

Status failure(const QString& message, quint32 code)
{
    return Status::failure(message, statusCode(code));
}

Status notSupported(const QString& what)
{
    return failure(what + QStringLiteral(" is not supported"), E_NOTIMPL);
}

// Example: minimum 1, count 3 and two arguments pass, and one Variant::missing() is appended to
// make three. Fewer than minimum or more than count fails with DISP_E_BADPARAMCOUNT and leaves
// arguments unchanged.
Status padArguments(QList<Variant>& arguments, int minimum, int count, const QString& message)
{
    if (arguments.size() < minimum || arguments.size() > count)
        return failure(message, DISP_E_BADPARAMCOUNT);
    while (arguments.size() < count)
        arguments.append(Variant::missing());
    return {};
}

Status openArguments(QList<Variant>& arguments, int count, const QString& fileArgument)
{
    if (Status counted = padArguments(
            arguments, 1, count,
            QStringLiteral("Open takes a file name and at most %1 more arguments").arg(count - 1));
        !counted.ok())
        return counted;
    // Only the first argument's type is checked here; the rest stay for the caller, padded with
    // missing values.
    if (arguments[0].value().vt() != VT_BSTR)
        return failure(fileArgument + QStringLiteral(" must be a string"), DISP_E_TYPEMISMATCH);
    return {};
}

// A missing argument gives fallback. VT_I2 and VT_I4 are true when nonzero, and VT_BOOL is taken
// as it is. Any other type gives nullopt, so a wrong type is told apart from false.
std::optional<bool> flagOf(const Variant& argument, bool fallback)
{
    if (argument.isMissing())
        return fallback;
    const Variant& v = argument.value();
    switch (v.vt()) {
    case VT_I2:
        return v.toI2() != 0;
    case VT_I4:
        return v.toI4() != 0;
    case VT_BOOL:
        return v.toBool();
    default:
        return std::nullopt;
    }
}

// VT_I2 widens to qint32. No other type is accepted, not even VT_BOOL.
std::optional<qint32> numberOf(const Variant& argument, qint32 fallback)
{
    if (argument.isMissing())
        return fallback;
    const Variant& v = argument.value();
    if (v.vt() == VT_I4)
        return v.toI4();
    if (v.vt() == VT_I2)
        return v.toI2();
    return std::nullopt;
}

Result<QByteArray> readHead(const QString& path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(
            QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
    // Returns at most size bytes; a shorter file gives fewer.
    return file.read(size);
}

bool isZipContainer(const QByteArray& head)
{
    // Compares only the leading bytes, so a head shorter than the signature gives false.
    return head.startsWith("PK\x03\x04");
}

bool isCompoundFile(const QByteArray& head)
{
    // Like isZipContainer, this looks at the start only; a short head gives false.
    return head.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1"));
}

Session::Session(Office& office_, Spooler& spooler_, Names names)
    : office(office_), spooler(spooler_), m_names(std::move(names))
{
}

Status Session::checkRunning() const
{
    if (quit)
        return failure(QStringLiteral("the %1 server has quit").arg(m_names.server));
    return {};
}

Result<OfficeDocument> Session::load(const OfficeLoad& request)
{
    const Result<OfficeDocument> document = office.load(request);
    if (!document.ok()) {
        // The office's password codes become E_PASSWORD_NEEDED or E_PASSWORD_WRONG; any other
        // failure is DISP_E_EXCEPTION.
        quint32 code = DISP_E_EXCEPTION;
        if (document.status().code() == OfficeLoadCode::PasswordNeeded)
            code = E_PASSWORD_NEEDED;
        else if (document.status().code() == OfficeLoadCode::WrongPassword)
            code = E_PASSWORD_WRONG;
        return failure(QStringLiteral("%1 could not be opened as %2: %3")
                           .arg(request.path, m_names.openedAs, document.status().message()),
                       code);
    }
    // Only documents that loaded are recorded, for closeDocuments to close later.
    m_documents.append(document.value());
    return document.value();
}

Result<QString> Session::defaultPrinter()
{
    const Result<SavedPrinter> current = spooler.defaultPrinter();
    if (!current.ok())
        return failure(current.status().message());
    // The spooler could not be asked, or it was asked and answered that there is no default
    // printer.
    if (!current.value())
        return failure(QStringLiteral("there is no default printer to print on"));
    return *current.value();
}

Result<Variant> Session::print(OfficeDocument document, const QString& printer,
                               const QString& printFile)
{
    const Status printed = office.print(document, printer);
    if (!printed.ok())
        return failure(printed.message());
    if (!printFile.isEmpty()) {
        // The outline file beside printFile is removed first. A new one is written only when the
        // office gives non-empty navigation; an error in getting it is ignored.
        const QString path = OutlineFileOf(printFile);
        (void)PrivateFile::remove(path);
        const Result<PrintNavigation> navigation = office.printedNavigation(document);
        if (navigation.ok() && !navigation.value().empty())
            (void)RunRegistry::writeFile(path, NavigationToText(navigation.value()));
    }
    return Variant();
}

void Session::closeDocuments()
{
    // Documents are closed in load order, and the list is then cleared, so a second call closes
    // nothing.
    for (const OfficeDocument document : std::as_const(m_documents))
        office.close(document);
    m_documents.clear();
}

Status Session::end()
{
    // Once quit is set, checkRunning fails. release() closes the documents without setting it.
    quit = true;
    closeDocuments();
    return {};
}

void Session::release()
{
    closeDocuments();
}

Result<Variant> visibleProperty(DispId member, DispatchKind kind, const QList<Variant>& arguments,
                                bool& visible)
{
    // Visible is only stored in the caller's flag. A put needs exactly one VT_BOOL argument, and
    // any other dispatch kind is reported as an unknown member.
    switch (kind) {
    case DispatchKind::PropertyGet:
        return Variant::fromBool(visible);
    case DispatchKind::PropertyPut:
        if (arguments.size() != 1 || arguments[0].value().vt() != VT_BOOL)
            return failure(QStringLiteral("Visible takes one VT_BOOL"), DISP_E_TYPEMISMATCH);
        visible = arguments[0].toBool();
        return Variant();
    default:
        return memberNotFound(member, kind);
    }
}

void registerServer(AutomationRegistry& registry, const QString& progId, Office& office,
                    const QString& package, std::function<std::shared_ptr<Dispatch>()> create)
{
    // The factory captures office by reference, so office must outlive the registration, while
    // package is copied. create runs only after checkInstalled succeeds.
    registry.registerServer(
        progId,
        [&office, package, create = std::move(create)]() -> Result<std::shared_ptr<Dispatch>> {
            if (const Status ready = office.checkInstalled(package); !ready.ok())
                return ready;
            return create();
        });
}

} // namespace OfficeServer

#pragma once

#include "Dispatch.h"
#include "Office.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AutomationRegistry;
class Spooler;

// What the office servers over LibreOffice have in common: how a call fails, how
// arguments are counted and files recognised, and the session their objects share.
namespace OfficeServer {

// A failed call: DISP_E_EXCEPTION unless another code is given.
Status failure(const QString& message, quint32 code = DISP_E_EXCEPTION);
// "<what> is not supported", E_NOTIMPL: a request the server refuses rather than ignores.
Status notSupported(const QString& what);

// Fills left-out trailing arguments up to count with missing ones. Fails with
// message (DISP_E_BADPARAMCOUNT) when there are fewer than minimum or more than count.
Status padArguments(QList<Variant>& arguments, int minimum, int count, const QString& message);

// The arguments of an Open call: the file, named fileArgument, and at most count - 1
// more, padded to count. Fails when there are too many or none, or when the file is
// not given as a string.
Status openArguments(QList<Variant>& arguments, int count, const QString& fileArgument);

// A flag as the suites pass it: VT_I2 or VT_I4 (0 false, anything else true) or
// VT_BOOL; a left-out flag is fallback. nullopt for any other type.
std::optional<bool> flagOf(const Variant& argument, bool fallback);
// A whole number as VT_I2 or VT_I4; a left-out number is fallback.
std::optional<qint32> numberOf(const Variant& argument, qint32 fallback);

// The first size bytes of the file at path, or why it cannot be read.
Result<QByteArray> readHead(const QString& path, qint64 size);
// The zip container of the 2007 formats (.xlsx, .docx, .pptx).
bool isZipContainer(const QByteArray& head);
// The compound file of the 97 formats (.xls, .doc, .ppt).
bool isCompoundFile(const QByteArray& head);

// The names a server uses in its messages.
struct Names
{
    QString server;   // "the <server> server has quit"
    QString openedAs; // "<file> could not be opened as <openedAs>"
};

// What a server's objects share: the office of the run, the spooler, the documents
// the server opened and whether Quit has been called.
class Session
{
public:
    Session(Office& office, Spooler& spooler, Names names);
    virtual ~Session() = default;

    Office& office;
    Spooler& spooler;
    bool quit = false;

    // Fails once Quit has been called.
    Status checkRunning() const;

    // Loads the file hidden and read-only: a document of this server. A file
    // protected by a password fails with E_PASSWORD_NEEDED (no password given) or
    // E_PASSWORD_WRONG.
    Result<OfficeDocument> load(const OfficeLoad& request);

    // The user's default printer at the moment of the call; fails when there is none.
    Result<QString> defaultPrinter();

    // Prints document on printer: the answer of a PrintOut. With a printFile (the
    // file the caller names for the print), the document's bookmarks and links
    // (Office::printedNavigation) are written beside it, in the file OutlineFileOf
    // names, for the PDF made of the print; a document that cannot be measured still
    // prints, and its PDF has none then.
    Result<Variant> print(OfficeDocument document, const QString& printer,
                          const QString& printFile = {});

    // Quit: closes the documents of the server. The office stays for the run.
    Status end();

    // The application released: the documents of the server are closed.
    void release();

private:
    void closeDocuments();

    Names m_names;
    QList<OfficeDocument> m_documents;
};

// An object, or the reason there is none, as the answer of a call.
template <class ObjectType> Result<Variant> answerWith(Result<std::shared_ptr<ObjectType>> object)
{
    if (!object.ok())
        return object.status();
    return Variant::fromDispatch(std::move(object).value());
}

// An object of a server that answers methods only, e.g. Workbooks.Add and
// Workbooks.Open or Document.PrintOut, and fails once the server has quit.
// SessionType is the server's own session.
template <class SessionType> class MethodObject : public Dispatch
{
public:
    MethodObject(std::initializer_list<DispId> methods, std::shared_ptr<SessionType> session)
        : m_session(std::move(session)), m_methods(methods)
    {
    }

    Result<Variant> Invoke(DispId member, DispatchKind kind, const QList<Variant>& arguments) final
    {
        if (!m_methods.contains(member) || kind != DispatchKind::Method)
            return memberNotFound(member, kind);
        if (const Status running = m_session->checkRunning(); !running.ok())
            return running;
        return call(member, arguments);
    }

protected:
    // One of the methods, called while the server runs.
    virtual Result<Variant> call(DispId method, QList<Variant> arguments) = 0;

    // The file loaded as the server chose (its import filter and what else the load
    // needs), as a document object of the server. A load that could not be chosen
    // fails the call with its reason.
    template <class DocumentType>
    Result<std::shared_ptr<DocumentType>> open(const Result<OfficeLoad>& request)
    {
        if (!request.ok())
            return failure(request.status().message());
        const Result<OfficeDocument> document = m_session->load(request.value());
        if (!document.ok())
            return document.status();
        return std::make_shared<DocumentType>(m_session, document.value());
    }

    // The file at source, loaded with the import filter the server chose for it.
    template <class DocumentType>
    Result<std::shared_ptr<DocumentType>> open(const QString& source, const Result<QString>& filter)
    {
        if (!filter.ok())
            return failure(filter.status().message());
        return open<DocumentType>(OfficeLoad{source, filter.value(), {}, {}, {}});
    }

    std::shared_ptr<SessionType> m_session;

private:
    QList<DispId> m_methods;
};

// The application object of a server: it gives the server's collection (Workbooks,
// Documents, Presentations), fails once the server has quit and, released without
// Quit, leaves no document of the server open.
template <class SessionType, class CollectionType> class ApplicationObject : public Dispatch
{
public:
    explicit ApplicationObject(std::shared_ptr<SessionType> session)
        : m_session(std::move(session)), m_collection(std::make_shared<CollectionType>(m_session))
    {
    }

    ~ApplicationObject() override { m_session->release(); }

    Result<Variant> Invoke(DispId member, DispatchKind kind, const QList<Variant>& arguments) final
    {
        if (const Status running = m_session->checkRunning(); !running.ok())
            return running;
        return invokeRunning(member, kind, arguments);
    }

protected:
    // A member, called while the server runs.
    virtual Result<Variant> invokeRunning(DispId member, DispatchKind kind,
                                          const QList<Variant>& arguments) = 0;

    // The server's collection as a property: only its get is a member.
    Result<Variant> collectionProperty(DispId member, DispatchKind kind)
    {
        if (kind != DispatchKind::PropertyGet)
            return memberNotFound(member, kind);
        return Variant::fromDispatch(m_collection);
    }

    // Ends the server, as Quit does.
    Result<Variant> endServer()
    {
        if (const Status ended = m_session->end(); !ended.ok())
            return ended;
        return Variant();
    }

    std::shared_ptr<SessionType> m_session;
    std::shared_ptr<CollectionType> m_collection;
};

// The Visible property of the word processor and spreadsheet servers: its get gives
// the value, its put takes one VT_BOOL. The office is always headless; the value is
// only remembered in visible.
Result<Variant> visibleProperty(DispId member, DispatchKind kind, const QList<Variant>& arguments,
                                bool& visible);

// Registers a server under progId. Creating it first checks that the office is
// installed, and fails naming package when it is not; then create makes it.
void registerServer(AutomationRegistry& registry, const QString& progId, Office& office,
                    const QString& package, std::function<std::shared_ptr<Dispatch>()> create);

} // namespace OfficeServer

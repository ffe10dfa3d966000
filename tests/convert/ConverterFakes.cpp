/*
 * Implements the recording fakes. Server objects log each call and their own release into a shared
 * event log, and answer from failure lists, call hooks and a child table. A registry, a spooler
 * and a gs runner log or fail as the test asks, so one list records the whole conversion in order.
 */
#include "ConverterFakes.h"

#include "Fakes.h"
#include "PrintContract.h"
#include "TestFiles.h"

RecordingServer::Object::Object(RecordingServer& server_, QString name_)
    : server(server_), name(std::move(name_))
{
}

// Logging in the destructor makes a "release" line appear when the last reference is dropped, so
// the log shows the order in which objects are freed.
RecordingServer::Object::~Object()
{
    server.log.append(QStringLiteral("release ") + name);
}

Result<Variant> RecordingServer::Object::Invoke(DispId member, DispatchKind kind,
                                                const QList<Variant>& arguments)
{
    QStringList args;
    for (const Variant& a : arguments)
        args.append(a.describe());
    server.log.append(QStringLiteral("%1 %2 %3 (%4)")
                          .arg(name, describeDispatchKind(kind), server.describeMember(member),
                               args.join(QStringLiteral(", "))));
    // failingWith is checked first and uses up one code per call. With {E_PASSWORD_NEEDED}, only
    // the first call fails; after that the member falls through to `failing` or succeeds.
    if (const auto codes = server.failingWith.find(member);
        codes != server.failingWith.end() && !codes->second.isEmpty())
        return Status::failure(
            QStringLiteral("member %1 failed").arg(server.describeMember(member)),
            statusCode(codes->second.takeFirst()));
    if (server.failing.contains(member))
        return Status::failure(
            QStringLiteral("member %1 failed").arg(server.describeMember(member)),
            statusCode(DISP_E_EXCEPTION));
    Variant answer;
    // The hook runs before the child lookup, so its side effects happen even for a member that
    // returns a child. The child's object then replaces the hook's answer.
    if (const auto handler = server.onCall.find(member); handler != server.onCall.end())
        answer = handler->second();
    if (const auto child = server.children.find({name, member}); child != server.children.end())
        return Variant::fromDispatch(std::make_shared<Object>(server, child->second));
    return answer;
}

RecordingServer::RecordingServer(EventLog& log_, QString progId_, bool hexMembers_)
    : log(log_), progId(std::move(progId_)), hexMembers(hexMembers_)
{
}

void RecordingServer::registerIn(AutomationRegistry& registry)
{
    // The factory keeps a pointer to this server. It logs "create" before checking startFails, so
    // a failed start still shows in the log.
    registry.registerServer(progId, [this]() -> Result<std::shared_ptr<Dispatch>> {
        log.append(QStringLiteral("create ") + progId);
        if (startFails)
            return Status::failure(QStringLiteral("no server"));
        return std::shared_ptr<Dispatch>(
            std::make_shared<Object>(*this, QStringLiteral("Application")));
    });
}

QString RecordingServer::describeMember(DispId member) const
{
    if (hexMembers)
        return QStringLiteral("0x%1").arg(static_cast<quint32>(member), 0, 16);
    return QString::number(member);
}

Status LoggingRegistry::CoInitialize()
{
    return initFails ? Status::failure(QStringLiteral("no")) : Status();
}

Result<SavedPrinter> LoggingSpooler::defaultPrinter()
{
    log.append(QStringLiteral("get default printer"));
    if (unreadable)
        return Status::failure(QStringLiteral("the print service did not answer"));
    return current;
}

Status LoggingSpooler::checkPrinter(const QString&)
{
    if (!printerFault.isEmpty())
        return Status::failure(printerFault);
    return {};
}

Status LoggingSpooler::setDefaultPrinter(const SavedPrinter& name)
{
    // An empty SavedPrinter is logged as "none".
    log.append(QStringLiteral("set default printer ") + name.value_or(QStringLiteral("none")));
    // A refused name returns before current is assigned, so the previous default stays.
    if (name && refused.contains(*name))
        return Status::failure(QStringLiteral("not known to CUPS"));
    current = name;
    return {};
}

void fakeGhostscript(FakeProcessRunner& runner, EventLog& log, const QString& work)
{
    // log and work are captured by reference, so both must outlive the runner's use of this
    // handler.
    runner.on(QStringLiteral("gs"), [&log, &work](const ProcessRequest& r) {
        if (r.arguments.contains(QStringLiteral("-dNODISPLAY")))
            return exitedWith(0, "no");
        // The print it reads comes before the pdfmarks file, both in the work folder.
        const QString print = r.arguments.value(r.arguments.size() - 2);
        // Only a print inside the work folder has its content logged; any other path logs a fixed
        // line. An expected log therefore fails if the converter hands Ghostscript a file from
        // elsewhere.
        log.append(print.startsWith(work + QLatin1Char('/'))
                       ? QStringLiteral("ghostscript on ") + QString::fromLatin1(readFile(print))
                       : QStringLiteral("ghostscript on a file outside the work folder"));
        for (const QString& a : r.arguments)
            if (a.startsWith(QStringLiteral("-sOutputFile=")))
                writeFile(a.mid(13), "%PDF-1.4 from gs\n%%EOF\n");
        return exitedWith(0);
    });
}

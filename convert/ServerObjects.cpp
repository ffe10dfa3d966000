/*
 * Helpers for office automation servers. ObjectFrom turns a call's Variant into a Dispatch object,
 * and CreateServer starts a server, showing the refusal text on failure.
 * ServerReferences::quitAndRelease asks the application to quit and then drops its three
 * references in the chosen order.
 */
#include "ServerObjects.h"

#include "AutomationRegistry.h"
#include "Converter.h"
#include "Prompter.h"

Result<std::shared_ptr<Dispatch>> ObjectFrom(Result<Variant> result, const QString& serverName)
{
    if (!result.ok())
        return result.status();
    // A Variant that holds no object gives null here. The failure then names serverName and the
    // value's describe().
    std::shared_ptr<Dispatch> object = result.value().toDispatch();
    if (!object)
        return Status::failure(QStringLiteral("%1 gave %2 where an object was expected")
                                   .arg(serverName, result.value().describe()));
    return object;
}

Result<std::shared_ptr<Dispatch>> CreateServer(ConverterServices& services, const QString& progId,
                                               const QString& refusal, const QString& serverName)
{
    Result<std::shared_ptr<Dispatch>> created = services.automation.createObject(progId);
    if (created.ok())
        return created;
    // The refusal box is shown before the failure is returned, and the prompter may block until
    // the user answers it.
    services.prompter.showMessage(refusal);
    return Status::failure(
        QStringLiteral("%1 could not be started: %2").arg(serverName, created.status().message()));
}

void ServerReferences::quitAndRelease(const QList<Variant>& quitArguments)
{
    // Quit's answer is ignored. The references are dropped afterwards even when no application was
    // held.
    if (application)
        (void)application->Invoke(m_quit, DispatchKind::Method, quitArguments);
    // Resetting the shared pointers drops this holder's references in the order picked at
    // construction.
    if (m_order == ReleaseOrder::DocumentFirst) {
        document.reset();
        collection.reset();
        application.reset();
    } else {
        application.reset();
        collection.reset();
        document.reset();
    }
}

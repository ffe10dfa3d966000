#pragma once

#include "Dispatch.h"

#include <QList>
#include <QString>

#include <memory>

struct ConverterServices;

// The object an automation call gave. The result is consumed, so that the caller's
// reference is the only one left. It fails with the call's own reason, or when the
// server answered with something other than an object; serverName says who
// answered in that message ("the word processor", ...).
Result<std::shared_ptr<Dispatch>> ObjectFrom(Result<Variant> result, const QString& serverName);

// The office server of one file, created under progId. A server that cannot be
// created shows refusal (the converter's own box) and fails with "<serverName>
// could not be started: <why>".
Result<std::shared_ptr<Dispatch>> CreateServer(ConverterServices& services, const QString& progId,
                                               const QString& refusal, const QString& serverName);

// The references a converter holds on an office server: the application, its
// collection (workbooks, documents, presentations) and the one document. Every way
// out of a converter quits the server and then lets them go in the order the
// server was written for.
struct ServerReferences
{
    enum class ReleaseOrder
    {
        DocumentFirst,    // document, collection, application
        ApplicationFirst, // application, collection, document
    };

    ServerReferences(DispId quitMember, ReleaseOrder order) : m_quit(quitMember), m_order(order) {}
    ServerReferences(const ServerReferences&) = delete;
    ServerReferences& operator=(const ServerReferences&) = delete;

    // Quit with quitArguments, whatever it answers (the file's outcome is decided
    // by then), then the references go. Without an application nothing is called.
    void quitAndRelease(const QList<Variant>& quitArguments = {});

    std::shared_ptr<Dispatch> application;
    std::shared_ptr<Dispatch> collection;
    std::shared_ptr<Dispatch> document;

private:
    DispId m_quit;
    ReleaseOrder m_order;
};

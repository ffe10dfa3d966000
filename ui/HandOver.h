#pragma once

#include "Status.h"

#include <QLocalServer>
#include <QObject>
#include <QStringList>

#include <chrono>

// A second start of the program hands its files to the running copy over a local
// socket in the user's private work folder, and ends. The running copy listens for
// as long as it runs; it answers only processes of its own user.

// The socket beside the lock file that marks the running copy.
QString HandOverSocket(const QString& workFolder);

// The running copy's end. Each accepted hand-over (files as full paths, possibly
// none) is emitted once, on the thread that owns the server.
class HandOverServer final : public QObject
{
    Q_OBJECT

public:
    explicit HandOverServer(QObject* parent = nullptr);

    // Listens at socketPath, replacing a socket that a copy which ended left there.
    // Only the holder of the program's lock may call it: a live copy's socket would
    // be taken over as well.
    Status listen(const QString& socketPath);

signals:
    void handedOver(const QStringList& files);

private:
    void accept();

    QLocalServer m_server;
};

// The second copy's end: sends files (full paths) to the running copy and waits until
// it has taken them. While the running copy has its lock but does not listen yet
// (it is starting), connecting is tried again until `limit`.
Status HandOver(const QString& socketPath, const QStringList& files,
                std::chrono::milliseconds limit);

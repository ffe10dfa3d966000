/*
 * Moves a list of file paths from a second start of the program to the running copy over a local
 * socket. The server accepts only peers of its own user. On each readyRead it rebuilds the message
 * inside a QDataStream transaction, and once the mark, version and list are complete it answers
 * with one byte and emits handedOver. HandOver writes the same three values in the same stream
 * version and waits for that byte, all under one deadline.
 */
#include "HandOver.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The message: a mark, its version, then the list of paths. The running copy
// answers with one byte once it has the files.
constexpr quint32 Mark = 0x54424c48; // "TBLH"
constexpr quint32 Version = 1;
constexpr char Taken = 'k';
// Far more than any file manager passes at once; a longer message is not ours.
constexpr qint64 LargestMessage = 16 * 1024 * 1024;
// Time an accepted peer has before it is aborted; the timer is tied to the socket, so it goes away
// with a socket already deleted.
constexpr int SilentPeerMs = 10000;

bool sameUser(const QLocalSocket& socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    // SO_PEERCRED gives the peer's credentials from when it connected; if they cannot be read, the
    // peer counts as another user and is refused.
    if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer,
                     &size) != 0)
        return false;
    return peer.uid == ::geteuid();
}

} // namespace

QString HandOverSocket(const QString& workFolder)
{
    return workFolder + QStringLiteral("/Tabloria.socket");
}

HandOverServer::HandOverServer(QObject* parent) : QObject(parent)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &HandOverServer::accept);
}

Status HandOverServer::listen(const QString& socketPath)
{
    QLocalServer::removeServer(socketPath);
    if (!m_server.listen(socketPath))
        return Status::failure(QStringLiteral("files cannot be handed to this copy of the "
                                              "program: %1")
                                   .arg(m_server.errorString()));
    return {};
}

void HandOverServer::accept()
{
    // One newConnection signal may stand for several pending connections, so all of them are taken
    // in this loop.
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!sameUser(*socket)) {
            socket->abort();
            continue;
        }
        // A peer that never finishes its message is let go.
        QTimer::singleShot(SilentPeerMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Checked before any parsing and counting everything buffered so far, so an oversized
            // message is never decoded.
            if (socket->bytesAvailable() > LargestMessage) {
                socket->abort();
                return;
            }
            QDataStream in(socket);
            in.setVersion(QDataStream::Qt_6_0);
            // A message that arrives over several readyRead calls is read again from its start
            // each time; commitTransaction rolls a short read back.
            in.startTransaction();
            quint32 mark = 0;
            quint32 version = 0;
            QStringList files;
            in >> mark >> version;
            // The header is judged only once both values were read whole; a wrong mark or version
            // ends the connection, while a short read falls through to the commit.
            if (in.status() == QDataStream::Ok && (mark != Mark || version != Version)) {
                socket->abort();
                return;
            }
            in >> files;
            if (!in.commitTransaction())
                return; // the rest is still on its way
            socket->write(&Taken, 1);
            socket->flush();
            emit handedOver(files);
        });
    }
}

Status HandOver(const QString& socketPath, const QStringList& files,
                std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return Status::failure(QStringLiteral("the running copy of the program cannot be "
                                                  "reached: %1")
                                       .arg(socket.errorString()));
        // A failed connection is retried every 50 ms until the deadline passes; every later wait
        // takes only what is left of it.
        QThread::msleep(50);
    }

    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << Mark << Version << files;
    socket.write(message);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return Status::failure(
                QStringLiteral("the files could not be handed over: %1").arg(socket.errorString()));
    char answer = 0;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return Status::failure(
                QStringLiteral("the running copy of the program did not take the files"));
    // Anything but the single answer byte counts as a refusal.
    if (socket.read(&answer, 1) != 1 || answer != Taken)
        return Status::failure(
            QStringLiteral("the running copy of the program did not take the files"));
    socket.disconnectFromServer();
    return {};
}

/*
 * Runs a loopback HTTP listener on a background thread and builds the documents that try to reach
 * outside themselves. The constructor binds a socket and starts serve on a thread. serve loops
 * until the destructor sets m_stop, and the destructor then joins the thread before it closes the
 * socket. requests copies the recorded lines under the same mutex that serve takes to append them.
 * makeOutsideFiles runs a Python script that writes the documents, then sorts the results into the
 * two special files and the rest.
 */
#include "OutsideFiles.h"

#include "TestFiles.h"

#include <QDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char Answer[] = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 1\r\n\r\nx";

} // namespace

RequestListener::RequestListener()
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port is left at zero by the value-initialization, so bind picks a free port, and
    // getsockname then reads that port back into the same struct.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(m_socket, 64) != 0 ||
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // If any step fails, the socket is closed and m_socket is left at -1, which listening
        // reports as false. No thread is started, so the destructor has nothing to join.
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

RequestListener::~RequestListener()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_socket >= 0)
        ::close(m_socket);
}

QString RequestListener::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QStringList RequestListener::requests() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void RequestListener::serve()
{
    while (!m_stop) {
        pollfd waiting{m_socket, POLLIN, 0};
        // The 100 ms timeout lets the loop notice m_stop about a tenth of a second after it is
        // set, even when nobody connects.
        if (::poll(&waiting, 1, 100) <= 0)
            continue;
        const int connection = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        QByteArray received;
        char buffer[4096];
        // Reads until the blank line that ends the headers, for at most 20 polls of 100 ms each,
        // about two seconds. A closed or failed read ends the wait early.
        for (int waited = 0; waited < 20 && !received.contains("\r\n\r\n"); ++waited) {
            pollfd readable{connection, POLLIN, 0};
            if (::poll(&readable, 1, 100) <= 0)
                continue;
            const ssize_t got = ::read(connection, buffer, sizeof buffer);
            if (got <= 0)
                break;
            received.append(buffer, got);
        }
        // Keeps only the request line, such as "GET /picture.png HTTP/1.1". When nothing arrived
        // before the wait ran out, the line is empty and a placeholder is recorded in its place.
        const QString line = QString::fromLatin1(received.left(received.indexOf("\r\n")));
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.append(line.isEmpty() ? QStringLiteral("(a connection without a request)")
                                             : line);
        }
        (void)!::send(connection, Answer, sizeof Answer - 1, MSG_NOSIGNAL);
        ::close(connection);
    }
}

OutsideFiles makeOutsideFiles(const QString& folder, const QString& baseUrl)
{
    OutsideFiles files;
    files.folder = folder + QStringLiteral("/documents");
    files.secretFolder = folder + QStringLiteral("/secret");
    files.markFolder = folder + QStringLiteral("/marks");
    // The token is LEAK followed by 12 hex digits of a fresh UUID, so each call gets a marker
    // unlikely to occur in any file by chance.
    files.token = QStringLiteral("LEAK") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    QDir().mkpath(files.markFolder);
    // The office may run as another user in a test: it must be able to write its marks.
    QFile::setPermissions(files.markFolder, QFileDevice::Permissions(0x7777));
    const CommandOutput made =
        runTool({QStringLiteral("/usr/bin/python3"),
                 sourceDir() + QStringLiteral("/tests/data/outside/make-files.py"), files.folder,
                 baseUrl, files.secretFolder, files.token, files.markFolder,
                 sourceDir() + QStringLiteral("/tests/data/office/deck.pptx")});
    // EXPECT_EQ does not stop the function, so whatever files the script managed to write are
    // still collected and returned.
    EXPECT_EQ(made.exitCode, 0) << made.output.toStdString();
    // Entries are listed by name, so documents keeps the same order from run to run.
    for (const QString& name : QDir(files.folder).entryList(QDir::Files, QDir::Name)) {
        const QString path = files.folder + QLatin1Char('/') + name;
        if (name == QStringLiteral("macro document.xml"))
            files.macroDocument = path;
        else if (name == QStringLiteral("rtf local picture.rtf"))
            files.localPictureDocument = path;
        else
            files.documents.append(path);
    }
    return files;
}

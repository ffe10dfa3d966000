// What a program in a network of its own can still reach.
#include "OwnNetwork.h"
#include "BackgroundProcess.h"
#include "OutsideFiles.h"
#include "TestFiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// A program that tries the listener on 127.0.0.1 and a socket in the file system,
// and writes down what it reached and who it is.
QString tryToReach(bool ownNetwork, const QString& url, const QString& socketPath,
                   const QString& result)
{
    // The TCP attempt has a 3-second timeout and records a refusal instead of failing. The Unix
    // socket connect is not caught, so if it fails the script stops before writing the result file
    // and the comparison in the test fails.
    const QString script = QStringLiteral(R"(
import os, socket, sys, urllib.parse
url, path, result = sys.argv[1:4]
seen = []
address = urllib.parse.urlsplit(url)
try:
    socket.create_connection((address.hostname, address.port), timeout=3).sendall(b"GET /tried HTTP/1.0\r\n\r\n")
    seen.append("tcp reached")
except OSError:
    seen.append("tcp refused")
unix = socket.socket(socket.AF_UNIX)
unix.connect(path)
seen.append("socket reached")
seen.append("uid %d gid %d" % (os.getuid(), os.getgid()))
open(result, "w").write(" | ".join(seen))
)");
    // Only the arguments and ownNetwork are set; every other field of the request keeps its
    // default.
    ProcessRequest request;
    request.arguments = {
        QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"), script, url, socketPath, result};
    request.ownNetwork = ownNetwork;
    Result<std::unique_ptr<BackgroundProcess>> started = BackgroundProcess::start(request);
    EXPECT_TRUE(started.ok()) << started.status().message().toStdString();
    if (!started.ok())
        return {};
    // Polls at most 200 times at 50 ms, about 10 seconds. It then ends the process with no grace
    // period and reads the result file whether or not the program finished.
    for (int i = 0; i < 200 && started.value()->running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    started.value()->end(std::chrono::milliseconds(0));
    return QString::fromUtf8(readFile(result));
}

TEST(OwnNetwork, AProgramInItsOwnNetworkReachesSocketsButNoPort)
{
    // ProbeOwnNetwork is called a second time only when it fails, to print its message.
    ASSERT_TRUE(ProbeOwnNetwork().ok()) << ProbeOwnNetwork().message().toStdString();
    ScratchFolder scratch;
    RequestListener listener;
    ASSERT_TRUE(listener.listening());
    const QString path = scratch.file(QStringLiteral("service.sock"));
    // The test's own listening Unix socket lives in the scratch folder. Both runs below expect to
    // reach it, network of its own or not.
    const int service = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    // sun_path must also hold the terminating zero, which the zero-initialised address already
    // supplies. The strict less-than keeps room for it: on Linux sun_path is 108 bytes, so paths
    // of up to 107 bytes pass.
    ASSERT_LT(static_cast<size_t>(encoded.size()), sizeof address.sun_path);
    std::copy(encoded.begin(), encoded.end(), address.sun_path);
    // Passing the whole struct's size works because the bytes after the path are all zero.
    ASSERT_EQ(::bind(service, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(service, 8), 0);
    const QString me = QStringLiteral("uid %1 gid %2").arg(::getuid()).arg(::getgid());

    // The own-network run must be refused, and the listener must have seen no request at all. That
    // shows the connection never arrived, rather than a reply being lost. The uid and gid part
    // checks that the child runs as the same user.
    EXPECT_EQ(tryToReach(true, listener.baseUrl(), path, scratch.file(QStringLiteral("own"))),
              QStringLiteral("tcp refused | socket reached | ") + me);
    EXPECT_EQ(listener.requests(), QStringList());
    // The same program in the machine's network reaches the listener.
    EXPECT_EQ(tryToReach(false, listener.baseUrl(), path, scratch.file(QStringLiteral("shared"))),
              QStringLiteral("tcp reached | socket reached | ") + me);
    ::close(service);
}

} // namespace

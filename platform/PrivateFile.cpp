#include "PrivateFile.h"

#include "PrivateFolder.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Status errnoFailure(int code)
{
    return Status::failure(QString::fromLocal8Bit(std::strerror(code)), code);
}

// Writes all of bytes, going on after a signal and after a short write.
Status writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return errnoFailure(n < 0 ? errno : EIO);
        done += n;
    }
    return {};
}

// Creates name exclusively and writes bytes into it, flushing it to the disk when
// sync; on any failure the file is gone again.
Status writeExclusive(const QByteArray& name, const QByteArray& bytes, bool sync)
{
    const int fd =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errnoFailure(errno);
    Status status = writeAll(fd, bytes);
    if (status.ok() && sync && ::fsync(fd) != 0)
        status = errnoFailure(errno);
    if (::close(fd) != 0 && status.ok())
        status = errnoFailure(errno);
    if (!status.ok())
        ::unlink(name.constData());
    return status;
}

// The permissions a new file gets from this process: 0666 less the umask, which
// Linux reports in /proc/self/status (reading it with umask() would change it).
mode_t newFileMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:"))
                return static_cast<mode_t>(
                    0666 & ~std::strtoul(line.mid(6).trimmed().constData(), nullptr, 8));
        }
    }
    return 0644;
}

} // namespace

namespace PrivateFile {

Status write(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    if (::unlink(name.constData()) != 0 && errno != ENOENT)
        return errnoFailure(errno);
    return writeExclusive(name, bytes, false);
}

Status replace(const QString& path, const QByteArray& bytes)
{
    const QByteArray temporary = QFile::encodeName(path + QStringLiteral(".new"));
    // A leftover of an interrupted write; if it cannot go, the exclusive create says so.
    ::unlink(temporary.constData());
    if (Status written = writeExclusive(temporary, bytes, true); !written.ok())
        return written;
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return errnoFailure(code);
    }
    return {};
}

Result<QString> createTemporary(const QString& folder, const QString& prefix, const QString& suffix)
{
    const QByteArray ending = QFile::encodeName(suffix);
    QByteArray pattern = QFile::encodeName(folder + QLatin1Char('/') + prefix) + "XXXXXX" + ending;
    const int fd = ::mkostemps(pattern.data(), static_cast<int>(ending.size()), O_CLOEXEC);
    if (fd < 0)
        return errnoFailure(errno);
    ::fchmod(fd, newFileMode());
    ::close(fd);
    return QFile::decodeName(pattern);
}

Result<QString> createTemporaryFolder(const QString& base, const QString& prefix)
{
    const std::string folder = CreatePrivateFolder(
        QFile::encodeName(base + QLatin1Char('/') + prefix).toStdString() + "XXXXXX");
    if (folder.empty())
        return errnoFailure(errno);
    return QFile::decodeName(QByteArray::fromStdString(folder));
}

Status remove(const QString& path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) {
        const int code = errno;
        return Status::failure(QStringLiteral("%1 cannot be removed: %2")
                                   .arg(path, QString::fromLocal8Bit(std::strerror(code))),
                               code);
    }
    return {};
}

} // namespace PrivateFile

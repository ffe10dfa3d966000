/*
 * Delivers one print job into its user's work folder. It looks up the job's user, takes on that
 * identity through the injected services, and checks the folder it has opened. It then writes the
 * spool file and, only after that, the job record, each through replaceAtomically.
 * replaceAtomically fills a random, exclusively created temporary and renames it over the final
 * name. While it runs, the file-scope inProgressFolder and inProgressName name that temporary, so
 * removeFileInProgress can unlink it from a signal handler. Every failure becomes a CUPS cancel
 * status with a message that names the job and the user.
 */
#include "SpoolDelivery.h"

#include "WorkFolder.h"

#include <cups/backend.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary file being written, for removeFileInProgress().
volatile sig_atomic_t inProgressFolder = -1;
// Holds the temporary's name with its terminating null. A name of 64 characters or more is not
// copied here, so removeFileInProgress would not remove it.
std::array<char, 64> inProgressName{};

// Owns one descriptor and closes it when destroyed. release hands the descriptor back, so the
// caller can close it itself and check the result, as replaceAtomically does before its rename.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// Appends strerror of the current errno, so it has to run before any other call can overwrite
// errno.
std::string systemError(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

// Creates a file that nobody else can have prepared: a random name, O_EXCL (which
// refuses an existing name, a link included) and O_NOFOLLOW.
int createTemporary(int folder, const char* base, std::string& name)
{
    // Gives up to 16 random names. Only a collision (EEXIST) leads to another try. Any other open
    // error, or a short read from getrandom, returns -1 at once.
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::array<unsigned char, 8> random{};
        if (::getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size()))
            return -1;
        static constexpr char hex[] = "0123456789abcdef";
        // The name is a dot, the base, a dot and 16 hex digits, two per random byte. For "tmp.ps"
        // that is 24 characters, and for "tmp.ps.job" it is 28, both within inProgressName.
        name = std::string(".") + base + ".";
        for (unsigned char byte : random) {
            name += hex[byte >> 4];
            name += hex[byte & 15];
        }
        const int fd = ::openat(folder, name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Loops over partial writes and retries on EINTR. A result of zero or an error other than EINTR
// returns false, with nothing undone.
bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Fills a temporary file from the feed and renames it over finalName. The feed
// returns the number of bytes it put into the buffer, 0 at the end, -1 on error.
// beforeRename runs just before the rename; an empty feed is refused.
PlainStatus replaceAtomically(int folder, const char* finalName,
                              const std::function<ssize_t(char*, std::size_t)>& feed,
                              const std::function<void()>& beforeRename = {})
{
    std::string name;
    FileDescriptor file(createTemporary(folder, finalName, name));
    if (file.get() < 0)
        return PlainStatus::failure(
            systemError(std::string("cannot create a temporary file for ") + finalName));
    // The name is copied before the folder is set. A signal handler that sees a folder of 0 or
    // more therefore always finds the name already complete.
    if (name.size() < inProgressName.size()) {
        std::memcpy(inProgressName.data(), name.c_str(), name.size() + 1);
        inProgressFolder = folder;
    }
    // Every failure after the temporary exists goes through abandon. It unlinks the temporary,
    // clears the handler's registration and puts errno back as it was before the unlink.
    const auto abandon = [&](std::string why) {
        const int saved = errno;
        ::unlinkat(folder, name.c_str(), 0);
        inProgressFolder = -1;
        errno = saved;
        return PlainStatus::failure(std::move(why));
    };

    // A 64 KiB stack buffer. Each feed call may fill only part of it, and only the bytes it
    // reports are written.
    std::array<char, 65536> buffer{};
    std::size_t total = 0;
    for (;;) {
        const ssize_t got = feed(buffer.data(), buffer.size());
        if (got < 0)
            return abandon(systemError("cannot read the job"));
        if (got == 0)
            break;
        if (!writeAll(file.get(), buffer.data(), static_cast<std::size_t>(got)))
            return abandon(systemError(std::string("cannot write ") + finalName));
        total += static_cast<std::size_t>(got);
    }
    // A stream that ends before any byte arrives is refused here. The temporary goes away and the
    // old final file stays as it was.
    if (total == 0)
        return abandon("the job is empty");
    // fsync comes before the rename, so the renamed file's contents are on disk. close goes
    // through release so its error is seen, and the FileDescriptor then closes nothing more.
    if (::fchmod(file.get(), 0600) != 0 || ::fsync(file.get()) != 0 || ::close(file.release()) != 0)
        return abandon(systemError(std::string("cannot finish ") + finalName));
    // beforeRename runs only once the temporary is complete. An empty or failed job therefore
    // never reaches it and leaves the earlier job's files untouched.
    if (beforeRename)
        beforeRename();
    // The rename replaces finalName in one step within the same folder. If it fails, the temporary
    // is removed, but whatever beforeRename already did stays done.
    if (::renameat(folder, name.c_str(), folder, finalName) != 0)
        return abandon(systemError(std::string("cannot replace ") + finalName));
    // The file now has its final name, so the signal handler must no longer remove anything.
    inProgressFolder = -1;
    return {};
}

// The job id in the record beside the spool file, if there is a record.
std::optional<long> recordedJobId(int folder)
{
    // O_NOFOLLOW refuses a record that is a symbolic link. A missing record, or any other open
    // failure, gives no id.
    FileDescriptor record(
        ::openat(folder, WorkFolder::JobRecordName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (record.get() < 0)
        return std::nullopt;
    std::array<char, 4096> text{};
    std::size_t size = 0;
    // Reads at most 4096 bytes. A longer record is cut there, and jobIdOfRecord judges the
    // shortened text.
    while (size < text.size()) {
        const ssize_t got = ::read(record.get(), text.data() + size, text.size() - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    return jobIdOfRecord(std::string(text.data(), size));
}

} // namespace

DeliveryServices systemDeliveryServices()
{
    return {findAccount, becomeAccount, [](uid_t uid) { return WorkFolder::pathFor(uid); }};
}

DeliveryOutcome deliverJob(const BackendJob& job, int inputFd, const DeliveryServices& services)
{
    // Example: a job with id 42 of user "u" whose user is unknown gives the message: job 42 of
    // user "u" not delivered: no such user.
    const auto cancel = [&job](const std::string& why) {
        return DeliveryOutcome{CUPS_BACKEND_CANCEL, "job " + std::to_string(job.id) +
                                                        " of user \"" + job.user +
                                                        "\" not delivered: " + why};
    };

    // The identity switch happens before the folder is touched. becomeAccount's own message is
    // wrapped inside the cancel text.
    const std::optional<Account> account = services.findAccount(job.user);
    if (!account)
        return cancel("no such user");
    if (const PlainStatus became = services.becomeAccount(*account); !became.ok())
        return cancel("cannot take on the user's identity (" + became.message() + ")");

    // From here on every file access happens with the user's own rights.
    const std::string folderPath = services.workFolderFor(account->uid);
    const PlainStatus prepared = WorkFolder::ensure(account->uid, folderPath);
    if (!prepared.ok())
        return cancel(prepared.message());
    // O_DIRECTORY and O_NOFOLLOW make the open fail on a link or on anything that is not a folder.
    FileDescriptor folder(
        ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0)
        return cancel(systemError("cannot open " + folderPath));
    // The folder that was opened is the one that was checked.
    struct stat opened
    {
    };
    // Checks the opened descriptor itself. It must belong to the user and have no group or other
    // permission bits (mask 077); otherwise the job is cancelled.
    if (::fstat(folder.get(), &opened) != 0 || opened.st_uid != account->uid ||
        (opened.st_mode & 077) != 0)
        return cancel("the work folder " + folderPath + " changed while it was being opened");

    // Retries on EINTR and returns 0 at the end of the input, which ends replaceAtomically's loop.
    const auto readInput = [inputFd](char* data, std::size_t size) {
        for (;;) {
            const ssize_t got = ::read(inputFd, data, size);
            if (got >= 0 || errno != EINTR)
                return got;
        }
    };
    // Runs inside replaceAtomically just before the rename. A record with another id has its
    // tmp.ps renamed after that earlier job, and a record with the same id leaves tmp.ps to be
    // overwritten. The record is removed either way.
    const auto setEarlierJobAside = [&folder, &job] {
        // The recorded job's document would be lost under the new one: it may be the
        // first part of the same print.
        if (const std::optional<long> earlier = recordedJobId(folder.get());
            earlier && *earlier != job.id)
            ::renameat(folder.get(), WorkFolder::SpoolFileName, folder.get(),
                       WorkFolder::earlierJobFileName(*earlier).c_str());
        ::unlinkat(folder.get(), WorkFolder::JobRecordName, 0);
    };
    if (const PlainStatus spooled = replaceAtomically(folder.get(), WorkFolder::SpoolFileName,
                                                      readInput, setEarlierJobAside);
        !spooled.ok())
        return cancel(spooled.message());

    // Serves the record in slices from offset and returns 0 once offset reaches the end. Example:
    // a 40-byte record with the 65536-byte buffer gives 40, then 0.
    const std::string record = formatJobRecord(job);
    std::size_t offset = 0;
    const auto readRecord = [&record, &offset](char* data, std::size_t size) {
        const std::size_t count = std::min(size, record.size() - offset);
        std::memcpy(data, record.data() + offset, count);
        offset += count;
        return static_cast<ssize_t>(count);
    };
    // The record is written only after tmp.ps is in place, so a record never appears before the
    // document it describes.
    if (const PlainStatus recorded =
            replaceAtomically(folder.get(), WorkFolder::JobRecordName, readRecord);
        !recorded.ok()) {
        // A spool file without its record would only be waited for in vain.
        ::unlinkat(folder.get(), WorkFolder::SpoolFileName, 0);
        return cancel(recorded.message());
    }
    return {CUPS_BACKEND_OK, {}};
}

// Reads the folder once into a local, so the check and the unlink use the same value. The unlink
// uses only unlinkat and the name registered in advance.
void removeFileInProgress()
{
    const int folder = inProgressFolder;
    if (folder >= 0)
        ::unlinkat(folder, inProgressName.data(), 0);
}

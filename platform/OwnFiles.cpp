/*
 * Hides the user's file places from a child process inside a mount namespace and leaves only
 * chosen folders reachable. PrepareOwnFiles runs before the fork and uses Qt to work out the
 * places to cover, the folders to keep and the directories to create, storing them as plain
 * strings. EnterOwnFiles runs in the child after EnterNamespaces and only makes system calls on
 * them. ProbeOwnFiles tries the whole sequence once in a throwaway child and keeps the answer.
 */
#include "OwnFiles.h"

#include "Namespaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Covers honour no set-id bits, open no device files and run no programs.
constexpr unsigned long CoverFlags = MS_NOSUID | MS_NODEV | MS_NOEXEC;

bool inside(const QString& path, const QString& folder)
{
    // A folder is not inside itself, and a shared prefix is not enough: "/home/a" is inside
    // "/home", but "/homework" is not.
    return path.startsWith(folder + QLatin1Char('/'));
}

std::string encoded(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// "/proc/self/fd/<fd>" into buffer, without the allocations a child may not make.
void fdPath(int fd, char (&buffer)[32])
{
    // Digits are written least significant first and copied back reversed, so fd 17 gives
    // "/proc/self/fd/17". The 14 prefix bytes and at most 11 digits leave room for the terminator.
    static constexpr char Prefix[] = "/proc/self/fd/";
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + fd % 10);
        fd /= 10;
    } while (fd > 0 && count < 11);
    size_t at = 0;
    for (; Prefix[at] != '\0'; ++at)
        buffer[at] = Prefix[at];
    while (count > 0)
        buffer[at++] = digits[--count];
    buffer[at] = '\0';
}

void closeAll(const std::vector<int>& fds)
{
    for (const int fd : fds)
        if (fd >= 0)
            ::close(fd);
}

} // namespace

QStringList UserFilePlaces()
{
    return {QStringLiteral("/home"),    QStringLiteral("/root"),     QStringLiteral("/tmp"),
            QStringLiteral("/var/tmp"), QStringLiteral("/media"),    QStringLiteral("/mnt"),
            QStringLiteral("/srv"),     QStringLiteral("/run/user"), QStringLiteral("/run/media")};
}

QString UserFilePlaceOf(const QString& path)
{
    // Returns the first place that holds the cleaned path, or an empty string when none does.
    const QString clean = QDir::cleanPath(path);
    for (const QString& place : UserFilePlaces())
        if (inside(clean, place))
            return place;
    return {};
}

OwnFilesSetup PrepareOwnFiles(const QStringList& keptFolders, const QString& coverFolder,
                              const QStringList& places)
{
    QStringList covered;
    // Places that do not exist here are neither covered nor used to keep folders.
    for (const QString& place : places)
        if (QFileInfo(place).isDir())
            covered.append(QDir::cleanPath(place));

    QStringList kept;
    for (const QString& folder : keptFolders) {
        const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
        const QString real = QFileInfo(absolute).canonicalFilePath();
        // Both the given path and its resolved path are kept, so a folder reached through a
        // symlink stays reachable by either name. A path outside every covered place needs no
        // keeping.
        for (const QString& path : {absolute, real})
            if (!path.isEmpty() && !kept.contains(path) &&
                std::any_of(covered.begin(), covered.end(),
                            [&path](const QString& place) { return inside(path, place); }))
                kept.append(path);
    }
    // A folder kept inside another kept one is mounted after it.
    std::sort(kept.begin(), kept.end(),
              [](const QString& a, const QString& b) { return a.size() < b.size(); });

    QStringList mountPoints;
    for (const QString& path : kept) {
        // Every kept path lies inside a covered place, so this search always finds one.
        const auto place = std::find_if(covered.begin(), covered.end(),
                                        [&path](const QString& p) { return inside(path, p); });
        QString point = *place;
        // Each directory from the place down to the kept folder must exist on the cover before the
        // bind: keeping "/home/u/doc" under "/home" lists "/home/u" and "/home/u/doc".
        for (const QString& part :
             path.mid(place->size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            point += QLatin1Char('/') + part;
            if (!mountPoints.contains(point))
                mountPoints.append(point);
        }
    }

    OwnFilesSetup setup;
    for (const QString& place : covered) {
        setup.covered.push_back(encoded(place));
        if (!coverFolder.isEmpty()) {
            // Each place gets a cover at the same path below coverFolder, so "/home" under "/c" is
            // "/c/home"; covers and coverFds run parallel to covered by index.
            const QString cover = QDir::cleanPath(coverFolder + place);
            QDir().mkpath(cover); // a missing one fails in the child, saying so
            setup.covers.push_back(encoded(cover));
        }
    }
    // -1 marks an fd not opened, which closeAll skips.
    setup.coverFds.assign(setup.covers.size(), -1);
    for (const QString& path : kept)
        setup.kept.push_back(encoded(path));
    for (const QString& point : mountPoints)
        setup.mountPoints.push_back(encoded(point));
    setup.keptFds.assign(setup.kept.size(), -1);
    return setup;
}

int EnterOwnFiles(OwnFilesSetup& setup)
{
    // Nothing mounted here may reach the machine's mount table.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return errno;
    // The kept folders and the covers are held open before their places are covered:
    // once covered, their paths lead into the cover.
    const auto holdOpen = [](const std::vector<std::string>& paths, std::vector<int>& fds) {
        for (size_t i = 0; i < paths.size(); ++i) {
            fds[i] = ::open(paths[i].c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (fds[i] < 0)
                return errno;
        }
        return 0;
    };
    // After a failed open the later steps are skipped, but the fds opened so far are still closed
    // at the end.
    int failed = holdOpen(setup.kept, setup.keptFds);
    if (failed == 0)
        failed = holdOpen(setup.covers, setup.coverFds);
    for (size_t i = 0; i < setup.covered.size() && failed == 0; ++i) {
        const char* place = setup.covered[i].c_str();
        // Without cover folders, each place is covered by a small empty tmpfs; with them, by a
        // bind of its cover through the fd held open earlier.
        if (setup.covers.empty()) {
            if (::mount("tmpfs", place, "tmpfs", CoverFlags, "mode=0755,size=1m") != 0)
                failed = errno;
        } else {
            char source[32];
            fdPath(setup.coverFds[i], source);
            if (::mount(source, place, nullptr, MS_BIND, nullptr) != 0)
                failed = errno;
        }
    }
    // The mount points are made on the covers, which are still writable at this stage.
    for (const std::string& point : setup.mountPoints)
        if (failed == 0 && ::mkdir(point.c_str(), 0755) != 0 && errno != EEXIST)
            failed = errno;
    // Kept folders are bound in order of length, so a nested one lands on top of its parent's
    // bind.
    for (size_t i = 0; i < setup.kept.size() && failed == 0; ++i) {
        char source[32];
        fdPath(setup.keptFds[i], source);
        if (::mount(source, setup.kept[i].c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
            failed = errno;
    }
    // Only after the mount points exist do the covers become read-only; the kept binds below them
    // are mounts of their own and keep their flags.
    for (const std::string& place : setup.covered)
        if (failed == 0 && ::mount(nullptr, place.c_str(), nullptr,
                                   MS_REMOUNT | MS_BIND | MS_RDONLY | CoverFlags, nullptr) != 0)
            failed = errno;
    closeAll(setup.keptFds);
    closeAll(setup.coverFds);
    // The working directory may lie in a place now covered, and moving to "/" keeps the child from
    // reaching the old tree through it.
    if (failed == 0 && ::chdir("/") != 0)
        failed = errno;
    return failed;
}

int MountOwnProc()
{
    if (::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
        return errno;
    return 0;
}

Status ProbeOwnFiles()
{
    // The probe runs once per process; KeptAnswer makes callers wait for the first answer and then
    // returns that answer.
    static KeptAnswer answer;
    return answer.get([] {
        // Both are built before TryInChild forks, so the child only makes system calls.
        const NamespaceIds ids = PrepareNamespaceIds();
        OwnFilesSetup setup = PrepareOwnFiles({});
        return TryInChild(
            [&ids, &setup] {
                int failed = EnterNamespaces(ids, OwnFilesNamespaces);
                if (failed == 0)
                    failed = EnterOwnFiles(setup);
                if (failed != 0)
                    return failed;
                // /proc is mounted in a further child whose exit code is the errno; a child that
                // does not exit normally counts as EINTR.
                const pid_t first = ::fork();
                if (first < 0)
                    return errno;
                if (first == 0)
                    ::_exit(MountOwnProc() & 0xff);
                int status = 0;
                while (::waitpid(first, &status, 0) < 0 && errno == EINTR) {
                }
                return WIFEXITED(status) ? WEXITSTATUS(status) : EINTR;
            },
            QStringLiteral("a mount namespace"));
    });
}

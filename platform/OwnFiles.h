#pragma once

#include "Status.h"

#include <QStringList>

#include <sched.h>

#include <string>
#include <vector>

// A view of the files of its own for a program we start: the places where people
// keep their files are empty and read-only for it, all but the folders it is given,
// which it sees at their usual paths with what they hold. The system (/usr, /etc,
// /opt, the fonts) and the sockets of /run (the print service's /run/cups) stay as
// they are. A file the program opens because a document names it is then simply
// not there, unless it lies in one of the folders given.
//
// The view is a mount namespace of the program's own (EnterNamespaces with
// CLONE_NEWNS) whose mounts propagate nowhere: the machine's mount table never sees
// them, and they go with the program's last process. The program starts in "/", so
// that no folder of the user's stays reachable as its working directory. It also
// has a process-ID namespace of its own (CLONE_NEWPID) whose /proc shows only its
// own processes: through the machine's /proc, the root folder of any other process
// of the user's would lead to every file again.

// The places covered, where they exist: /home, /root, /tmp, /var/tmp, /media, /mnt,
// /srv, /run/user and /run/media.
QStringList UserFilePlaces();

// What the child needs to make the view, made before the fork.
struct OwnFilesSetup
{
    std::vector<std::string> covered;     // the places
    std::vector<std::string> covers;      // what each shows instead; empty: an empty tmpfs
    std::vector<int> coverFds;            // one per cover, filled in by the child
    std::vector<std::string> kept;        // the given folders that lie in a place
    std::vector<std::string> mountPoints; // folders made in the covers for them, parents first
    std::vector<int> keptFds;             // one per kept folder, filled in by the child
};

// keptFolders are shown again at their absolute paths, and at their real paths
// where links lead elsewhere; each must be an existing folder when the child makes
// the view. With a coverFolder, each place shows coverFolder + its path (made here
// when missing), read-only for the program: what is put there later from outside
// appears at the place's own path. Without one, the places show empty folders.
OwnFilesSetup PrepareOwnFiles(const QStringList& keptFolders, const QString& coverFolder = {},
                              const QStringList& places = UserFilePlaces());

// The place of UserFilePlaces() that path lies in; empty when it lies in none.
QString UserFilePlaceOf(const QString& path);

// Makes the view in the calling process, which must have a mount namespace of its
// own already. Only for a child between fork and exec (or one that will exit):
// async-signal-safe. Returns 0, or the errno of the step that failed.
int EnterOwnFiles(OwnFilesSetup& setup);

// The namespaces the view takes, for EnterNamespaces.
inline constexpr int OwnFilesNamespaces = CLONE_NEWNS | CLONE_NEWPID;

// Mounts the /proc of the process-ID namespace of the calling process, which must be
// the first process of that namespace, after EnterOwnFiles in its parent. Only for
// a child between fork and exec: async-signal-safe. Returns 0, or the errno.
int MountOwnProc();

// Whether a process can get a view of the files of its own on this machine, tried
// once in a child that ends at once. The answer is kept for the life of the program.
Status ProbeOwnFiles();

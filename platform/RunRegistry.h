#pragma once

#include "Status.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// What a conversion run has under way that an interruption must undo: the process
// groups it started and the temporary files it made. One registry per process,
// safe to use from any thread.
//
// Whatever starts a program or makes a temporary file registers it for as long as
// it lives. abandon() ends and removes all of it; anything registered afterwards is
// ended or removed at once, so that a run that goes on for a moment after an
// interruption leaves nothing behind either. Such a late registration also removes
// the folders that abandon() removed once more: a program that was being started
// when the run was abandoned may have made one of them again.
namespace RunRegistry {

void addProcessGroup(pid_t group);
void removeProcessGroup(pid_t group);
void addFile(const QString& path);
// Writes a file of the run's own (PrivateFile::write) and registers it, as one step
// that an abandonment cannot come between: once the run is abandoned it writes
// nothing and fails, and a file it wrote before is removed with the run's others.
Status writeFile(const QString& path, const QByteArray& bytes);
void removeFile(const QString& path);
// A folder of the run's own, removed with everything in it.
void addFolder(const QString& path);
void removeFolder(const QString& path);

// Ends every registered process group (SIGTERM, then SIGKILL to what is left after
// a second, as EndProcessGroups does) and removes every registered file. The groups'
// leaders are not reaped: their owners, or EndChildProcesses, do that.
void abandon();

// Whether abandon() was called: starting a new program is pointless then.
bool abandoned();

// Forgets the abandonment (tests only).
void resetForTesting();

} // namespace RunRegistry

#pragma once

#include "Status.h"

#include <QByteArray>
#include <QString>

// Files of the current user that no other user may read, written whole or not at
// all. Every call refuses to follow a symbolic link at the path, reports a failure
// with the errno of the call that failed, and leaves no partial file behind.
namespace PrivateFile {

// Creates path (mode 0600) and writes all of bytes into it. A file already at path
// (the leftover of an earlier run) is removed first, so that the new one is
// created exclusively: whoever placed something there does not own what is written.
Status write(const QString& path, const QByteArray& bytes);

// Writes bytes to a new file beside path, flushes it to the disk and renames it over
// path: a reader sees the old content or the new one, never a part.
Status replace(const QString& path, const QByteArray& bytes);

// Creates an empty file "<folder>/<prefix>XXXXXX<suffix>" of this process, with the
// permissions that the umask gives a new file (it is for the user's own folder), and
// returns its path.
Result<QString> createTemporary(const QString& folder, const QString& prefix,
                                const QString& suffix);

// Creates a new folder "<base>/<prefix>XXXXXX" that only the user can reach and
// returns its path.
Result<QString> createTemporaryFolder(const QString& base, const QString& prefix);

// Removes the file at path; a missing file is no failure. The failure names the file.
Status remove(const QString& path);

} // namespace PrivateFile

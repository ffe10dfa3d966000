#pragma once

#include "Status.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// What is inside the two containers that office files come in, read from their
// directories without unpacking anything: the zip container of the 2007 and
// OpenDocument formats and the compound file of the 97 formats. Both readers stop at
// the first thing that does not make sense and fail, so that a damaged file is left
// to the office, which may still read it.

// The names of the members of the zip container at path, in the order of its
// central directory.
Result<QStringList> ZipMemberNames(const QString& path);

// The media type of an OpenDocument file from the first bytes of its zip container:
// the content of its first member "mimetype", which the format stores uncompressed;
// empty when head does not start that way.
QByteArray OpenDocumentMediaType(const QByteArray& head);

// The names of the storages and streams of the compound file at path, as its
// directory lists them (the root storage first).
Result<QStringList> CompoundFileEntryNames(const QString& path);

// Whether the file at path holds a macro project in its own parts: a VBA project
// (vbaProject.bin in a zip container, _VBA_PROJECT_CUR in a compound file), Excel 4
// macro sheets, or the Basic modules of an OpenDocument file, zipped or flat XML. A
// file whose container cannot be read holds none that we know of.
bool HoldsMacroProject(const QString& path);

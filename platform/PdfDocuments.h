#pragma once

#include "Status.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The PDFs of the work folder as documents: how many pages one has, and one made of
// the pages of several. Read and written with libqpdf, in this process; nothing is
// rendered again, so every page keeps its size, its fonts and its text.
namespace PdfDocuments {

// Whether the file at path starts as a PDF does ("%PDF-").
bool isPdf(const QString& path);

// The number of pages of the PDF at path. An encrypted PDF is opened with password
// (the empty password opens a PDF that has no user password).
Result<int> pageCount(const QString& path, const QByteArray& password = {});

// Writes the pages of parts, in their order, into the PDF at output. The document is
// written under a temporary name in output's folder and renamed over output only
// when it is complete; the parts are left as they are. A failure names the part or
// the file that could not be read or written.
Status join(const QStringList& parts, const QString& output);

} // namespace PdfDocuments

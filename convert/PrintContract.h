#pragma once

#include "Status.h"

#include <QString>
#include <QStringList>

// What every converter and the printer backend agree on: the PostScript printer
// "Pellucor" writes each job of a user into that user's spool file, and the PDF
// step reads it from there together with the pdfmarks file. Both files live in the
// user's private work folder.

inline const QString PostScriptPrinterName = QStringLiteral("Pellucor");

// The current user's work folder (/run/user/<uid>/tabloria or /tmp/tabloria-<uid>).
QString UserWorkFolder();

// Creates the folder when it is missing and checks that only the current user can
// reach it. The failure carries a message that tells the user what to do.
Status PrepareWorkFolder(const QString& folder);

QString PostScriptSpoolFile(const QString& workFolder);
QString PostScriptJobRecord(const QString& workFolder);
// The document of an earlier job of the same print, kept by the printer backend
// when the next job took the spool file's place; and every such file there is.
QString EarlierJobFile(const QString& workFolder, int jobId);
QStringList EarlierJobFiles(const QString& workFolder);
QString PdfmarksFile(const QString& workFolder);
// A print taken out of the spool file for its PDF step ("printed-XXXXXX"), so that
// the next print can use the spool file while this one becomes a PDF; and every
// such file there is.
inline const QString TakenPrintPrefix = QStringLiteral("printed-");
QStringList TakenPrintFiles(const QString& workFolder);
// The user's default printer as it was before "Pellucor" took its place, kept until
// it is confirmed back: "name\n", or an empty file for no default printer.
QString DefaultPrinterRecord(const QString& workFolder);
// The security arguments of a Ghostscript run, for as long as it runs.
QString GhostscriptArgumentFile(const QString& workFolder);
// The PDF Ghostscript writes unencrypted when it is to be encrypted with AES-256,
// until the encryption has opened it.
QString UnencryptedPdfFile(const QString& workFolder);

// Removes one work file; a missing file is fine. The failure says which file and why.
Status RemoveWorkFile(const QString& path);

/*
 * Maps the per-user work folder that WorkFolder defines into Qt paths and Status values for the
 * real user (getuid). Each path builder appends a fixed name to the folder it is given without
 * checking it. The two listers scan that folder for the per-job files that can gather there:
 * earlier jobs and taken prints. Preparing and removing delegate to WorkFolder and PrivateFile,
 * turning their results into Status.
 */
#include "PrintContract.h"

#include "PrivateFile.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <unistd.h>

QString UserWorkFolder()
{
    // decodeName and encodeName use the local 8-bit file-name encoding, so a path survives the
    // round trip through std::string.
    return QFile::decodeName(QByteArray::fromStdString(WorkFolder::pathFor(::getuid())));
}

Status PrepareWorkFolder(const QString& folder)
{
    const PlainStatus prepared =
        WorkFolder::ensure(::getuid(), QFile::encodeName(folder).toStdString());
    // WorkFolder's own message becomes the failure text shown to the user.
    if (!prepared.ok())
        return Status::failure(QString::fromStdString(prepared.message()));
    return {};
}

QString PostScriptSpoolFile(const QString& workFolder)
{
    return workFolder + QLatin1Char('/') + QLatin1String(WorkFolder::SpoolFileName);
}

QString PostScriptJobRecord(const QString& workFolder)
{
    return workFolder + QLatin1Char('/') + QLatin1String(WorkFolder::JobRecordName);
}

QString EarlierJobFile(const QString& workFolder, int jobId)
{
    return workFolder + QLatin1Char('/') +
           QString::fromStdString(WorkFolder::earlierJobFileName(jobId));
}

QStringList EarlierJobFiles(const QString& workFolder)
{
    // Matches "tmp.ps." followed by a positive decimal number without a leading zero: "tmp.ps.12"
    // matches, "tmp.ps.0" and "tmp.ps.012" do not.
    static const QRegularExpression name(QStringLiteral("^tmp\\.ps\\.[1-9][0-9]*$"));
    QStringList files;
    for (const QString& entry :
         QDir(workFolder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.match(entry).hasMatch())
            files << workFolder + QLatin1Char('/') + entry;
    return files;
}

QString PdfmarksFile(const QString& workFolder)
{
    return workFolder + QLatin1Char('/') + QLatin1String(WorkFolder::PdfmarksFileName);
}

QStringList TakenPrintFiles(const QString& workFolder)
{
    QStringList files;
    // The wildcard accepts any suffix after the prefix. Hidden and System widen the listing so
    // that entries Qt would otherwise leave out are found too.
    for (const QString& entry : QDir(workFolder)
                                    .entryList({TakenPrintPrefix + QLatin1Char('*')},
                                               QDir::Files | QDir::Hidden | QDir::System))
        files << workFolder + QLatin1Char('/') + entry;
    return files;
}

QString DefaultPrinterRecord(const QString& workFolder)
{
    return workFolder + QStringLiteral("/default-printer");
}

QString GhostscriptArgumentFile(const QString& workFolder)
{
    return workFolder + QStringLiteral("/ghostscript.args");
}

QString UnencryptedPdfFile(const QString& workFolder)
{
    return workFolder + QStringLiteral("/unencrypted.pdf");
}

Status RemoveWorkFile(const QString& path)
{
    return PrivateFile::remove(path);
}

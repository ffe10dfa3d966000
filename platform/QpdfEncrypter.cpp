#include "QpdfEncrypter.h"

#include "RunRegistry.h"

#include <QFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

Status QpdfEncrypter::encrypt(const QString& plain, const QString& output,
                              const PdfProtection& protection)
{
    const QByteArray plainName = QFile::encodeName(plain);
    std::FILE* file = std::fopen(plainName.constData(), "rbe");
    const int openError = errno;
    // From here on the clear text has no name on disk: libqpdf reads it through the
    // open file, and the kernel frees it when that is closed.
    ::unlink(plainName.constData());
    RunRegistry::removeFile(plain);
    if (file == nullptr)
        return Status::failure(QStringLiteral("%1 cannot be read: %2")
                                   .arg(plain, QString::fromLocal8Bit(std::strerror(openError))),
                               openError);

    const QByteArray user = protection.userPassword.toUtf8();
    const QByteArray owner = protection.ownerPassword.toUtf8();
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processFile(plainName.constData(), file, true);
        // The writer keeps the name until it writes: it must outlive the writer.
        const QByteArray outputName = QFile::encodeName(output);
        QPDFWriter writer(document, outputName.constData());
        writer.setR6EncryptionParameters(
            user.constData(), owner.constData(), true, protection.allowCopying,
            protection.allowChanges, protection.allowForms, protection.allowForms,
            protection.allowChanges, protection.allowPrinting ? qpdf_r3p_full : qpdf_r3p_none,
            true);
        writer.write();
    } catch (const std::exception& e) {
        return Status::failure(QStringLiteral("the PDF could not be encrypted: %1")
                                   .arg(QString::fromLocal8Bit(e.what())));
    }
    return {};
}

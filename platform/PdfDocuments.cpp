#include "PdfDocuments.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <list>
#include <memory>

namespace {

QString reason(const std::exception& e)
{
    return QString::fromLocal8Bit(e.what());
}

std::shared_ptr<QPDF> openDocument(const QString& path, const QByteArray& password)
{
    auto document = std::make_shared<QPDF>();
    // Warnings about a damaged but readable file are the reader's business, not ours.
    document->setSuppressWarnings(true);
    document->processFile(QFile::encodeName(path).constData(),
                          password.isEmpty() ? nullptr : password.constData());
    return document;
}

} // namespace

namespace PdfDocuments {

bool isPdf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

Result<int> pageCount(const QString& path, const QByteArray& password)
{
    try {
        const std::shared_ptr<QPDF> document = openDocument(path, password);
        return static_cast<int>(QPDFPageDocumentHelper(*document).getAllPages().size());
    } catch (const std::exception& e) {
        return Status::failure(
            QStringLiteral("%1 cannot be read as a PDF: %2").arg(path, reason(e)));
    }
}

Status join(const QStringList& parts, const QString& output)
{
    // The parts must live until the joined document is written: its pages are
    // copied from them only then.
    std::list<std::shared_ptr<QPDF>> sources;
    QPDF joined;
    joined.emptyPDF();
    QPDFPageDocumentHelper pages(joined);
    for (const QString& part : parts) {
        try {
            sources.push_back(openDocument(part, {}));
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*sources.back()).getAllPages())
                pages.addPage(page, false);
        } catch (const std::exception& e) {
            return Status::failure(
                QStringLiteral("%1 cannot be read as a PDF: %2").arg(part, reason(e)));
        }
    }

    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly))
        return Status::failure(
            QStringLiteral("%1 cannot be written: %2").arg(output, file.errorString()));
    try {
        QPDFWriter writer(joined);
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        const auto size = static_cast<qint64>(buffer->getSize());
        if (file.write(reinterpret_cast<const char*>(buffer->getBuffer()), size) != size)
            return Status::failure(
                QStringLiteral("%1 cannot be written: %2").arg(output, file.errorString()));
    } catch (const std::exception& e) {
        return Status::failure(QStringLiteral("the pages of %1 cannot be put together: %2")
                                   .arg(QFileInfo(output).fileName(), reason(e)));
    }
    if (!file.commit())
        return Status::failure(
            QStringLiteral("%1 cannot be written: %2").arg(output, file.errorString()));
    return {};
}

} // namespace PdfDocuments

#include "PdfOutline.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QString OutlineFileOf(const QString& printFile)
{
    return printFile + QStringLiteral(".outline");
}

QByteArray OutlineToText(const PdfOutline& outline)
{
    QJsonArray items;
    for (const PdfBookmark& bookmark : outline)
        items.append(QJsonObject{{QStringLiteral("title"), bookmark.title},
                                 {QStringLiteral("page"), bookmark.page},
                                 {QStringLiteral("level"), bookmark.level}});
    return QJsonDocument(items).toJson(QJsonDocument::Compact);
}

Result<PdfOutline> OutlineFromText(const QByteArray& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return Status::failure(QStringLiteral("the outline is not a list of bookmarks"));
    PdfOutline outline;
    for (const QJsonValue& item : document.array()) {
        const QJsonObject object = item.toObject();
        const QJsonValue page = object.value(QStringLiteral("page"));
        const QJsonValue level = object.value(QStringLiteral("level"));
        if (!object.value(QStringLiteral("title")).isString() || !page.isDouble() ||
            page.toInt(-1) < 0 || level.toInt(-1) < 0)
            return Status::failure(QStringLiteral("a bookmark of the outline is incomplete"));
        outline.push_back(
            {object.value(QStringLiteral("title")).toString(), page.toInt(), level.toInt()});
    }
    return outline;
}

/*
 * Turns a print's navigation and the office's facts about it into compact JSON text and back, and
 * names the file that carries that text beside the print. NavigationToText starts from the object
 * PrintFactsToJson builds and adds bookmarks, links and pages to it, so the facts' fields sit at
 * the top level beside them. NavigationFromText reads those fields back from that same object. The
 * facts are written and read with firstPage 0 there, so sheet pages are stored as they are.
 */
#include "PdfOutline.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QString OutlineFileOf(const QString& printFile)
{
    // For a print "out.pdf" this names "out.pdf.outline".
    return printFile + QStringLiteral(".outline");
}

QJsonObject PrintFactsToJson(const PrintFacts& facts, int firstPage)
{
    QJsonArray sheets;
    // Each sheet's first page is shifted by firstPage: a sheet at page 0 written with firstPage 3
    // is stored as 3, and PrintFactsFromJson with the same firstPage gives 0 again.
    for (const PrintedSheet& sheet : facts.sheets)
        sheets.append(QJsonObject{{QStringLiteral("name"), sheet.name},
                                  {QStringLiteral("first_page"), sheet.firstPage + firstPage},
                                  {QStringLiteral("pages"), sheet.pages}});
    QJsonArray skipped;
    for (const SkippedSheet& sheet : facts.skipped)
        skipped.append(QJsonObject{{QStringLiteral("sheet"), sheet.sheet},
                                   {QStringLiteral("why"), sheet.why}});
    QJsonArray fonts;
    for (const ReplacedFont& font : facts.fonts)
        fonts.append(QJsonObject{{QStringLiteral("asked"), font.asked},
                                 {QStringLiteral("used"), font.used},
                                 {QStringLiteral("metric_compatible"), font.metricCompatible}});
    QJsonArray blocked;
    for (const QString& thing : facts.blocked)
        blocked.append(thing);
    return {{QStringLiteral("sheets"), sheets},
            {QStringLiteral("skipped"), skipped},
            {QStringLiteral("fonts"), fonts},
            {QStringLiteral("blocked"), blocked},
            {QStringLiteral("macros"), facts.macros}};
}

// Never fails: a missing array reads as empty, a missing number as 0 and a missing flag as false,
// so any JSON object gives some facts.
PrintFacts PrintFactsFromJson(const QJsonObject& object, int firstPage)
{
    PrintFacts facts;
    for (const QJsonValue& item : object.value(QStringLiteral("sheets")).toArray())
        facts.sheets.push_back({item[QStringLiteral("name")].toString(),
                                item[QStringLiteral("first_page")].toInt() - firstPage,
                                item[QStringLiteral("pages")].toInt()});
    for (const QJsonValue& item : object.value(QStringLiteral("skipped")).toArray())
        facts.skipped.push_back(
            {item[QStringLiteral("sheet")].toString(), item[QStringLiteral("why")].toString()});
    for (const QJsonValue& item : object.value(QStringLiteral("fonts")).toArray())
        facts.fonts.push_back({item[QStringLiteral("asked")].toString(),
                               item[QStringLiteral("used")].toString(),
                               item[QStringLiteral("metric_compatible")].toBool()});
    for (const QJsonValue& item : object.value(QStringLiteral("blocked")).toArray())
        facts.blocked.push_back(item.toString());
    facts.macros = object.value(QStringLiteral("macros")).toBool();
    return facts;
}

QByteArray NavigationToText(const PrintNavigation& navigation)
{
    QJsonArray bookmarks;
    for (const PdfBookmark& bookmark : navigation.bookmarks)
        bookmarks.append(QJsonObject{{QStringLiteral("title"), bookmark.title},
                                     {QStringLiteral("page"), bookmark.page},
                                     {QStringLiteral("level"), bookmark.level}});
    QJsonArray links;
    for (const PdfLink& link : navigation.links)
        links.append(
            QJsonObject{{QStringLiteral("page"), link.page},
                        {QStringLiteral("rect"), QJsonArray{link.x1, link.y1, link.x2, link.y2}},
                        {QStringLiteral("uri"), link.uri},
                        {QStringLiteral("target"), link.targetPage}});
    // Bookmarks, links and pages are inserted after the facts, so these keys must stay distinct
    // from the facts' own top-level keys.
    QJsonObject text = PrintFactsToJson(navigation.facts, 0);
    text.insert(QStringLiteral("bookmarks"), bookmarks);
    text.insert(QStringLiteral("links"), links);
    text.insert(QStringLiteral("pages"), navigation.pages);
    return QJsonDocument(text).toJson(QJsonDocument::Compact);
}

Result<PrintNavigation> NavigationFromText(const QByteArray& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // Both malformed JSON and JSON whose root is not an object fail here, before any field is
    // read.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return Status::failure(
            QStringLiteral("the navigation is not a list of bookmarks and links"));
    PrintNavigation navigation;
    // A missing or non-integer "pages" reads as -1, the value for an unknown layout.
    navigation.pages = document.object().value(QStringLiteral("pages")).toInt(-1);
    for (const QJsonValue& item : document.object().value(QStringLiteral("bookmarks")).toArray()) {
        const QJsonObject object = item.toObject();
        const QJsonValue page = object.value(QStringLiteral("page"));
        const QJsonValue level = object.value(QStringLiteral("level"));
        // A missing level reads as -1 and fails; a page must be a number as well as not negative.
        // One bad bookmark fails the whole text, so no partial navigation is returned.
        if (!object.value(QStringLiteral("title")).isString() || !page.isDouble() ||
            page.toInt(-1) < 0 || level.toInt(-1) < 0)
            return Status::failure(QStringLiteral("a bookmark of the outline is incomplete"));
        navigation.bookmarks.push_back(
            {object.value(QStringLiteral("title")).toString(), page.toInt(), level.toInt()});
    }
    for (const QJsonValue& item : document.object().value(QStringLiteral("links")).toArray()) {
        const QJsonObject object = item.toObject();
        const QJsonArray rect = object.value(QStringLiteral("rect")).toArray();
        // A missing page reads as -1 and fails like a negative one.
        const int page = object.value(QStringLiteral("page")).toInt(-1);
        if (page < 0 || rect.size() != 4 || !object.value(QStringLiteral("uri")).isString())
            return Status::failure(QStringLiteral("a link is incomplete"));
        // Rectangle entries that are not numbers read as 0; a missing target reads as -1, which
        // marks a link that leaves the PDF for its URI.
        navigation.links.push_back({page, rect[0].toDouble(), rect[1].toDouble(),
                                    rect[2].toDouble(), rect[3].toDouble(),
                                    object.value(QStringLiteral("uri")).toString(),
                                    object.value(QStringLiteral("target")).toInt(-1)});
    }
    // The facts come from the same top-level object the navigation fields were read from, matching
    // how NavigationToText merged them.
    navigation.facts = PrintFactsFromJson(document.object(), 0);
    return navigation;
}

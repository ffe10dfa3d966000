// The hidden text of the office's PDF drawn again into the PDF Ghostscript made.
// "Ghostscript's" PDFs here are made by hand: the same page without the strings a
// clip hides. What the result holds is read with pdftotext, never with our code.
#include "PdfDocuments.h"

#include "TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

namespace {

QStringList wordsOf(const QString& pdf)
{
    return QString(runTool({QStringLiteral("pdftotext"), pdf, QStringLiteral("-")}).output)
        .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

struct HiddenCase
{
    const char* name;
    QByteArray printed;             // the office's page
    QByteArray written;             // Ghostscript's: the same without the hidden strings
    QByteArray writtenBox;          // Ghostscript's media box
    QByteArray printedForm;         // what the office's form draws
    int pages;                      // how many pages get text back
    std::vector<const char*> words; // each found exactly once afterwards
};

class HiddenTextTest : public testing::TestWithParam<HiddenCase>
{
};

TEST_P(HiddenTextTest, HiddenStringsComeBackOnceAndNothingElse)
{
    const HiddenCase& c = GetParam();
    ScratchFolder scratch;
    const QString printed = scratch.file(QStringLiteral("printed.pdf"));
    const QString written = scratch.file(QStringLiteral("written.pdf"));
    writeFile(printed, courierPdf(c.printed, "0 0 612 792", c.printedForm));
    writeFile(written, courierPdf(c.written, c.writtenBox));

    const Result<int> restored = PdfDocuments::restoreHiddenText(printed, written);
    ASSERT_TRUE(restored.ok()) << restored.status().message().toStdString();
    EXPECT_EQ(restored.value(), c.pages);
    const QStringList words = wordsOf(written);
    for (const char* word : c.words)
        EXPECT_EQ(words.count(QLatin1String(word)), 1)
            << word << " in " << words.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(words.size(), static_cast<qsizetype>(c.words.size()))
        << words.join(QLatin1Char(' ')).toStdString();
}

// The clip is 200 x 20 points at (50, 700); Courier at 12 points is 7.2 wide a glyph.
INSTANTIATE_TEST_SUITE_P(
    Cases, HiddenTextTest,
    testing::Values(
        HiddenCase{"WhollyOutsideComesBackPartlyOutsideStays",
                   "q 50 700 200 20 re W n BT /F1 12 Tf 60 705 Td (Inside) Tj 0 40 Td (Above) Tj "
                   "ET BT /F1 12 Tf 240 705 Td (Edge) Tj ET Q\n",
                   "q 50 700 200 20 re W n BT /F1 12 Tf 60 705 Td (Inside) Tj ET BT /F1 12 Tf "
                   "240 705 Td (Edge) Tj ET Q\n",
                   "0 0 612 792",
                   {},
                   1,
                   {"Inside", "Above", "Edge"}},
        // One TJ whose strings leave the clip one by one: the hidden ones come back
        // at their places, so the word reads whole.
        HiddenCase{"StringsOfOneOperatorJoinUp",
                   "q 50 700 200 20 re W n BT /F1 12 Tf 200 705 Td [(Comple) 0 (te) 0 (ly) "
                   "-400 ( gone)] TJ ET Q\n",
                   "q 50 700 200 20 re W n BT /F1 12 Tf 200 705 Td [(Comple) 0 (te)] TJ ET Q\n",
                   "0 0 612 792",
                   {},
                   1,
                   {"Completely", "gone"}},
        HiddenCase{"TextOfAFormComesBack",
                   "q 50 700 200 20 re W n /Fm1 Do Q\n",
                   "q Q\n",
                   "0 0 612 792",
                   "BT /F1 12 Tf 60 600 Td (Below) Tj ET\n",
                   1,
                   {"Below"}},
        HiddenCase{"TheOriginOfGhostscriptsPageIsFollowed",
                   "q 50 700 200 20 re W n BT /F1 12 Tf 60 660 Td (Under) Tj ET Q\n",
                   "q Q\n",
                   "100 100 712 892",
                   {},
                   1,
                   {"Under"}},
        HiddenCase{"APageOfAnotherSizeIsLeftAlone",
                   "q 50 700 200 20 re W n BT /F1 12 Tf 60 660 Td (Under) Tj ET Q\n",
                   "q Q\n",
                   "0 0 792 612",
                   {},
                   0,
                   {}},
        HiddenCase{"InvisibleTextIsLeftToGhostscript",
                   "q 50 700 200 20 re W n BT 3 Tr /F1 12 Tf 60 660 Td (Unseen) Tj ET Q\n",
                   "q Q\n",
                   "0 0 612 792",
                   {},
                   0,
                   {}}),
    [](const testing::TestParamInfo<HiddenCase>& row) { return row.param.name; });

} // namespace

namespace {

// The bookmarks qpdf reads: "level title@page" each, top down.
QStringList bookmarksOf(const QString& pdf)
{
    const QJsonArray top =
        QJsonDocument::fromJson(runTool({QStringLiteral("qpdf"), QStringLiteral("--json"),
                                         QStringLiteral("--json-key=outlines"), pdf})
                                    .output.toUtf8())
            .object()
            .value(QStringLiteral("outlines"))
            .toArray();
    QStringList found;
    std::function<void(const QJsonArray&, int)> walk = [&](const QJsonArray& items, int level) {
        for (const QJsonValue& value : items) {
            const QJsonObject item = value.toObject();
            found << QStringLiteral("%1 %2@%3")
                         .arg(level)
                         .arg(item.value(QStringLiteral("title")).toString())
                         .arg(item.value(QStringLiteral("destpageposfrom1")).toInt());
            walk(item.value(QStringLiteral("kids")).toArray(), level + 1);
        }
    };
    walk(top, 0);
    return found;
}

// Three pages, each of one word.
QString threePages(ScratchFolder& scratch)
{
    const QString page = scratch.file(QStringLiteral("page.pdf"));
    const QString pages = scratch.file(QStringLiteral("pages.pdf"));
    writeFile(page, courierPdf("BT /F1 12 Tf 60 705 Td (Page) Tj ET", "0 0 612 792"));
    EXPECT_EQ(runTool({QStringLiteral("qpdf"), QStringLiteral("--empty"), QStringLiteral("--pages"),
                       page, page, page, QStringLiteral("--"), pages})
                  .exitCode,
              0);
    return pages;
}

} // namespace

// Bookmarks nest by level (a level deeper than the one before allows is taken one
// deeper), titles keep any script, a page the PDF lacks gets none, and the PDF stays
// valid; the page mode shows them.
TEST(PdfOutlineTest, BookmarksNestAndPointAtTheirPages)
{
    ScratchFolder scratch;
    const QString pdf = threePages(scratch);
    const PdfOutline outline{
        {QStringLiteral("Übersicht"), 0, 0}, {QStringLiteral("Detail"), 1, 1},
        {QStringLiteral("Deeper"), 1, 3},    {QStringLiteral("数据"), 2, 0},
        {QStringLiteral("Gone"), 7, 0},      {QStringLiteral("Last, one"), 2, 0}};
    const Result<int> added = PdfDocuments::addNavigation(pdf, {outline, {}}, true);
    ASSERT_TRUE(added.ok()) << added.status().message().toStdString();
    EXPECT_EQ(added.value(), 5);
    EXPECT_EQ(bookmarksOf(pdf),
              (QStringList{QStringLiteral("0 Übersicht@1"), QStringLiteral("1 Detail@2"),
                           QStringLiteral("2 Deeper@2"), QStringLiteral("0 数据@3"),
                           QStringLiteral("0 Last, one@3")}));
    EXPECT_EQ(runTool({QStringLiteral("qpdf"), QStringLiteral("--check"), pdf}).exitCode, 0);
    const QString plain =
        runTool({QStringLiteral("qpdf"), QStringLiteral("--qdf"), pdf, QStringLiteral("-")}).output;
    EXPECT_TRUE(plain.contains(QStringLiteral("/PageMode /UseOutlines")));
    EXPECT_TRUE(plain.contains(QStringLiteral("/Count 5"))) << "every bookmark shown";
}

// Links land on their pages with their rectangles and lead where they led: out to a
// URI, or to a page of the same PDF; one on a page the PDF lacks is left out. The
// PDF stays valid, and what is read back is what was placed.
TEST(PdfOutlineTest, LinksLeadWhereTheyLed)
{
    ScratchFolder scratch;
    const QString pdf = threePages(scratch);
    const std::vector<PdfLink> links{
        {0, 72, 700, 144, 712, QStringLiteral("https://example.org/a?b=c&d"), -1},
        {1, 10, 20, 30, 40, QStringLiteral("mailto:someone@example.org"), -1},
        {2, 50, 60, 70, 80, {}, 0},
        {5, 1, 2, 3, 4, QStringLiteral("https://example.org/gone"), -1}};
    const Result<int> added = PdfDocuments::addNavigation(pdf, {{}, links}, false);
    ASSERT_TRUE(added.ok()) << added.status().message().toStdString();
    EXPECT_EQ(added.value(), 3);
    EXPECT_EQ(runTool({QStringLiteral("qpdf"), QStringLiteral("--check"), pdf}).exitCode, 0);
    const QString urls = runTool({QStringLiteral("pdfinfo"), QStringLiteral("-url"), pdf}).output;
    EXPECT_TRUE(urls.contains(QStringLiteral("https://example.org/a?b=c&d"))) << urls.toStdString();
    EXPECT_TRUE(urls.contains(QStringLiteral("mailto:someone@example.org"))) << urls.toStdString();
    EXPECT_FALSE(urls.contains(QStringLiteral("gone"))) << urls.toStdString();
    const Result<std::vector<PdfLink>> back = PdfDocuments::readLinks(pdf);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), std::vector<PdfLink>(links.begin(), links.begin() + 3));
}

// The navigation travels beside the print as text; what is not one is refused, and
// without bookmarks, links or a page mode the PDF is not touched.
TEST(PdfOutlineTest, NavigationTextRoundTripsAndNothingIsWrittenWithoutIt)
{
    PrintNavigation navigation{
        {{QStringLiteral("Tab\t\"quoted\"\n"), 4, 0}, {QStringLiteral("x"), 0, 2}},
        {{1, 1.5, 2, 3, 4.25, QStringLiteral("https://example.org/"), -1}, {0, 0, 0, 1, 1, {}, 3}}};
    // What the office found out travels with it.
    navigation.facts = {{{QStringLiteral("Übersicht"), 0, 2}},
                        {{QStringLiteral("Rates"), QLatin1String(SkippedSheet::Hidden)}},
                        {{QStringLiteral("Calibri"), QStringLiteral("Carlito"), true}},
                        {QStringLiteral("file:///C:/logo.png")},
                        true};
    const Result<PrintNavigation> back = NavigationFromText(NavigationToText(navigation));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), navigation);
    for (const char* text : {"", "[]", "{\"bookmarks\": [{\"title\": 1, \"page\": 0}]}",
                             "{\"bookmarks\": [{\"title\": \"a\", \"page\": -1}]}",
                             "{\"links\": [{\"page\": 0, \"rect\": [1, 2], \"uri\": \"x\"}]}"})
        EXPECT_FALSE(NavigationFromText(text).ok()) << text;

    ScratchFolder scratch;
    const QString pdf = threePages(scratch);
    const QByteArray before = readFile(pdf);
    const Result<int> added = PdfDocuments::addNavigation(pdf, {}, false);
    ASSERT_TRUE(added.ok());
    EXPECT_EQ(added.value(), 0);
    EXPECT_EQ(readFile(pdf), before);
}

/*
 * Checks the one-line JSON records and human notes that FileReport makes for converted, failed and
 * kept files, and which requested fonts ReplacedFonts reports. convertedBudget builds a converted
 * outcome with sheets, skipped sheets, font replacements, a blocked link and macros, and several
 * tests reuse it. parsed requires each line to be exactly one valid JSON object ending in a single
 * newline.
 */
#include "FileReport.h"

#include "FontSubstitution.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

FileOutcome convertedBudget()
{
    FileOutcome outcome;
    outcome.kind = FileOutcome::Kind::Converted;
    outcome.sourcePath = QStringLiteral("/data/Budget.xlsx");
    outcome.outputPath = QStringLiteral("/out/Budget.pdf");
    outcome.pages = 3;
    // Each sheet holds a zero-based first page and a page count. Summary covers pages 0 and 1, and
    // Plan starts at 2 for one page, which the report shows as first_page 3.
    outcome.facts = {{{QStringLiteral("Summary"), 0, 2}, {QStringLiteral("Plan"), 2, 1}},
                     {{QStringLiteral("Rates"), QLatin1String(SkippedSheet::Hidden)},
                      {QStringLiteral("Empty"), QLatin1String(SkippedSheet::NoPage)}},
                     {{QStringLiteral("Calibri"), QStringLiteral("Carlito"), true},
                      {QStringLiteral("Zapf"), QStringLiteral("DejaVu Sans"), false}},
                     {QStringLiteral("http://example.org/logo.png")},
                     true};
    return outcome;
}

QJsonObject parsed(const QByteArray& line)
{
    // One trailing newline and no other means the record takes exactly one line.
    EXPECT_TRUE(line.endsWith('\n'));
    EXPECT_EQ(line.count('\n'), 1);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    return document.object();
}

// Every field is there for every status, on one line of valid JSON.
TEST(FileReportTest, EveryFileGetsOneLineWithEveryField)
{
    const QStringList fields{u"file"_s,    u"status"_s, u"pdf"_s,     u"reason"_s,
                             u"pages"_s,   u"sheets"_s, u"skipped"_s, u"fonts"_s,
                             u"blocked"_s, u"macros"_s, u"seconds"_s};
    FileOutcome failed;
    failed.sourcePath = QStringLiteral("/data/broken.xlsx");
    failed.outputPath = QStringLiteral("/out/broken.pdf");
    failed.reason = QStringLiteral("LibreOffice: source file could not be loaded");
    // kept is copied from failed, so the two differ only in kind. failed keeps the kind it was
    // built with, which the report calls "failed".
    FileOutcome kept = failed;
    kept.kind = FileOutcome::Kind::Kept;

    const QJsonObject converted = parsed(FileReport::Line(convertedBudget(), 1.23456));
    for (const QJsonObject& line :
         {converted, parsed(FileReport::Line(failed, 0.5)), parsed(FileReport::Line(kept, 0))})
        for (const QString& field : fields)
            EXPECT_TRUE(line.contains(field)) << field.toStdString();

    EXPECT_EQ(converted.value(u"status"_s).toString(), QStringLiteral("converted"));
    EXPECT_EQ(converted.value(u"pdf"_s).toString(), QStringLiteral("/out/Budget.pdf"));
    EXPECT_TRUE(converted.value(u"reason"_s).isNull());
    EXPECT_EQ(converted.value(u"pages"_s).toInt(), 3);
    // Seconds are rounded to three decimals: 1.23456 gives 1.235.
    EXPECT_EQ(converted.value(u"seconds"_s).toDouble(), 1.235);
    EXPECT_TRUE(converted.value(u"macros"_s).toBool());
    const QJsonArray sheets = converted.value(u"sheets"_s).toArray();
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[1].toObject(),
              (QJsonObject{{u"name"_s, u"Plan"_s}, {u"first_page"_s, 3}, {u"pages"_s, 1}}));
    EXPECT_EQ(converted.value(u"skipped"_s).toArray()[0].toObject(),
              (QJsonObject{{u"sheet"_s, u"Rates"_s}, {u"why"_s, u"hidden"_s}}));
    EXPECT_EQ(converted.value(u"fonts"_s).toArray()[1].toObject(),
              (QJsonObject{{u"asked"_s, u"Zapf"_s},
                           {u"used"_s, u"DejaVu Sans"_s},
                           {u"metric_compatible"_s, false}}));
    EXPECT_EQ(converted.value(u"blocked"_s).toArray(),
              QJsonArray{u"http://example.org/logo.png"_s});

    const QJsonObject failure = parsed(FileReport::Line(failed, 0.5));
    EXPECT_EQ(failure.value(u"status"_s).toString(), QStringLiteral("failed"));
    // A failed file reports null for pdf and pages even though outputPath is set, while a kept
    // file still names its PDF.
    EXPECT_TRUE(failure.value(u"pdf"_s).isNull());
    EXPECT_TRUE(failure.value(u"pages"_s).isNull());
    EXPECT_EQ(failure.value(u"reason"_s).toString(), failed.reason);
    const QJsonObject keeping = parsed(FileReport::Line(kept, 0));
    EXPECT_EQ(keeping.value(u"status"_s).toString(), QStringLiteral("kept"));
    EXPECT_EQ(keeping.value(u"pdf"_s).toString(), QStringLiteral("/out/broken.pdf"));
    EXPECT_FALSE(keeping.value(u"reason"_s).toString().isEmpty());
}

// A name with a line end, quotes, a backslash, control characters or bytes that are
// not UTF-8 still makes one line of valid JSON.
TEST(FileReportTest, AnyFileNameMakesValidJson)
{
    // The newline, quotes, backslash, tab and control character must all be escaped for the line
    // to parse with only its final newline.
    const QString odd = QStringLiteral("/data/line\nbreak \"quoted\" back\\slash \t\x01.xlsx");
    // decodeName maps bytes that are not valid UTF-8 into a QString. The check below forbids any
    // replacement character the name did not already have, so those bytes must survive the round
    // trip.
    const QString notUtf8 = QFile::decodeName(QByteArray("/data/caf\xe9 \xff.xls"));
    for (const QString& name : {odd, notUtf8}) {
        FileOutcome outcome = convertedBudget();
        outcome.sourcePath = name;
        const QByteArray line = FileReport::Line(outcome, 0);
        EXPECT_EQ(parsed(line).value(u"file"_s).toString(), name);
        EXPECT_FALSE(QString::fromUtf8(line).contains(QChar::ReplacementCharacter) &&
                     !name.contains(QChar::ReplacementCharacter));
    }
}

TEST(FileReportTest, NotesSayWhatAPersonShouldKnow)
{
    // Notes come in this order: fonts, the hidden sheet, blocked links, then macros. The "Empty"
    // sheet, skipped for having no page, gives no note.
    EXPECT_EQ(
        FileReport::Notes(convertedBudget()),
        (QStringList{QStringLiteral("Calibri replaced by Carlito (same widths)"),
                     QStringLiteral("Zapf replaced by DejaVu Sans (other widths: lines may "
                                    "break elsewhere)"),
                     QStringLiteral("the hidden sheet \"Rates\" was not printed"),
                     QStringLiteral("http://example.org/logo.png was not fetched or followed"),
                     QStringLiteral("its macros were not run")}));
    FileOutcome failed = convertedBudget();
    failed.kind = FileOutcome::Kind::Failed;
    // A failed file gets no notes even when its facts are filled in.
    EXPECT_TRUE(FileReport::Notes(failed).isEmpty());
}

class TableMatcher final : public FontMatcher
{
public:
    QString familyFor(const QString& asked) override
    {
        ++calls;
        // A name with no entry maps to itself, meaning the machine has that font and nothing was
        // replaced.
        return answers.value(asked, asked);
    }
    QMap<QString, QString> answers;
    int calls = 0;
};

// Only fonts the machine replaces are reported, each once; the metric-compatible
// pairs are told apart from the rest.
TEST(FileReportTest, ReplacedFontsAreThoseTheMachineLacks)
{
    TableMatcher matcher;
    matcher.answers = {{u"Calibri"_s, u"Carlito"_s},
                       {u"Arial"_s, u"Liberation Sans"_s},
                       {u"Helvetica"_s, u"Liberation Sans"_s},
                       {u"Cambria"_s, u"Caladea"_s},
                       {u"Times New Roman"_s, u"Liberation Serif"_s},
                       {u"Courier New"_s, u"Liberation Mono"_s},
                       {u"Wingdings"_s, u"DejaVu Sans"_s},
                       {u"Calibri Light"_s, u"Carlito"_s}};
    // Each replaced family appears once, in first-seen order. The lowercase "calibri" and
    // "Liberation Sans" get themselves back from the table. The Helvetica after "Arial;Helvetica"
    // is not listed again, and the empty name gives nothing.
    const std::vector<ReplacedFont> replaced =
        ReplacedFonts({u"Calibri"_s, u"calibri"_s, u"Liberation Sans"_s, u"Arial;Helvetica"_s,
                       u"Helvetica"_s, u"Cambria"_s, u"Times New Roman"_s, u"Courier New"_s,
                       u"Wingdings"_s, u"Calibri Light"_s, u""_s},
                      matcher);
    const std::vector<ReplacedFont> expected{
        {u"Calibri"_s, u"Carlito"_s, true},
        {u"Arial"_s, u"Liberation Sans"_s, true},
        {u"Helvetica"_s, u"Liberation Sans"_s, true},
        {u"Cambria"_s, u"Caladea"_s, true},
        {u"Times New Roman"_s, u"Liberation Serif"_s, true},
        {u"Courier New"_s, u"Liberation Mono"_s, true},
        {u"Wingdings"_s, u"DejaVu Sans"_s, false},
        {u"Calibri Light"_s, u"Carlito"_s, false},
    };
    EXPECT_EQ(replaced, expected);
    // Carlito counts as metric-compatible for Calibri but not for Calibri Light, so compatibility
    // depends on the pair, not only on the replacement. Arial with Liberation Serif likewise does
    // not match.
    EXPECT_FALSE(MetricCompatible(QStringLiteral("Arial"), QStringLiteral("Liberation Serif")));
}

} // namespace

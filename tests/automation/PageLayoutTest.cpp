/*
 * Checks how PageLayout picks sheets and reads the Sheets box. ChooseSheets turns typed entries
 * into zero-based indexes into a workbook's sheet list, or into a message that lists the
 * workbook's sheets. SplitSheetList turns the box text into entries, and JoinSheetList writes
 * entries back as text. The shared Sheets list mixes a hidden sheet with names that look like
 * numbers, ranges or comma lists, so the cases can show which reading of an entry wins. Each test
 * runs a table of cases through one function.
 */
#include "PageLayout.h"

#include <gtest/gtest.h>

namespace {

// The sheets of a workbook: "Summary", the hidden "Rates", "2019", "Sales, 2024",
// "Q1 - Q2", "3-4".
const std::vector<WorkbookSheet> Sheets{
    {QStringLiteral("Summary"), true}, {QStringLiteral("Rates"), false},
    {QStringLiteral("2019"), true},    {QStringLiteral("Sales, 2024"), true},
    {QStringLiteral("Q1 - Q2"), true}, {QStringLiteral("3-4"), true}};

// Entries name sheets by name first, then by position or range; the result is in the
// workbook's order, each sheet once, hidden sheets included when named.
TEST(PageLayoutTest, SpecsChooseSheetsByNamePositionAndRange)
{
    // Each case has a trace label, the entries given and the expected zero-based indexes.
    // Positions are one-based and count the hidden "Rates", so "2 - 4" gives indexes 1, 2 and 3.
    const struct
    {
        const char* name;
        QStringList entries;
        std::vector<int> chosen;
    } cases[] = {
        {"a name", {QStringLiteral("Summary")}, {0}},
        {"a name, case ignored", {QStringLiteral("summary")}, {0}},
        {"a hidden sheet by name", {QStringLiteral("Rates")}, {1}},
        {"a name with a comma", {QStringLiteral("Sales, 2024")}, {3}},
        {"a name of digits is a name", {QStringLiteral("2019")}, {2}},
        {"a name with spaces and a dash", {QStringLiteral("Q1 - Q2")}, {4}},
        {"a name that reads as a range", {QStringLiteral("3-4")}, {5}},
        {"a position, hidden counted", {QStringLiteral("2")}, {1}},
        {"a range", {QStringLiteral("2 - 4")}, {1, 2, 3}},
        {"a range of one", {QStringLiteral("6-6")}, {5}},
        {"in the workbook's order, once",
         {QStringLiteral("5"), QStringLiteral("Summary"), QStringLiteral("1-2")},
         {0, 1, 4}},
    };
    // In the last case "5" gives 4, "Summary" gives 0 and "1-2" gives 0 and 1. The duplicate 0 is
    // dropped and the result is sorted to the workbook's order, giving {0, 1, 4}.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The failure message is streamed so that a case that is refused shows why.
        const Result<std::vector<int>> chosen = ChooseSheets(c.entries, Sheets);
        ASSERT_TRUE(chosen.ok()) << chosen.status().message().toStdString();
        EXPECT_EQ(chosen.value(), c.chosen);
    }
}

// A failed choice must say what was wrong and, except for a backwards range, what the workbook
// holds.
TEST(PageLayoutTest, ASpecThatChoosesNothingSaysWhatTheWorkbookHas)
{
    // Each case pairs one entry with a fragment that its failure message must contain.
    const struct
    {
        QString entry;
        const char* says;
    } cases[] = {
        {QStringLiteral("Sales"), "no sheet \"Sales\""},
        {QStringLiteral(" Summary"), "no sheet \" Summary\""},
        {QStringLiteral("7"), "no sheet at position 7"},
        {QStringLiteral("0"), "no sheet at position 0"},
        {QStringLiteral("5-9"), "no sheet at position 7"},
        {QStringLiteral("99999999999999999999"), "no sheet at position 99999999999999999999"},
        {QStringLiteral("4-2"), "the range \"4-2\" runs backwards: write 2-4"},
    };
    // "5-9" reports position 7, the first one past the six sheets. The twenty-digit entry is
    // echoed as typed.
    for (const auto& c : cases) {
        const Result<std::vector<int>> chosen = ChooseSheets({c.entry}, Sheets);
        ASSERT_FALSE(chosen.ok()) << c.entry.toStdString();
        const QString message = chosen.status().message();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
        // Only the backwards-range message leaves out the sheet list. Every other failure must
        // name the count and the first sheets, with "(hidden)" marking "Rates".
        if (!message.contains(QLatin1String("backwards"))) {
            EXPECT_TRUE(message.contains(
                QStringLiteral("it has 6 sheets: \"Summary\", \"Rates\" (hidden), \"2019\"")))
                << message.toStdString();
        }
    }
    // Two sheets that differ in case only are told apart by the exact name alone.
    const std::vector<WorkbookSheet> twins{{QStringLiteral("Data"), true},
                                           {QStringLiteral("DATA"), true}};
    // "DATA" matches index 1 exactly, while "data" equals neither name exactly and is refused
    // rather than resolved to one of the two.
    EXPECT_EQ(ChooseSheets({QStringLiteral("DATA")}, twins).value(), std::vector<int>{1});
    EXPECT_FALSE(ChooseSheets({QStringLiteral("data")}, twins).ok());
}

// The Sheets box holds a list: commas between entries, quotes around a name that
// holds a comma; what JoinSheetList writes reads back the same.
TEST(PageLayoutTest, ATypedListSplitsIntoSpecs)
{
    // Each case pairs the box text with the entries expected from it; blank text gives no entries.
    const struct
    {
        QString text;
        QStringList entries;
    } cases[] = {
        {QString(), {}},
        {QStringLiteral("  "), {}},
        {QStringLiteral("Summary, 2-4 ,7"),
         {QStringLiteral("Summary"), QStringLiteral("2-4"), QStringLiteral("7")}},
        {QStringLiteral("\"Sales, 2024\",Rates"),
         {QStringLiteral("Sales, 2024"), QStringLiteral("Rates")}},
        {QStringLiteral("\" padded \""), {QStringLiteral(" padded ")}},
        {QStringLiteral("\"say \"\"hi\"\"\""), {QStringLiteral("say \"hi\"")}},
        {QStringLiteral("Q1 - Q2,,"), {QStringLiteral("Q1 - Q2")}},
    };
    // Trailing empty items such as in "Q1 - Q2,," are dropped. Doubled quotes inside a quoted name
    // read as one quote.
    for (const auto& c : cases) {
        const Result<QStringList> entries = SplitSheetList(c.text);
        ASSERT_TRUE(entries.ok()) << c.text.toStdString();
        EXPECT_EQ(entries.value(), c.entries) << c.text.toStdString();
        // The round trip checks that JoinSheetList quotes whatever needs it, such as a comma,
        // surrounding spaces or a quote, so the split gives the same list back.
        EXPECT_EQ(SplitSheetList(JoinSheetList(c.entries)).value(), c.entries)
            << c.text.toStdString();
    }
    // An unclosed quote and text after a closing quote are both refused.
    for (const QString& bad : {QStringLiteral("\"Sales, 2024"), QStringLiteral("\"Sales\" 2024")})
        EXPECT_FALSE(SplitSheetList(bad).ok()) << bad.toStdString();
}

} // namespace

/*
 * Names the papers a layout offers and turns a user's list of sheets into positions in a workbook.
 * SplitSheetList reads a typed line into entries, and JoinSheetList writes entries back so that
 * SplitSheetList returns them unchanged. ChooseSheets resolves each entry against the workbook's
 * sheets, first as a name and then as a position or a range. It gathers the results in one flag
 * per sheet, so the answer comes out in workbook order with no duplicates. Every failure message
 * lists the workbook's sheets, as sheetList writes them.
 */
#include "PageLayout.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <limits>

namespace {

// A paper by its lower-case word, with its upright size in 1/100 mm: the width is always the
// shorter side.
struct Paper
{
    const char* word;
    int width;
    int height;
};

// PaperNamed searches these in order and stops at the first word that matches with case ignored.
constexpr std::array<Paper, 4> Papers{{{"a4", 21000, 29700},
                                       {"letter", 21590, 27940},
                                       {"legal", 21590, 35560},
                                       {"a3", 29700, 42000}}};

// Each name goes in double quotes, and a hidden sheet is marked: a sheet A and a hidden sheet B
// give "A", "B" (hidden).
QString sheetList(const std::vector<WorkbookSheet>& sheets)
{
    QStringList names;
    for (const WorkbookSheet& sheet : sheets)
        names << QLatin1Char('"') + sheet.name + QLatin1Char('"') +
                     (sheet.visible ? QString() : QStringLiteral(" (hidden)"));
    return names.join(QStringLiteral(", "));
}

// The position an entry names by its name, or -1.
int byName(const QString& entry, const std::vector<WorkbookSheet>& sheets)
{
    // An exact match returns at once. Matches with case ignored are counted, so an entry that
    // matches two sheets that way chooses neither: "total" against "Total" and "TOTAL" gives -1.
    int caseless = -1;
    int caselessCount = 0;
    for (size_t i = 0; i < sheets.size(); ++i) {
        if (sheets[i].name == entry)
            return static_cast<int>(i);
        if (sheets[i].name.compare(entry, Qt::CaseInsensitive) == 0) {
            caseless = static_cast<int>(i);
            ++caselessCount;
        }
    }
    return caselessCount == 1 ? caseless : -1;
}

} // namespace

// When no word matches, width and height are left as they were.
bool PaperNamed(const QString& word, int& width, int& height)
{
    for (const Paper& paper : Papers) {
        if (word.compare(QLatin1String(paper.word), Qt::CaseInsensitive) == 0) {
            width = paper.width;
            height = paper.height;
            return true;
        }
    }
    return false;
}

Result<std::vector<int>> ChooseSheets(const QStringList& entries,
                                      const std::vector<WorkbookSheet>& sheets)
{
    // Digits, then optionally a dash and more digits, with spaces allowed around each part: " 2 -
    // 4 " matches, capturing "2" and "4".
    static const QRegularExpression position(
        QStringLiteral("^\\s*(\\d+)\\s*(?:-\\s*(\\d+)\\s*)?$"));
    const int count = static_cast<int>(sheets.size());
    // Built once, before the loop, so that every failure below can quote the same list.
    const QString has = (count == 1 ? QStringLiteral("it has 1 sheet: ")
                                    : QStringLiteral("it has %1 sheets: ").arg(count)) +
                        sheetList(sheets);
    // One flag per sheet, so an entry chosen twice or two ranges that overlap count once, and the
    // result follows the workbook's order rather than the order of the entries.
    std::vector<bool> chosen(sheets.size(), false);
    for (const QString& entry : entries) {
        // A name wins over a position: a sheet named "2" is chosen by its name even when another
        // sheet stands at position 2.
        if (const int named = byName(entry, sheets); named >= 0) {
            chosen[static_cast<size_t>(named)] = true;
            continue;
        }
        const QRegularExpressionMatch numbers = position.match(entry);
        if (!numbers.hasMatch())
            return Status::failure(
                QStringLiteral("the workbook has no sheet \"%1\"; %2").arg(entry, has));
        // Positions of more digits than a sheet count has are beyond the last sheet.
        const auto number = [](const QString& digits) {
            bool ok = false;
            const int n = digits.toInt(&ok);
            return ok ? n : std::numeric_limits<int>::max();
        };
        const int first = number(numbers.captured(1));
        // Without a second number the range is a single sheet: "3" gives first = last = 3.
        const int last = numbers.captured(2).isEmpty() ? first : number(numbers.captured(2));
        if (last < first)
            return Status::failure(QStringLiteral("the range \"%1\" runs backwards: write %2-%3")
                                       .arg(entry, numbers.captured(2), numbers.captured(1)));
        // When the range starts inside the workbook but runs past its end, the message names the
        // first position that is missing: with 3 sheets, "2-5" reports position 4.
        if (first < 1 || last > count)
            return Status::failure(QStringLiteral("the workbook has no sheet at position %1; %2")
                                       .arg(first < 1 || first > count ? numbers.captured(1)
                                                                       : QString::number(count + 1),
                                            has));
        // Positions are 1-based here and indexes are 0-based, so position i sets chosen[i - 1].
        for (int i = first; i <= last; ++i)
            chosen[static_cast<size_t>(i - 1)] = true;
    }
    // An empty list of entries yields an empty vector, not a failure.
    std::vector<int> positions;
    for (size_t i = 0; i < chosen.size(); ++i)
        if (chosen[i])
            positions.push_back(static_cast<int>(i));
    return positions;
}

Result<QStringList> SplitSheetList(const QString& text)
{
    QStringList entries;
    qsizetype at = 0;
    const qsizetype size = text.size();
    // The loop runs once more at the very end of the text, so the text after the last comma is
    // read too. Empty unquoted pieces, as in "a,,b" or an empty text, are dropped.
    while (at <= size) {
        while (at < size && text[at].isSpace())
            ++at;
        QString entry;
        // A quoted entry is kept even when it is empty: "" gives one empty entry.
        if (at < size && text[at] == QLatin1Char('"')) {
            ++at;
            for (;;) {
                if (at >= size)
                    return Status::failure(
                        QStringLiteral("a sheet name in quotes has no closing quote"));
                if (text[at] == QLatin1Char('"')) {
                    // Two quotes in a row stand for one quote inside the name: "a""b" gives a"b.
                    if (at + 1 < size && text[at + 1] == QLatin1Char('"')) {
                        entry += QLatin1Char('"');
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                entry += text[at++];
            }
            while (at < size && text[at].isSpace())
                ++at;
            // Only spaces may come between a closing quote and the next comma or the end of the
            // text.
            if (at < size && text[at] != QLatin1Char(','))
                return Status::failure(
                    QStringLiteral("put a comma after the sheet name \"%1\"").arg(entry));
            entries << entry;
        } else {
            // An unquoted entry runs up to the next comma and is trimmed, so it can never hold a
            // comma itself.
            const qsizetype comma = text.indexOf(QLatin1Char(','), at);
            const qsizetype end = comma < 0 ? size : comma;
            entry = text.mid(at, end - at).trimmed();
            if (!entry.isEmpty())
                entries << entry;
            at = end;
        }
        ++at; // past the comma, or past the end
    }
    return entries;
}

QString JoinSheetList(const QStringList& entries)
{
    QStringList written;
    for (const QString& entry : entries) {
        // An empty entry is quoted as well, because SplitSheetList would drop it unquoted. For
        // example, a,b is written as "a,b", and say "hi" is written as "say ""hi""".
        const bool quoted = entry.contains(QLatin1Char(',')) || entry.contains(QLatin1Char('"')) ||
                            entry != entry.trimmed() || entry.isEmpty();
        written << (quoted
                        ? QLatin1Char('"') +
                              QString(entry).replace(QLatin1String("\""), QLatin1String("\"\"")) +
                              QLatin1Char('"')
                        : entry);
    }
    return written.join(QStringLiteral(", "));
}

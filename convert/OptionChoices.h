#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The choices of the output options, in the order of the Advanced page's lists:
// the list item each one shows (and the settings keep), the word the command line
// takes for it, and what it means for the PDF. The Advanced page, the command line
// and the pdfmarks writer all read them from here.
namespace OptionChoices {

struct Choice
{
    const char* word; // the command line's word; nullptr where the command line has an option
    const char* item; // the exact list item
};

struct QualityChoice
{
    const char* word;
    const char* item;
    const char* qFactor; // the JPEG quantisation factor
    const char* samples; // the chroma sampling, as Ghostscript's HSamples/VSamples
};

inline constexpr std::array<Choice, 2> DocumentCompressions{{{"flate", "Flate"}, {"lzw", "LZW"}}};
inline constexpr std::array<Choice, 3> ImageCompressions{
    {{"flate", "Flate"}, {"jpeg", "JPEG"}, {"auto", "Automatic"}}};
inline constexpr std::array<QualityChoice, 4> JpegQualities{
    {{"minimum", "Minimum", "1.5", "[2 1 1 2]"},
     {"low", "Low", "0.8", "[2 1 1 2]"},
     {"medium", "Medium", "0.55", "[2 1 1 2]"},
     {"maximum", "Maximum", "0.1", "[1 1 1 1]"}}};
// The last version is the archive format, which the command line asks for with --pdfa.
inline constexpr std::array<Choice, 4> PdfVersions{{{"1.3", "V1.3(Acrobat 4.xx)"},
                                                    {"1.4", "V1.4(Acrobat 4.xx)"},
                                                    {"1.5", "V1.5(Acrobat 4.xx)"},
                                                    {nullptr, "PDF/A-2b (archive)"}}};
// How a reader opens the PDF: its pages alone, or with the bookmarks shown beside.
inline constexpr std::array<Choice, 2> PageModes{
    {{"normal", "Normal"}, {"bookmarks", "Bookmarks"}}};
// The Layout page's lists. Each starts with the item that keeps the workbook's own
// pages, which the command line gets by leaving its option out.
inline constexpr const char* AsTheWorkbook = "As the workbook";
inline constexpr std::array<Choice, 10> FitWidths{{{nullptr, AsTheWorkbook},
                                                   {"1", "1 page wide"},
                                                   {"2", "2 pages wide"},
                                                   {"3", "3 pages wide"},
                                                   {"4", "4 pages wide"},
                                                   {"5", "5 pages wide"},
                                                   {"6", "6 pages wide"},
                                                   {"7", "7 pages wide"},
                                                   {"8", "8 pages wide"},
                                                   {"9", "9 pages wide"}}};
inline constexpr std::array<Choice, 5> Papers{{{nullptr, AsTheWorkbook},
                                               {"a4", "A4"},
                                               {"letter", "Letter"},
                                               {"legal", "Legal"},
                                               {"a3", "A3"}}};
inline constexpr std::array<Choice, 3> Orientations{
    {{nullptr, AsTheWorkbook}, {"portrait", "Portrait"}, {"landscape", "Landscape"}}};
// The Security page's radio buttons, in order; the item is the settings' level.
inline constexpr std::array<Choice, 3> EncryptionLevels{
    {{"low", "0"}, {"high", "1"}, {"aes256", "2"}}};

// The list items of a table, in order.
template <typename Table> QStringList Items(const Table& table)
{
    QStringList items;
    for (const auto& choice : table)
        items << QString::fromLatin1(choice.item);
    return items;
}

// The item of table that a command-line word stands for (case ignored); empty when
// it is none of them.
template <typename Table> QString ItemForWord(const Table& table, const QString& word)
{
    for (const auto& choice : table)
        if (choice.word != nullptr &&
            word.compare(QLatin1String(choice.word), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(choice.item);
    return {};
}

// The command line's word for an item of table; empty for an item that has none.
template <typename Table> QString WordForItem(const Table& table, const QString& item)
{
    for (const auto& choice : table)
        if (choice.word != nullptr && item == QLatin1String(choice.item))
            return QString::fromLatin1(choice.word);
    return {};
}

// The words of a table, as the command line lists them: "flate|lzw".
template <typename Table> QString Words(const Table& table)
{
    QStringList words;
    for (const auto& choice : table)
        if (choice.word != nullptr)
            words << QString::fromLatin1(choice.word);
    return words.join(QLatin1Char('|'));
}

} // namespace OptionChoices

#pragma once

#include "Status.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <vector>

// The bookmarks a PDF opens with in its reader's side panel: for a workbook, one a
// printed sheet, named as the sheet and pointing at its first page.
struct PdfBookmark
{
    QString title;
    int page = 0;  // 0 is the first page of the print
    int level = 0; // 0 at the top; a bookmark one level deeper belongs to the one before

    bool operator==(const PdfBookmark&) const = default;
};

using PdfOutline = std::vector<PdfBookmark>;

// A place on a page that a reader follows when it is clicked: to a web address (or
// any other URI), or to a page of the same PDF.
struct PdfLink
{
    int page = 0;                          // 0 is the first page of the print
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // the rectangle on the page, in points
    QString uri;                           // where it leads, when it leaves the PDF
    int targetPage = -1;                   // the page it leads to, when it stays

    bool operator==(const PdfLink&) const = default;
};

// A sheet of a workbook that printed: its first page (0 is the first page of the
// print) and how many pages it printed.
struct PrintedSheet
{
    QString name;
    int firstPage = 0;
    int pages = 0;

    bool operator==(const PrintedSheet&) const = default;
};

// A sheet of a workbook that printed nothing, and why: SkippedSheet::Hidden,
// NotChosen or NoPage.
struct SkippedSheet
{
    QString sheet;
    QString why;

    static constexpr const char* Hidden = "hidden";
    static constexpr const char* NotChosen = "not chosen";
    static constexpr const char* NoPage = "prints no page";

    bool operator==(const SkippedSheet&) const = default;
};

// A font the file asks for that the machine does not have, and the one drawn in its
// place; metric-compatible when the two have the same widths, so that no line breaks
// anew.
struct ReplacedFont
{
    QString asked;
    QString used;
    bool metricCompatible = false;

    bool operator==(const ReplacedFont&) const = default;
};

// What a person should know about a printed file beyond its pages: the sheets that
// printed and those that did not, the fonts that were replaced, what outside the file
// it names and was not fetched or followed (each as the file names it), and whether
// it holds macros (which never run).
struct PrintFacts
{
    std::vector<PrintedSheet> sheets;
    std::vector<SkippedSheet> skipped;
    std::vector<ReplacedFont> fonts;
    std::vector<QString> blocked;
    bool macros = false;

    bool empty() const
    {
        return sheets.empty() && skipped.empty() && fonts.empty() && blocked.empty() && !macros;
    }
    bool operator==(const PrintFacts&) const = default;
};

// What a print carries beside its pages for finding one's way in its PDF, and what
// the office found out about the file while it printed it.
struct PrintNavigation
{
    PdfOutline bookmarks;
    std::vector<PdfLink> links;
    PrintFacts facts{};
    // The pages of the layout they were taken from; -1 when unknown. They belong on
    // a print of as many pages only.
    int pages = -1;

    bool empty() const { return bookmarks.empty() && links.empty() && facts.empty(); }
    bool operator==(const PrintNavigation&) const = default;
};

// The facts as JSON, in the fields of the run's report (FileReport.h), a sheet's
// first page counted from firstPage; and back.
QJsonObject PrintFactsToJson(const PrintFacts& facts, int firstPage);
PrintFacts PrintFactsFromJson(const QJsonObject& object, int firstPage);

// The navigation of a print travels beside it, in the file that OutlineFileOf
// names: the office writes it when it prints, and the PDF step reads it and removes
// it with the print.
QString OutlineFileOf(const QString& printFile);

// The navigation as the text of its file (JSON), and back. Text that is not such a
// navigation fails, saying why.
QByteArray NavigationToText(const PrintNavigation& navigation);
Result<PrintNavigation> NavigationFromText(const QByteArray& text);

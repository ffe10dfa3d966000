#pragma once

#include "Status.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// How the user shapes the pages of a workbook's print. Every field left as it is
// keeps the pages exactly as the workbook lays them out.
struct PageLayout
{
    enum class Orientation
    {
        AsWorkbook,
        Portrait,
        Landscape
    };

    // Each printed sheet fitted to this many pages wide (1 to 9) and as many pages
    // tall as it needs; 0: as the workbook.
    int fitWidth = 0;
    // The paper of every page, upright, in 1/100 mm; 0 x 0: as the workbook.
    int paperWidth = 0;
    int paperHeight = 0;
    Orientation orientation = Orientation::AsWorkbook;
    // The sheets to print, each a name, a position (1 is the first sheet, hidden ones
    // counted) or a range of positions ("2-4"); empty: the sheets the workbook prints.
    QStringList sheets;
    // Each printed sheet whole, its print areas set aside.
    bool wholeSheets = false;

    static constexpr int MaxFitWidth = 9;

    bool asWorkbook() const
    {
        return fitWidth == 0 && paperWidth == 0 && orientation == Orientation::AsWorkbook &&
               sheets.isEmpty() && !wholeSheets;
    }
};

// The papers a layout offers, by the word that names them: "a4", "letter",
// "legal", "a3" (case ignored). Fills width and height (1/100 mm, upright) and
// returns true for one of them.
bool PaperNamed(const QString& word, int& width, int& height);

// A sheet of a workbook as the choice of sheets sees it.
struct WorkbookSheet
{
    QString name;
    bool visible = true;
};

// The positions (0-based, in the workbook's order, each once) of the sheets that
// entries choose from sheets. An entry names a sheet by its exact name first, then by
// its name with case ignored when that matches one sheet only; failing that, a
// number is a position from 1 and "M-N" the positions M to N (spaces allowed
// around the numbers). An entry that is a name the workbook lacks, a position beyond
// its last sheet, or a range that runs backwards fails, with a message that quotes
// the entry and lists the sheets the workbook has.
Result<std::vector<int>> ChooseSheets(const QStringList& entries,
                                      const std::vector<WorkbookSheet>& sheets);

// The entries of a list typed in one line: separated by commas, each trimmed; an entry
// in double quotes is taken as it stands, commas and spaces included, with "" for a
// double quote inside. Fails on a quote left open or text after a closing quote.
Result<QStringList> SplitSheetList(const QString& text);

// The list SplitSheetList reads back as entries: an entry that holds a comma or a
// double quote, or starts or ends with a space, in double quotes.
QString JoinSheetList(const QStringList& entries);

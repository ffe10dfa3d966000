#pragma once

#include "Status.h"

#include <QByteArray>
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

// The outline of a print travels beside it, in the file that OutlineFileOf names:
// the office writes it when it prints, and the PDF step reads it and removes it
// with the print.
QString OutlineFileOf(const QString& printFile);

// The outline as the text of its file (JSON), and back. Text that is not such an
// outline fails, saying why.
QByteArray OutlineToText(const PdfOutline& outline);
Result<PdfOutline> OutlineFromText(const QByteArray& text);

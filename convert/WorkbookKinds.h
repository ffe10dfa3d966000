#pragma once

#include <QStringList>

// The kinds of workbook the spreadsheet converter takes, by the extension of their
// names without the dot, compared exactly (letter case included): Excel 97 to 2003
// workbooks and templates, Excel 2007 and later workbooks (with macros, binary) and
// templates, OpenDocument spreadsheets, templates and flat XML, and text tables.
// The worker's dispatch, the file list, its Add file(s) filter and the command
// line's help all read this one list.
const QStringList& WorkbookExtensions();

// The patterns of a file chooser's filter for them: "*.xls *.xlsx ...".
QString WorkbookPatterns();

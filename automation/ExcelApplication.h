#pragma once

#include "Dispatch.h"
#include "LibreOffice.h"
#include "Office.h"

#include <memory>

class AutomationRegistry;
class Spooler;

inline const QString ExcelProgId = QStringLiteral("Excel.Application");

// The member ids of the spreadsheet server that this program uses.
namespace ExcelMember {
inline constexpr DispId Visible = 0x22E;   // Application, property
inline constexpr DispId Workbooks = 0x23C; // Application, property get
inline constexpr DispId Add = 0xB5;        // Workbooks, method (Template)
inline constexpr DispId Open = 0x783;      // Workbooks, method (fifteen arguments, below)
inline constexpr DispId PrintOut = 0x6EC;  // Workbook, method (From, To, Copies, Preview,
                                           // ActivePrinter, PrintToFile, Collate, PrToFileName)
inline constexpr DispId Quit = 0x12E;      // Application, method
// Workbook, method (FitToPagesWide, Paper, Orientation, Sheets, WholeSheets): this
// server's own, below.
inline constexpr DispId PageLayout = 0x10001;
// Workbook, method (): this server's own, below.
inline constexpr DispId ReplacedFonts = 0x10002;
// Workbook, method (): this server's own, below.
inline constexpr DispId Navigation = 0x10003;
} // namespace ExcelMember

// The spreadsheet server over LibreOffice Calc.
//
// Workbooks.Add(Template) loads the file in the office of the run, hidden and
// read-only, as a workbook: the new unsaved workbook. The Calc import filter is
// chosen by the file's content, so that nothing but a spreadsheet is ever read and
// every spreadsheet is: Excel 2 to 4 (their workbook stream as the file), Excel 5 to
// 2003 (a compound file), Excel 2007 and later (a zip container of XML or binary
// parts, with macros, as a template, in Strict Open XML, or encrypted in a compound
// file with the key Excel uses when no password was set), OpenDocument spreadsheets
// and templates, flat OpenDocument and Excel 2003 XML, and, when its name ends in
// ".csv", a text table. The call fails when the file is none of these or does not
// load as a spreadsheet; for a file protected by a password it fails with
// E_PASSWORD_NEEDED.
//
// Workbooks.Open(Filename, UpdateLinks, ReadOnly, Format, Password,
// WriteResPassword, IgnoreReadOnlyRecommended, Origin, Delimiter, Editable, Notify,
// Converter, AddToMru, Local, CorruptLoad) loads the file as Add does, with
// Password when it is given; a password that does not open it fails the call with
// E_PASSWORD_WRONG. The password goes to the office through its API with the load and
// is kept nowhere.
//
// PrintOut prints all sheets of a workbook as one job on ActivePrinter, or, when
// that is left out, on the printer that is the user's default at the moment of the
// call. With PrToFileName, the job still goes to the printer (its bookmarks and links
// come from Navigation). Quit closes the workbooks of the server; the office stays
// for the run.
//
// PageLayout(FitToPagesWide, Paper, Orientation, Sheets, WholeSheets) shapes the
// pages the next PrintOut prints, where a spreadsheet program would be told sheet
// by sheet: each printed sheet fitted to FitToPagesWide (VT_I4, 1 to 9) pages wide;
// every page on Paper ("a4", "letter", "legal", "a3") and in Orientation
// ("portrait", "landscape"); only the sheets that Sheets names (a VT_BSTR of entries,
// each ended by a NUL character; see ChooseSheets), hidden ones too; each whole when
// WholeSheets is true. A left-out argument keeps what the workbook says. An entry
// that names no sheet of the workbook fails the call, saying which sheets it has.
//
// Navigation() answers with what the last PrintOut carries beside its pages: the
// bookmarks of the printed sheets, the links and the facts of the print
// (Office::printedNavigation), as NavigationToText writes them (PdfOutline.h). Asked
// apart from PrintOut, so that the PDF of the print can be under way meanwhile.
//
// ReplacedFonts() answers with the fonts the workbook asks for that this machine
// replaces, as a VT_BSTR of one line each: the font asked, a tab, the font used, a
// tab, and "1" when the two have the same widths or "0".
//
// Only what the converters pass is accepted: updating links, opening for writing, a
// text format, a print range, more than one copy, a preview or printing to a file are
// refused with E_NOTIMPL rather than ignored.
std::shared_ptr<Dispatch> CreateExcelApplication(Office& office, Spooler& spooler);

// The office options with the Calc settings the spreadsheet server needs added.
LibreOfficeOptions ExcelLibreOfficeOptions(LibreOfficeOptions options = {});

// Registers the server as "Excel.Application". Creating it fails when LibreOffice is
// not installed. office and spooler must outlive the registry's use.
void RegisterExcelApplication(AutomationRegistry& registry, Office& office, Spooler& spooler);

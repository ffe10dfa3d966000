#pragma once

#include "PageLayout.h"
#include "PdfOutline.h"
#include "Status.h"

#include <QString>

#include <optional>

// A document the office holds for us, named by a number of the office's choosing.
using OfficeDocument = quint64;

// What the office is asked to load.
struct OfficeLoad
{
    QString path;
    // The import filter. Nothing is guessed from the file's name; the office may
    // still pick the filter of the same family that the content needs (a workbook
    // with macros for the one without, say).
    QString filter;
    // The filter's options, e.g. the separators and character set of a text table.
    QString filterOptions;
    // When not empty, a file that loads as a document of another service (a text
    // document where a spreadsheet was meant) is closed again and fails.
    QString documentService;
    // The password that opens a file protected by one. It reaches the office through
    // its API only, and is kept no longer than the document.
    std::optional<QString> password;
};

// The codes of a load that failed for want of a password (Status::code(); no errno
// value is negative): the file is protected and none was given, or the one given
// does not open it.
namespace OfficeLoadCode {
inline constexpr int PasswordNeeded = -20;
inline constexpr int WrongPassword = -21;
} // namespace OfficeLoadCode

// The office that the office servers drive: one for a whole conversion run, whatever
// servers are created and released during it. Tests give a fake.
class Office
{
public:
    virtual ~Office() = default;

    // Fails, naming package as the one to install, when the office program is not
    // there. Starts nothing.
    virtual Status checkInstalled(const QString& package) = 0;

    // Loads the file hidden and read-only as request says, starting the office when
    // none runs. Fails with the reason when the file does not load; a file that
    // needs a password fails with a code of OfficeLoadCode.
    virtual Result<OfficeDocument> load(const OfficeLoad& request) = 0;

    // Prints the whole document as one job on printer, and returns once the job has
    // been handed to the spooler. Fails when the office does not take the printer.
    virtual Status print(OfficeDocument document, const QString& printer) = 0;

    // Shapes the pages of the workbook document as layout says, in the office's copy
    // of it only: nothing is saved. Fails, saying why, when the layout names a sheet
    // the workbook lacks; an office that cannot shape pages fails for any layout but
    // the workbook's own.
    virtual Status shapePages(OfficeDocument document, const PageLayout& layout)
    {
        (void)document;
        return layout.asWorkbook()
                   ? Status()
                   : Status::failure(QStringLiteral("this office cannot shape the pages"));
    }

    // Closes the document without saving it. A document the office no longer holds
    // is ignored.
    virtual void close(OfficeDocument document) = 0;

    // The bookmarks and links of the document as print() prints it, as the office's
    // own PDF export has them: for a workbook, a bookmark for each sheet that prints
    // a page, named as the sheet and pointing at its first page, in the order of the
    // pages, and every hyperlink. Nothing is followed or fetched. Empty for a
    // document the office gives none for.
    virtual Result<PrintNavigation> printedNavigation(OfficeDocument document)
    {
        (void)document;
        return PrintNavigation();
    }

    // The fonts the cells of the workbook document ask for that this machine
    // replaces, and by what (ReplacedFonts). Asked apart from the print, as it takes
    // a call of the office's for each format of every sheet: a converter asks while
    // the PDF of the print is being made. Empty for an office that cannot tell.
    virtual Result<std::vector<ReplacedFont>> replacedFonts(OfficeDocument document)
    {
        (void)document;
        return std::vector<ReplacedFont>();
    }
};

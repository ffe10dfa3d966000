#pragma once

#include "PdfOutline.h"
#include "Status.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

// The PDFs of the work folder as documents: how many pages one has, and one made of
// the pages of several. Read and written with libqpdf, in this process; nothing is
// rendered again, so every page keeps its size, its fonts and its text.
struct PrintContents;

namespace PdfDocuments {

// Whether the file at path starts as a PDF does ("%PDF-").
bool isPdf(const QString& path);

// The number of pages of the PDF at path. An encrypted PDF is opened with password
// (the empty password opens a PDF that has no user password).
Result<int> pageCount(const QString& path, const QByteArray& password = {});

// Writes the pages of parts, in their order, into the PDF at output. The document is
// written under a temporary name in output's folder and renamed over output only
// when it is complete; the parts are left as they are. A failure names the part or
// the file that could not be read or written.
Status join(const QStringList& parts, const QString& output);

// Ghostscript rewrites the fonts of a PDF it reads, and a Type 1 font whose glyphs
// have made-up names (the office gives CJK glyphs names like "cid9544") loses its
// ToUnicode map on the way: the page shows the text, but it cannot be found or
// copied. This gives each such font of output the map that the same glyphs had in
// source, matched by font name and glyph name, and rewrites output in place (under
// a temporary name, keeping its encryption; password opens it). Returns how many
// fonts got their map back; 0 leaves output untouched.
Result<int> restoreTextMaps(const QString& source, const QString& output,
                            const QByteArray& password = {});

// Ghostscript leaves out every glyph that a clip hides completely (HiddenText.h),
// and with it text that a reader finds in the office's own PDF. This draws the
// hidden text of each page of source on the same page of output again, invisible,
// in the fonts source draws it with, and rewrites output in place (under a
// temporary name, keeping its encryption; password opens it). A page whose size
// differs between the two gets nothing; nor does any page when their page counts
// differ. Returns how many pages got text back; 0 leaves output untouched.
Result<int> restoreHiddenText(const QString& source, const QString& output,
                              const QByteArray& password = {});

// Gives output the bookmarks of navigation, each pointing at the top of its page (a
// bookmark whose page output lacks is left out; one more than a level deeper than
// the one before is taken one level deeper), and its links, each on its page and
// leading where it leads; with showOutline, a reader opens it with its bookmarks
// shown. Rewrites output in place (under a temporary
// name, keeping its encryption; password opens it). Returns how many bookmarks it
// and links it holds; with none and without showOutline output stays untouched.
Result<int> addNavigation(const QString& output, const PrintNavigation& navigation,
                          bool showOutline, const QByteArray& password = {});

// The bookmarks of the PDF at path, top down, each with its level and the page it
// points at; one that points nowhere in the PDF is left out with what it holds.
Result<PdfOutline> readOutline(const QString& pdf);

// The links on the pages of the PDF at path: each one's page, rectangle and where
// it leads (a URI, or a page of the same PDF).
Result<std::vector<PdfLink>> readLinks(const QString& pdf);

// What finishPrint did to the PDF that Ghostscript made of a print.
struct FinishedPrint
{
    int printedPages = 0;    // the print's pages
    int pages = 0;           // the PDF's pages, as Ghostscript wrote them
    int textMaps = 0;        // fonts that got their text back (restoreTextMaps)
    int hiddenTextPages = 0; // pages that got their hidden text back (restoreHiddenText)
    int bookmarks = 0;       // bookmarks added (addNavigation)
    int links = 0;           // links added (addNavigation)
};

// What the PDF step takes from the office's print: its pages, what its fonts' glyphs
// stand for and the text a clip hides on each page. Read once, on any thread (the
// step reads it while Ghostscript runs), and then used on one thread at a time.
class PrintReading
{
public:
    // Fails only when print cannot be read as a PDF; what cannot be read of its fonts
    // or pages is not restored.
    static Result<PrintReading> read(const QString& print);
    int pages() const;

private:
    std::shared_ptr<const PrintContents> m_facts;
    friend Result<FinishedPrint> finishPrint(const PrintReading& print, const QString& output,
                                             const PrintNavigation& navigation, bool showOutline,
                                             const QByteArray& password);
};

// What restoreTextMaps, restoreHiddenText and addNavigation do, all at once: print and
// output are each read once and output is written once, when anything changed. The
// bookmarks and links go in only when navigation was taken from a layout of as
// many pages as the print.
// Ghostscript's PDF is whole without them: one that fails leaves its part out and
// the others go on. Fails only when either file cannot be read, or output cannot
// be written.
Result<FinishedPrint> finishPrint(const PrintReading& print, const QString& output,
                                  const PrintNavigation& navigation, bool showOutline,
                                  const QByteArray& password = {});
// The same, reading print first.
Result<FinishedPrint> finishPrint(const QString& print, const QString& output,
                                  const PrintNavigation& navigation, bool showOutline,
                                  const QByteArray& password = {});

} // namespace PdfDocuments

/*
 * Reads, joins and amends PDF files with libqpdf, turning its exceptions into Status failures
 * whose message names the file. The main path is finishPrint: PrintReading::read opens the
 * office's print once and gathers, by font family and glyph name, what its Type 1 glyphs stand for
 * and, per page, the runs of text a clip hides. finishPrint then opens the output made from that
 * print, fills in lost ToUnicode maps, draws the hidden runs again invisibly, adds bookmarks and
 * links, and rewrites the output once at the end, and only when something changed. Each of these
 * steps has its own try block. readOutline and readLinks take PdfOutline and PdfLink lists out of
 * one PDF, in the form applyOutline and applyLinks place on another.
 */
#include "PdfDocuments.h"

#include "HiddenText.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace {

// The exception's message, decoded with the local 8-bit codec, for the failure texts below.
QString reason(const std::exception& e)
{
    return QString::fromLocal8Bit(e.what());
}

// libqpdf throws on a file it cannot parse or decrypt, so every caller wraps this in a try block.
// An empty password is passed as none at all. The result is shared so the document can outlive the
// call, as it must in join's sources and in PrintContents.
std::shared_ptr<QPDF> openDocument(const QString& path, const QByteArray& password)
{
    auto document = std::make_shared<QPDF>();
    // Warnings about a damaged but readable file are the reader's business, not ours.
    document->setSuppressWarnings(true);
    document->processFile(QFile::encodeName(path).constData(),
                          password.isEmpty() ? nullptr : password.constData());
    return document;
}

// Writes document over output through a temporary file in its folder, encrypted as
// it was read (the same key, so the same passwords open it). libqpdf's failures
// come out as exceptions; the file's as the Status.
Status writeDocument(QPDF& document, const QString& output)
{
    // Until commit, output keeps what it held; returning before commit, or leaving through a
    // libqpdf exception, discards the temporary file.
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly))
        return Status::failure(
            QStringLiteral("%1 cannot be written: %2").arg(output, file.errorString()));
    QPDFWriter writer(document);
    // The whole document is built in memory first, so a libqpdf exception is thrown before a
    // single byte reaches the file.
    writer.setOutputMemory();
    writer.setPreserveEncryption(true);
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    const auto size = static_cast<qint64>(buffer->getSize());
    // A short write and a failed commit both leave output as it was and report the file's error
    // text.
    if (file.write(reinterpret_cast<const char*>(buffer->getBuffer()), size) != size ||
        !file.commit())
        return Status::failure(
            QStringLiteral("%1 cannot be written: %2").arg(output, file.errorString()));
    return {};
}

// The number of changes made to document, after writing it over output when there
// are any (writeDocument).
Result<int> writeChanged(QPDF& document, const QString& output, int changes)
{
    // With no changes the output is neither opened nor rewritten, and 0 is returned.
    if (changes == 0)
        return 0;
    if (const Status saved = writeDocument(document, output); !saved.ok())
        return saved;
    return changes;
}

// A font's name without the six-letter tag of its subset ("ABCDEF+Name").
std::string familyOf(QPDFObjectHandle font)
{
    // A missing or non-name /BaseFont gives an empty family. Names keep their leading slash, so a
    // subset tag fills positions 1 to 6 with '+' at 7: "/ABCDEF+Helvetica" gives "Helvetica".
    // Without a tag only the slash is dropped: "/Helvetica" gives "Helvetica".
    const std::string name =
        font.getKey("/BaseFont").isName() ? font.getKey("/BaseFont").getName() : std::string();
    if (name.size() > 8 && name[7] == '+')
        return name.substr(8);
    return name.empty() ? name : name.substr(1);
}

// Only dictionaries with /Subtype /Type1 pass; fonts of any other subtype are neither read for
// meanings nor given a map.
bool isSimpleType1(QPDFObjectHandle object)
{
    return object.isDictionary() && object.getKey("/Type").isNameAndEquals("/Font") &&
           object.getKey("/Subtype").isNameAndEquals("/Type1");
}

// The glyph name of each code: the font's /Differences, else the encoding built into
// the embedded font program ("dup <code> /<name> put").
std::map<int, std::string> glyphNames(QPDFObjectHandle font)
{
    // Keys are the one-byte codes; values are glyph names without their slash.
    std::map<int, std::string> names;
    QPDFObjectHandle encoding = font.getKey("/Encoding");
    // When /Differences exists it is the only source: codes it does not list get no name, and the
    // font program is not searched.
    if (encoding.isDictionary() && encoding.getKey("/Differences").isArray()) {
        int code = 0;
        for (QPDFObjectHandle item : encoding.getKey("/Differences").getArrayAsVector()) {
            // An integer sets the code for the names after it, each name taking the next code: [32
            // /space /exclam 65 /A] gives 32 space, 33 exclam and 65 A.
            if (item.isInteger())
                code = item.getIntValueAsInt();
            else if (item.isName())
                names[code++] = item.getName().substr(1);
        }
        return names;
    }
    // Only /FontFile, the Type 1 program, is searched; with no descriptor or no such stream the
    // map stays empty.
    QPDFObjectHandle program = font.getKey("/FontDescriptor").getKeyIfDict("/FontFile");
    if (!program.isStream())
        return names;
    const std::shared_ptr<Buffer> data = program.getStreamData();
    const QByteArray text(reinterpret_cast<const char*>(data->getBuffer()),
                          static_cast<qsizetype>(data->getSize()));
    static const QRegularExpression entry(QStringLiteral("dup (\\d{1,3}) /([^\\s/]+) put"));
    // Only the text before the first "eexec" is searched, or all of it when there is none.
    const qsizetype end = text.indexOf("eexec");
    for (auto it = entry.globalMatch(QString::fromLatin1(end < 0 ? text : text.left(end)));
         it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // A later "dup" for the same code overwrites an earlier one; up to three digits are taken,
        // so codes above 255 can appear.
        names[match.captured(1).toInt()] = match.captured(2).toStdString();
    }
    return names;
}

// The hex digits of the text of each code in a ToUnicode map (its bfchar and
// bfrange entries of one-byte codes).
std::map<int, QByteArray> unicodeOf(QPDFObjectHandle map)
{
    // A map that is not a stream gives an empty result.
    std::map<int, QByteArray> texts;
    if (!map.isStream())
        return texts;
    const std::shared_ptr<Buffer> data = map.getStreamData();
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data->getBuffer()),
                                             static_cast<qsizetype>(data->getSize()));
    // Each bfchar or bfrange section is matched up to the next end marker of the same kind, across
    // line breaks.
    static const QRegularExpression section(QStringLiteral("begin(bfchar|bfrange)(.*?)end\\1"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
    for (auto it = section.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QList<QByteArray> values;
        // The hex strings of a section are gathered in order and uppercased: a bfchar entry is two
        // of them (code, text), a bfrange entry three (first, last, start).
        for (auto h = hex.globalMatch(match.captured(2)); h.hasNext();)
            values << h.next().captured(1).toUpper().toLatin1();
        const bool range = match.captured(1) == QLatin1String("bfrange");
        const qsizetype step = range ? 3 : 2;
        // A trailing group with too few strings is dropped.
        for (qsizetype i = 0; i + step <= values.size(); i += step) {
            const int first = values[i].toInt(nullptr, 16);
            if (!range) {
                // A bfchar text is kept as it stands, so it may hold several UTF-16 units; a
                // repeated code keeps the last text.
                texts[first] = values[i + 1];
                continue;
            }
            const int last = values[i + 1].toInt(nullptr, 16);
            const uint start = values[i + 2].toUInt(nullptr, 16);
            // Ranges stop at code 255 and are skipped entirely when the start has more than four
            // hex digits. <20> <22> <0041> gives 20 "0041", 21 "0042" and 22 "0043", each padded
            // to four digits.
            for (int code = first; code <= last && code < 256 && values[i + 2].size() <= 4; ++code)
                texts[code] = QByteArray::number(start + static_cast<uint>(code - first), 16)
                                  .toUpper()
                                  .rightJustified(4, '0');
        }
    }
    return texts;
}

QPDFObjectHandle toUnicodeStream(QPDF& document, const std::map<int, QByteArray>& texts)
{
    // The code space is one byte, <00> to <FF>, matching the one-byte codes the texts are keyed
    // by.
    std::string cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                       "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                       "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    // At most 100 entries to a section, as the format asks.
    auto it = texts.begin();
    while (it != texts.end()) {
        std::string section;
        int count = 0;
        // Each pass of the outer loop writes one bfchar section and the iterator carries on where
        // the last stopped: 250 entries give sections of 100, 100 and 50.
        for (; it != texts.end() && count < 100; ++it, ++count)
            section += QStringLiteral("<%1> <%2>\n")
                           .arg(it->first, 2, 16, QLatin1Char('0'))
                           .arg(QString::fromLatin1(it->second))
                           .toUpper()
                           .toStdString();
        cmap += std::to_string(count) + " beginbfchar\n" + section + "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    // The stream belongs to document; the caller links it from the font.
    return QPDFObjectHandle::newStream(&document, cmap);
}

// What each glyph of each Type 1 font of read stands for, by font and glyph name.
using GlyphMeanings = std::map<std::pair<std::string, std::string>, QByteArray>;

// Keying by family without the subset tag lets a font match its counterpart in the output even
// under another tag. Codes without a ToUnicode entry are left out, and when fonts of one family
// give a glyph different texts, the one met last wins.
GlyphMeanings glyphMeanings(QPDF& read)
{
    GlyphMeanings meaning;
    // Every object of the file is scanned, including fonts no page uses.
    for (QPDFObjectHandle object : read.getAllObjects()) {
        if (!isSimpleType1(object) || !object.hasKey("/ToUnicode"))
            continue;
        const std::map<int, QByteArray> texts = unicodeOf(object.getKey("/ToUnicode"));
        for (const auto& [code, name] : glyphNames(object))
            if (const auto text = texts.find(code); text != texts.end())
                meaning[{familyOf(object), name}] = text->second;
    }
    return meaning;
}

// Gives each Type 1 font of written that lost its ToUnicode map the map its glyphs
// had in the print (restoreTextMaps). Returns how many fonts got one.
int applyTextMaps(const GlyphMeanings& meaning, QPDF& written)
{
    // An empty map, from a print without ToUnicode maps or one whose reading failed, changes
    // nothing.
    if (meaning.empty())
        return 0;
    int restored = 0;
    for (QPDFObjectHandle object : written.getAllObjects()) {
        // Fonts that still have a map are left alone; only those without one are filled in.
        if (!isSimpleType1(object) || object.hasKey("/ToUnicode"))
            continue;
        std::map<int, QByteArray> texts;
        for (const auto& [code, name] : glyphNames(object))
            if (const auto text = meaning.find({familyOf(object), name}); text != meaning.end())
                texts[code] = text->second;
        // A font none of whose glyph names the print knew for its family gets no map and is not
        // counted.
        if (texts.empty())
            continue;
        object.replaceKey("/ToUnicode", toUnicodeStream(written, texts));
        ++restored;
    }
    return restored;
}

// The text a clip hides on each page of the print, and the page's size.
// Draws it again, invisible, on the same page of written (restoreHiddenText).
// Returns how many pages got text back.
struct HiddenPage
{
    // The hidden runs of one page as HiddenText::HiddenRuns found them; their font handles belong
    // to the print's QPDF, which must stay open until they are copied.
    std::vector<HiddenText::Run> runs;
    // The print page's media box, used to check that the output page has the same size and to
    // shift the runs onto it.
    QPDFObjectHandle::Rectangle box;
};

// One entry per page in page order, so entry i matches page i of the output; pages without hidden
// text give empty runs.
std::vector<HiddenPage> hiddenPages(QPDF& read)
{
    std::vector<HiddenPage> pages;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(read).getAllPages())
        pages.push_back({HiddenText::HiddenRuns(page), page.getMediaBox().getArrayAsRectangle()});
    return pages;
}

int applyHiddenText(const std::vector<HiddenPage>& from, QPDF& written)
{
    std::vector<QPDFPageObjectHelper> to = QPDFPageDocumentHelper(written).getAllPages();
    // Pages are matched by position only, so with a different page count no page is trusted to
    // match and nothing is drawn.
    if (from.size() != to.size())
        return 0;
    // Kept across pages, so a font used on several pages is copied into written only once.
    std::map<QPDFObjGen, QPDFObjectHandle> copied; // source font -> its copy in output
    int restored = 0;
    for (size_t i = 0; i < from.size(); ++i) {
        const std::vector<HiddenText::Run>& runs = from[i].runs;
        if (runs.empty())
            continue;
        const QPDFObjectHandle::Rectangle a = from[i].box;
        const QPDFObjectHandle::Rectangle b = to[i].getMediaBox().getArrayAsRectangle();
        // Pages whose width or height differ by more than half a point are skipped: 595 against
        // 612 is skipped, 595 against 595.3 is kept.
        if (std::abs((a.urx - a.llx) - (b.urx - b.llx)) > 0.5 ||
            std::abs((a.ury - a.lly) - (b.ury - b.lly)) > 0.5)
            continue;

        // Passing true makes libqpdf copy a /Resources the page inherits onto the page itself, so
        // the fonts added below stay on this page.
        QPDFObjectHandle resources = to[i].getAttribute("/Resources", true);
        if (!resources.isDictionary()) {
            resources = QPDFObjectHandle::newDictionary();
            to[i].getObjectHandle().replaceKey("/Resources", resources);
        }
        QPDFObjectHandle fonts = resources.getKey("/Font");
        if (!fonts.isDictionary()) {
            fonts = QPDFObjectHandle::newDictionary();
            resources.replaceKey("/Font", fonts);
        }
        std::map<QPDFObjGen, std::string> names; // this page's names for the fonts
        std::vector<std::string> fontNames;
        for (const HiddenText::Run& run : runs) {
            const QPDFObjGen id = run.font.getObjGen();
            auto name = names.find(id);
            if (name == names.end()) {
                // copyForeignObject brings the font from the print's QPDF into written together
                // with the objects it refers to.
                auto copy = copied.find(id);
                if (copy == copied.end())
                    copy = copied.emplace(id, written.copyForeignObject(run.font)).first;
                std::string fresh;
                // Numbering starts one past the fonts named so far on this page and skips any name
                // /Font already has: if the page holds /TabloriaHidden1, the first font gets
                // /TabloriaHidden2 and the next /TabloriaHidden3.
                for (int n = static_cast<int>(names.size()) + 1;
                     fresh.empty() || fonts.hasKey(fresh); ++n)
                    fresh = "/TabloriaHidden" + std::to_string(n);
                fonts.replaceKey(fresh, copy->second);
                name = names.emplace(id, fresh).first;
            }
            // One name per run, in run order, as InvisibleText takes them.
            fontNames.push_back(name->second);
        }
        // The runs are moved by the difference of the boxes' lower-left corners: a print box at
        // 0,0 against an output box at 10,20 shifts them 10 right and 20 up. Passing true puts the
        // new stream before the page's own contents.
        to[i].addPageContents(
            QPDFObjectHandle::newStream(
                &written, HiddenText::InvisibleText(runs, fontNames, b.llx - a.llx, b.lly - a.lly)),
            true);
        ++restored;
    }
    return restored;
}

// Gives document the bookmarks of outline and, with showOutline, the page mode that
// shows them (addOutline). Returns how many bookmarks it holds.
int applyOutline(QPDF& document, const PdfOutline& outline, bool showOutline)
{
    const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
    QPDFObjectHandle root = document.getRoot();
    QPDFObjectHandle top =
        document.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
    // The open branches from the top down, each with how many bookmarks it holds
    // (all of them shown: a reader opens every branch).
    struct Branch
    {
        QPDFObjectHandle item;
        int level;
        int count;
    };
    // The outline root sits at the bottom of the stack with level -1, so a bookmark of level 0 or
    // more always nests somewhere.
    std::vector<Branch> branches{{top, -1, 0}};
    // A branch without children gets no /Count.
    const auto close = [](Branch& branch) {
        if (branch.count > 0)
            branch.item.replaceKey("/Count", QPDFObjectHandle::newInteger(branch.count));
    };
    int added = 0;
    for (const PdfBookmark& bookmark : outline) {
        // Bookmarks aimed outside the document's pages are dropped and open no level.
        if (bookmark.page < 0 || static_cast<size_t>(bookmark.page) >= pages.size())
            continue;
        // A level may rise only one step past the innermost open branch: a level-3 bookmark right
        // after a level-0 one is placed at level 1.
        const int level = std::min(bookmark.level, branches.back().level + 1);
        // Branches at the new bookmark's level or deeper are finished, each receiving its /Count,
        // before it is left.
        while (branches.back().level >= level) {
            close(branches.back());
            branches.pop_back();
        }
        QPDFPageObjectHelper page = pages[static_cast<size_t>(bookmark.page)];
        const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
        // /XYZ with the page's left and top edge and zoom 0, which in PDF leaves the reader's zoom
        // as it is.
        QPDFObjectHandle destination = QPDFObjectHandle::newArray(
            {page.getObjectHandle(), QPDFObjectHandle::newName("/XYZ"),
             QPDFObjectHandle::newReal(box.llx, 2), QPDFObjectHandle::newReal(box.ury, 2),
             QPDFObjectHandle::newInteger(0)});
        QPDFObjectHandle item = document.makeIndirectObject(QPDFObjectHandle::newDictionary());
        // The title goes through UTF-8 and is stored as a PDF text string.
        item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(bookmark.title.toStdString()));
        item.replaceKey("/Dest", destination);
        Branch& parent = branches.back();
        item.replaceKey("/Parent", parent.item);
        // The new item goes after the parent's /Last child, linked both ways; a first child
        // becomes /First as well.
        if (parent.item.hasKey("/Last")) {
            QPDFObjectHandle previous = parent.item.getKey("/Last");
            previous.replaceKey("/Next", item);
            item.replaceKey("/Prev", previous);
        } else {
            parent.item.replaceKey("/First", item);
        }
        parent.item.replaceKey("/Last", item);
        // Every open branch, the root included, counts the new item: a grandchild adds one to its
        // parent, its grandparent and the root.
        for (Branch& open : branches)
            ++open.count;
        branches.push_back({item, level, 0});
        ++added;
    }
    // Every branch but the root is finished; the root gets its count only when something was
    // added.
    while (branches.size() > 1) {
        close(branches.back());
        branches.pop_back();
    }
    // Without any bookmark the document's existing /Outlines stays; with one, it is replaced
    // entirely.
    if (added > 0) {
        top.replaceKey("/Count", QPDFObjectHandle::newInteger(branches.front().count));
        root.replaceKey("/Outlines", top);
    }
    // The page mode is set even when no bookmark was added.
    if (showOutline)
        root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
    return added;
}

// Puts the links on the pages of document they belong to, each as an annotation
// without a border that a reader follows when it is clicked (printed with the
// page, as PDF/A asks of every annotation). Returns how many it placed.
int applyLinks(QPDF& document, const std::vector<PdfLink>& links)
{
    const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
    int placed = 0;
    for (const PdfLink& link : links) {
        // Links on a page outside the document are dropped.
        if (link.page < 0 || static_cast<size_t>(link.page) >= pages.size())
            continue;
        QPDFObjectHandle annotation = QPDFObjectHandle::newDictionary();
        annotation.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
        annotation.replaceKey("/Subtype", QPDFObjectHandle::newName("/Link"));
        // x1, y1 is the lower-left corner and x2, y2 the upper-right.
        annotation.replaceKey("/Rect", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
                                           link.x1, link.y1, link.x2, link.y2)));
        // A border width of 0 draws no border.
        annotation.replaceKey("/Border", QPDFObjectHandle::parse("[0 0 0]"));
        annotation.replaceKey("/F", QPDFObjectHandle::newInteger(4));
        // A target page inside the document wins; otherwise the link becomes a URI action, even
        // when it was meant for a page this document lacks.
        if (link.targetPage >= 0 && static_cast<size_t>(link.targetPage) < pages.size()) {
            QPDFPageObjectHelper target = pages[static_cast<size_t>(link.targetPage)];
            const QPDFObjectHandle::Rectangle box = target.getMediaBox().getArrayAsRectangle();
            annotation.replaceKey("/Dest",
                                  QPDFObjectHandle::newArray({target.getObjectHandle(),
                                                              QPDFObjectHandle::newName("/XYZ"),
                                                              QPDFObjectHandle::newReal(box.llx, 2),
                                                              QPDFObjectHandle::newReal(box.ury, 2),
                                                              QPDFObjectHandle::newInteger(0)}));
        } else {
            // Even an empty address is kept, as the workbook has it.
            QPDFObjectHandle action = QPDFObjectHandle::newDictionary();
            action.replaceKey("/S", QPDFObjectHandle::newName("/URI"));
            action.replaceKey("/URI", QPDFObjectHandle::newString(link.uri.toStdString()));
            annotation.replaceKey("/A", action);
        }
        QPDFObjectHandle page = pages[static_cast<size_t>(link.page)].getObjectHandle();
        QPDFObjectHandle annotations = page.getKey("/Annots");
        // A page without an /Annots array, or whose /Annots is not an array, gets a new empty one.
        if (!annotations.isArray()) {
            annotations = QPDFObjectHandle::newArray();
            page.replaceKey("/Annots", annotations);
        }
        // Each annotation is an indirect object appended after those the page already has.
        annotations.appendItem(document.makeIndirectObject(annotation));
        ++placed;
    }
    return placed;
}

// The index of each page of pages, by its object.
std::map<QPDFObjGen, int> pageNumbers(std::vector<QPDFPageObjectHelper>& pages)
{
    // Keyed by object number and generation, so a destination that names a page object finds its
    // index from 0.
    std::map<QPDFObjGen, int> numbers;
    for (size_t i = 0; i < pages.size(); ++i)
        numbers[pages[i].getObjectHandle().getObjGen()] = static_cast<int>(i);
    return numbers;
}

} // namespace

namespace PdfDocuments {

// Only the first five bytes are checked; a file that cannot be opened or is shorter counts as no
// PDF.
bool isPdf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

Result<int> pageCount(const QString& path, const QByteArray& password)
{
    try {
        const std::shared_ptr<QPDF> document = openDocument(path, password);
        return static_cast<int>(QPDFPageDocumentHelper(*document).getAllPages().size());
    } catch (const std::exception& e) {
        return Status::failure(
            QStringLiteral("%1 cannot be read as a PDF: %2").arg(path, reason(e)));
    }
}

// Pages are appended in the order of parts; the first part that cannot be read stops the join and
// nothing is written.
Status join(const QStringList& parts, const QString& output)
{
    // The parts must live until the joined document is written: its pages are
    // copied from them only then.
    std::list<std::shared_ptr<QPDF>> sources;
    QPDF joined;
    joined.emptyPDF();
    QPDFPageDocumentHelper pages(joined);
    for (const QString& part : parts) {
        try {
            sources.push_back(openDocument(part, {}));
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*sources.back()).getAllPages())
                pages.addPage(page, false);
        } catch (const std::exception& e) {
            return Status::failure(
                QStringLiteral("%1 cannot be read as a PDF: %2").arg(part, reason(e)));
        }
    }

    try {
        return writeDocument(joined, output);
    } catch (const std::exception& e) {
        return Status::failure(QStringLiteral("the pages of %1 cannot be put together: %2")
                                   .arg(QFileInfo(output).fileName(), reason(e)));
    }
}

// The source is opened without a password, the output with one. Returns how many fonts got a map,
// rewriting output only when there are any.
Result<int> restoreTextMaps(const QString& source, const QString& output,
                            const QByteArray& password)
{
    try {
        const std::shared_ptr<QPDF> read = openDocument(source, {});
        const std::shared_ptr<QPDF> written = openDocument(output, password);
        return writeChanged(*written, output, applyTextMaps(glyphMeanings(*read), *written));
    } catch (const std::exception& e) {
        return Status::failure(
            QStringLiteral("the text of %1 could not be restored: %2").arg(output, reason(e)));
    }
}

// Returns how many pages got their text back; the output is rewritten only when there are any.
Result<int> restoreHiddenText(const QString& source, const QString& output,
                              const QByteArray& password)
{
    try {
        const std::shared_ptr<QPDF> read = openDocument(source, {});
        const std::shared_ptr<QPDF> written = openDocument(output, password);
        return writeChanged(*written, output, applyHiddenText(hiddenPages(*read), *written));
    } catch (const std::exception& e) {
        return Status::failure(QStringLiteral("the hidden text of %1 could not be restored: %2")
                                   .arg(output, reason(e)));
    }
}

} // namespace PdfDocuments

// What the PDF step takes from the office's print, read once.
struct PrintContents
{
    std::shared_ptr<QPDF> document; // the hidden runs' fonts live in it
    int pages = 0;
    // Empty when the print has no usable maps or they could not be read.
    GlyphMeanings meaning;
    // One entry per print page; empty when reading failed.
    std::vector<HiddenPage> hidden;
};

namespace PdfDocuments {

// Only opening the print and counting its pages can fail this; glyph meanings or hidden runs that
// cannot be read stay empty.
Result<PrintReading> PrintReading::read(const QString& print)
{
    auto facts = std::make_shared<PrintContents>();
    try {
        facts->document = openDocument(print, {});
        facts->pages =
            static_cast<int>(QPDFPageDocumentHelper(*facts->document).getAllPages().size());
    } catch (const std::exception& e) {
        return Status::failure(
            QStringLiteral("%1 cannot be read as a PDF: %2").arg(print, reason(e)));
    }
    // What cannot be read of the print is not restored; the print is still whole.
    try {
        facts->meaning = glyphMeanings(*facts->document);
    } catch (const std::exception&) {
    }
    try {
        facts->hidden = hiddenPages(*facts->document);
    } catch (const std::exception&) {
        facts->hidden.clear();
    }
    PrintReading reading;
    reading.m_facts = std::move(facts);
    return reading;
}

int PrintReading::pages() const
{
    // A default-made reading, without facts, counts 0 pages.
    return m_facts ? m_facts->pages : 0;
}

Result<FinishedPrint> finishPrint(const QString& print, const QString& output,
                                  const PrintNavigation& navigation, bool showOutline,
                                  const QByteArray& password)
{
    const Result<PrintReading> reading = PrintReading::read(print);
    if (!reading.ok())
        return reading.status();
    // The print is read only for this call; a caller finishing several outputs from one print can
    // read it once and use the overload below.
    return finishPrint(reading.value(), output, navigation, showOutline, password);
}

Result<FinishedPrint> finishPrint(const PrintReading& print, const QString& output,
                                  const PrintNavigation& navigation, bool showOutline,
                                  const QByteArray& password)
{
    FinishedPrint finished;
    // printedPages counts the print and pages the output; the two need not match.
    finished.printedPages = print.pages();
    std::shared_ptr<QPDF> written;
    try {
        written = openDocument(output, password);
        finished.pages = static_cast<int>(QPDFPageDocumentHelper(*written).getAllPages().size());
    } catch (const std::exception& e) {
        return Status::failure(
            QStringLiteral("%1 cannot be read as a PDF: %2").arg(output, reason(e)));
    }
    // The print must come from PrintReading::read, so that m_facts is set.
    const PrintContents& facts = *print.m_facts;
    // Ghostscript's PDF is whole without what follows: a step that fails leaves
    // the PDF as Ghostscript wrote it, but for the steps before.
    int changes = 0;
    try {
        finished.textMaps = applyTextMaps(facts.meaning, *written);
        changes += finished.textMaps;
    } catch (const std::exception&) {
    }
    try {
        finished.hiddenTextPages = applyHiddenText(facts.hidden, *written);
        changes += finished.hiddenTextPages;
    } catch (const std::exception&) {
    }
    // Bookmarks and links taken from another layout of the document belong on these
    // pages only when it has as many.
    const bool placesFit = navigation.pages < 0 || navigation.pages == finished.printedPages;
    try {
        // When the places do not fit, an empty outline is passed, so only the page mode is set,
        // and only with showOutline.
        finished.bookmarks =
            applyOutline(*written, placesFit ? navigation.bookmarks : PdfOutline(), showOutline);
        // Setting the page mode counts as one change, so showOutline alone is enough to make the
        // output be rewritten.
        changes += finished.bookmarks + (showOutline ? 1 : 0);
    } catch (const std::exception&) {
    }
    try {
        if (placesFit)
            finished.links = applyLinks(*written, navigation.links);
        changes += finished.links;
    } catch (const std::exception&) {
    }
    try {
        // The output is written once, after every step, and only when changes is above 0.
        if (const Result<int> saved = writeChanged(*written, output, changes); !saved.ok())
            return saved.status();
    } catch (const std::exception& e) {
        return Status::failure(
            QStringLiteral("the text of %1 could not be restored: %2").arg(output, reason(e)));
    }
    return finished;
}

Result<int> addNavigation(const QString& output, const PrintNavigation& navigation,
                          bool showOutline, const QByteArray& password)
{
    // With nothing to add and no page mode to set, the file is not even opened.
    if (navigation.empty() && !showOutline)
        return 0;
    try {
        const std::shared_ptr<QPDF> document = openDocument(output, password);
        // Unlike finishPrint, page counts are not compared, one exception drops every addition,
        // and the file is rewritten even when nothing was placed.
        const int added = applyOutline(*document, navigation.bookmarks, showOutline) +
                          applyLinks(*document, navigation.links);
        if (const Status saved = writeDocument(*document, output); !saved.ok())
            return saved;
        return added;
    } catch (const std::exception& e) {
        return Status::failure(
            QStringLiteral("the bookmarks of %1 could not be written: %2").arg(output, reason(e)));
    }
}

Result<PdfOutline> readOutline(const QString& pdf)
{
    try {
        const std::shared_ptr<QPDF> document = openDocument(pdf, {});
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*document).getAllPages();
        const std::map<QPDFObjGen, int> pageOf = pageNumbers(pages);
        QPDFOutlineDocumentHelper outlines(*document);
        PdfOutline outline;
        std::set<QPDFObjGen> seen; // a damaged outline may loop
        // Items are taken depth first, parents before children, with their children one level
        // deeper, in the order applyOutline expects.
        std::function<void(std::vector<QPDFOutlineObjectHelper>, int)> walk =
            [&](std::vector<QPDFOutlineObjectHelper> items, int level) {
                for (QPDFOutlineObjectHelper& item : items) {
                    // An item met before is skipped with its children, which ends a loop in a
                    // damaged outline.
                    if (!seen.insert(item.getObjectHandle().getObjGen()).second)
                        continue;
                    QPDFObjectHandle destination = item.getDestPage();
                    const auto page = pageOf.find(destination.getObjGen());
                    // A bookmark whose destination is not a page of this document is dropped
                    // together with all its children.
                    if (page == pageOf.end())
                        continue;
                    outline.push_back(
                        {QString::fromStdString(item.getTitle()), page->second, level});
                    walk(item.getKids(), level + 1);
                }
            };
        walk(outlines.getTopLevelOutlines(), 0);
        return outline;
    } catch (const std::exception& e) {
        return Status::failure(
            QStringLiteral("%1 cannot be read as a PDF: %2").arg(pdf, reason(e)));
    }
}

Result<std::vector<PdfLink>> readLinks(const QString& pdf)
{
    try {
        const std::shared_ptr<QPDF> document = openDocument(pdf, {});
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*document).getAllPages();
        const std::map<QPDFObjGen, int> pageOf = pageNumbers(pages);
        // Only an explicit destination array names its page, as its first item; a named
        // destination, or a page outside this document, gives -1.
        const auto targetOf = [&pageOf](QPDFObjectHandle destination) {
            if (destination.isArray() && destination.getArrayNItems() > 0)
                if (const auto found = pageOf.find(destination.getArrayItem(0).getObjGen());
                    found != pageOf.end())
                    return found->second;
            return -1;
        };
        std::vector<PdfLink> links;
        for (size_t i = 0; i < pages.size(); ++i) {
            QPDFObjectHandle annotations = pages[i].getObjectHandle().getKey("/Annots");
            if (!annotations.isArray())
                continue;
            for (QPDFObjectHandle annotation : annotations.aitems()) {
                if (!annotation.isDictionary() ||
                    !annotation.getKey("/Subtype").isNameAndEquals("/Link") ||
                    !annotation.getKey("/Rect").isRectangle())
                    continue;
                const QPDFObjectHandle::Rectangle rect =
                    annotation.getKey("/Rect").getArrayAsRectangle();
                // The fields are page, x1, y1, x2, y2, uri and targetPage; uri starts empty and
                // targetPage at -1.
                PdfLink link{static_cast<int>(i), rect.llx, rect.lly, rect.urx, rect.ury, {}, -1};
                QPDFObjectHandle action = annotation.getKey("/A");
                const bool toUri =
                    action.isDictionary() && action.getKey("/S").isNameAndEquals("/URI");
                // A URI action comes first, then the /D of a GoTo action, then the annotation's
                // own /Dest. A URI action whose address is not a string falls through to /Dest.
                if (toUri && action.getKey("/URI").isString())
                    link.uri = QString::fromStdString(action.getKey("/URI").getUTF8Value());
                else if (action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo"))
                    link.targetPage = targetOf(action.getKey("/D"));
                else
                    link.targetPage = targetOf(annotation.getKey("/Dest"));
                // A link with a URI action is kept even with an empty address; any other link is
                // kept only when its target page was found.
                if (toUri || link.targetPage >= 0)
                    links.push_back(link);
            }
        }
        return links;
    } catch (const std::exception& e) {
        return Status::failure(
            QStringLiteral("%1 cannot be read as a PDF: %2").arg(pdf, reason(e)));
    }
}

} // namespace PdfDocuments

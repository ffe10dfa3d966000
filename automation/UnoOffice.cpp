#include "UnoOffice.h"

#include "BackgroundProcess.h"
#include "ContainerFiles.h"
#include "FontSubstitution.h"
#include "OfficeProcess.h"
#include "OwnFiles.h"
#include "PdfDocuments.h"
#include "UniqueFd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/UnknownPropertyException.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/connection/XConnection.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/io/IOException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XPrintAreas.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XUniqueCellFormatRangesSupplier.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/task/PasswordRequest.hpp>
#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/XInteractionApprove.hpp>
#include <com/sun/star/task/XInteractionHandler.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XSearchDescriptor.hpp>
#include <com/sun/star/util/XSearchable.hpp>
#include <com/sun/star/view/XPrintable.hpp>
#include <com/sun/star/view/XRenderable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>
#include <rtl/bootstrap.hxx>
#include <rtl/ref.hxx>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <initializer_list>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace com::sun::star;
using com::sun::star::uno::Reference;

namespace {

using Clock = std::chrono::steady_clock;

rtl::OUString toOUString(const QString& text)
{
    return rtl::OUString(reinterpret_cast<const sal_Unicode*>(text.utf16()),
                         static_cast<sal_Int32>(text.size()));
}

QString fromOUString(const rtl::OUString& text)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text.getStr()), text.getLength());
}

beans::PropertyValue property(const char* name, const uno::Any& value)
{
    beans::PropertyValue p;
    p.Name = rtl::OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

uno::Sequence<beans::PropertyValue> properties(std::initializer_list<beans::PropertyValue> values)
{
    return uno::Sequence<beans::PropertyValue>(values.begin(),
                                               static_cast<sal_Int32>(values.size()));
}

// The component context of this process, made once from the office's own type
// and service registries: all the client side of the pipe needs.
Result<Reference<uno::XComponentContext>> localContext(const QString& programFolder)
{
    static std::mutex guard;
    // Never released: the UNO libraries may be gone by the time static objects are
    // destroyed at exit.
    static auto* context = new Reference<uno::XComponentContext>();
    const std::lock_guard<std::mutex> lock(guard);
    if (context->is())
        return *context;
    try {
        const QString folder = QUrl::fromLocalFile(programFolder).toString(QUrl::FullyEncoded);
        rtl::Bootstrap::set(rtl::OUString("URE_MORE_TYPES"),
                            toOUString(folder + QStringLiteral("/types/offapi.rdb")));
        *context = cppu::defaultBootstrap_InitialComponentContext(
            toOUString(folder + QStringLiteral("/unorc")));
    } catch (const uno::Exception& e) {
        return Status::failure(QStringLiteral("the LibreOffice client cannot be set up: %1")
                                   .arg(fromOUString(e.Message)));
    }
    return *context;
}

// Kills the office's process group when a call into it takes longer than limit,
// so that a file on which the office hangs cannot stop the run: the call then fails.
class CallLimit
{
public:
    CallLimit(pid_t group, std::chrono::milliseconds limit)
        : m_watch([this, group, limit] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
                  m_expired = true;
                  KillProcessGroup(group);
              }
          })
    {
    }
    ~CallLimit()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_watch.join();
    }
    CallLimit(const CallLimit&) = delete;
    CallLimit& operator=(const CallLimit&) = delete;

    bool expired()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_expired;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_expired = false;
    std::thread m_watch;
};

QString secondsOf(std::chrono::milliseconds limit)
{
    return QString::number(std::chrono::duration_cast<std::chrono::seconds>(limit).count());
}

// The office's questions while a file loads, answered as nobody is there to ask: a
// request for a password is turned down and remembered (the file needs a password,
// or the one given does not open it); any other request, a warning that not all of
// the data could be read, say, is acknowledged so that the load goes on as it would
// without anyone to ask.
class LoadQuestions final : public cppu::WeakImplHelper1<task::XInteractionHandler>
{
public:
    void SAL_CALL handle(const Reference<task::XInteractionRequest>& request) override
    {
        const bool password =
            request->getRequest().isExtractableTo(cppu::UnoType<task::PasswordRequest>::get());
        if (password)
            m_passwordAsked = true;
        // Every question is answered no, as the office answers without anyone to ask:
        // a password comes with the load arguments or not at all, and a file the
        // office would have to repair is not the file we were given.
        for (const Reference<task::XInteractionContinuation>& c : request->getContinuations()) {
            if (Reference<task::XInteractionAbort>(c, uno::UNO_QUERY).is()) {
                c->select();
                return;
            }
        }
    }

    bool passwordAsked() const { return m_passwordAsked; }

private:
    std::atomic<bool> m_passwordAsked{false};
};

// Whether a sheet of the workbook has a landscape page style.
bool hasLandscapeSheet(const Reference<lang::XComponent>& component)
{
    const Reference<sheet::XSpreadsheetDocument> workbook(component, uno::UNO_QUERY);
    const Reference<style::XStyleFamiliesSupplier> styles(component, uno::UNO_QUERY);
    if (!workbook.is() || !styles.is())
        return false;
    const Reference<container::XNameAccess> pageStyles(
        styles->getStyleFamilies()->getByName(rtl::OUString("PageStyles")), uno::UNO_QUERY_THROW);
    const Reference<container::XIndexAccess> sheets(workbook->getSheets(), uno::UNO_QUERY_THROW);
    for (sal_Int32 i = 0; i < sheets->getCount(); ++i) {
        const Reference<beans::XPropertySet> sheet(sheets->getByIndex(i), uno::UNO_QUERY_THROW);
        rtl::OUString name;
        if (!(sheet->getPropertyValue(rtl::OUString("PageStyle")) >>= name) ||
            !pageStyles->hasByName(name))
            continue;
        const Reference<beans::XPropertySet> style(pageStyles->getByName(name),
                                                   uno::UNO_QUERY_THROW);
        bool landscape = false;
        if ((style->getPropertyValue(rtl::OUString("IsLandscape")) >>= landscape) && landscape)
            return true;
    }
    return false;
}

// The page ranges ("1-17", "18-23") to print a workbook in so that every page
// keeps its orientation; empty: print it whole. LibreOffice 7.4 turns its printer
// to landscape for a landscape page and back only when the paper changes too: an
// upright page on the same paper that follows a landscape one comes out turned,
// its lower part cut off. Every print starts upright, so a new print begins at
// each upright page that follows a landscape one.
std::vector<rtl::OUString> measuredPrintRanges(const Reference<lang::XComponent>& component)
{
    if (!hasLandscapeSheet(component))
        return {};
    const Reference<view::XRenderable> renderable(component, uno::UNO_QUERY);
    if (!renderable.is())
        return {};
    const uno::Any selection(Reference<uno::XInterface>(component, uno::UNO_QUERY));
    const uno::Sequence<beans::PropertyValue> options =
        properties({property("IsPrinter", uno::Any(true))});
    const sal_Int32 pages = renderable->getRendererCount(selection, options);
    std::vector<rtl::OUString> ranges;
    sal_Int32 first = 1;
    bool landscape = false;
    for (sal_Int32 page = 1; page <= pages; ++page) {
        awt::Size size;
        for (const beans::PropertyValue& value :
             renderable->getRenderer(page - 1, selection, options))
            if (value.Name == "PageSize")
                value.Value >>= size;
        const bool upright = size.Height >= size.Width;
        if (landscape && upright) {
            ranges.push_back(rtl::OUString::number(first) + "-" + rtl::OUString::number(page - 1));
            first = page;
        }
        landscape = !upright;
    }
    if (ranges.empty())
        return {};
    ranges.push_back(rtl::OUString::number(first) + "-" + rtl::OUString::number(pages));
    return ranges;
}

// The pages a print of component holds when selection is printed (the whole
// workbook, or one sheet of it).
sal_Int32 printedPages(const Reference<view::XRenderable>& renderable, const uno::Any& selection)
{
    return renderable->getRendererCount(selection,
                                        properties({property("IsPrinter", uno::Any(true))}));
}

// Whether a sheet holds anything that prints: a cell with content, or a drawing
// (a chart sheet holds no cell).
bool holdsPrintableContent(const Reference<uno::XInterface>& sheet)
{
    const Reference<sheet::XCellRangesQuery> cells(sheet, uno::UNO_QUERY_THROW);
    const Reference<sheet::XSheetCellRanges> found =
        cells->queryContentCells(sheet::CellFlags::VALUE | sheet::CellFlags::DATETIME |
                                 sheet::CellFlags::STRING | sheet::CellFlags::FORMULA);
    if (found.is() && found->getRangeAddresses().getLength() > 0)
        return true;
    const Reference<drawing::XDrawPageSupplier> drawings(sheet, uno::UNO_QUERY);
    if (!drawings.is())
        return false;
        // A sheet's drawings are still reached through its own draw page.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const Reference<drawing::XDrawPage> page = drawings->getDrawPage();
#pragma GCC diagnostic pop
    return page.is() && page->getCount() > 0;
}

// A sheet's name as a bookmark's title, as the office's own export writes it: a
// run of spaces is one space.
QString bookmarkTitle(const QString& name)
{
    QString title;
    for (const QChar c : name)
        if (c != QLatin1Char(' ') || !title.endsWith(QLatin1Char(' ')))
            title += c;
    return title;
}

// One bookmark a sheet that prints a page, at its first page, in the order of the
// pages. The office prints the sheets one after another, so a sheet's first page
// follows the pages of the sheets before it; it counts each sheet's pages when
// asked for that sheet alone. Three things make the counts need care:
// - the office counts one page for a sheet that prints none, so a sheet of one
//   page counts only when it holds something to print;
// - a hidden sheet prints only when a print area is set on it (failing that, the
//   visible sheets alone are tried, then all sheets);
// - a workbook whose sheets print nothing still prints one empty page, which the
//   office gives to its last sheet.
// When the sheets that print were chosen (chosen is not empty), those are the ones.
// facts gets the sheets that print, with their pages, and those that do not, with why.
// When the counts still do not add up to the workbook's pages, the sheets cannot be
// told apart by their pages and there is no outline rather than a wrong one.
PdfOutline measuredSheetOutline(const Reference<lang::XComponent>& component,
                                const std::vector<bool>& chosen, std::map<QString, int>& firstPages,
                                PrintFacts& facts)
{
    const Reference<sheet::XSpreadsheetDocument> workbook(component, uno::UNO_QUERY);
    const Reference<view::XRenderable> renderable(component, uno::UNO_QUERY);
    if (!workbook.is() || !renderable.is())
        return {};
    const sal_Int32 total =
        printedPages(renderable, uno::Any(Reference<uno::XInterface>(component, uno::UNO_QUERY)));
    const Reference<container::XIndexAccess> sheets(workbook->getSheets(), uno::UNO_QUERY_THROW);
    struct Sheet
    {
        QString name;
        bool visible = true;
        bool printsHidden = false;
        sal_Int32 pages = 0;
    };
    std::vector<Sheet> all;
    for (sal_Int32 i = 0; i < sheets->getCount(); ++i) {
        const Reference<beans::XPropertySet> sheet(sheets->getByIndex(i), uno::UNO_QUERY_THROW);
        Sheet counted;
        counted.name =
            fromOUString(Reference<container::XNamed>(sheet, uno::UNO_QUERY_THROW)->getName());
        sheet->getPropertyValue(rtl::OUString("IsVisible")) >>= counted.visible;
        // A hidden sheet prints when a print area is set on it.
        counted.printsHidden =
            !counted.visible && Reference<sheet::XPrintAreas>(sheet, uno::UNO_QUERY_THROW)
                                        ->getPrintAreas()
                                        .getLength() > 0;
        const Reference<uno::XInterface> object(sheet, uno::UNO_QUERY);
        counted.pages = std::max<sal_Int32>(printedPages(renderable, uno::Any(object)), 0);
        if (counted.pages == 1 && !holdsPrintableContent(object))
            counted.pages = 0;
        all.push_back(counted);
    }
    enum class Hidden
    {
        WithPrintArea,
        None,
        All
    };
    const auto outlineOf = [&all, &chosen, &firstPages, &facts](Hidden hidden) {
        firstPages.clear();
        facts.sheets.clear();
        facts.skipped.clear();
        PdfOutline outline;
        sal_Int32 page = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            const Sheet& sheet = all[i];
            const bool counts = i < chosen.size()
                                    ? bool(chosen[i])
                                    : sheet.visible || hidden == Hidden::All ||
                                          (hidden == Hidden::WithPrintArea && sheet.printsHidden);
            if (!counts || sheet.pages == 0) {
                facts.skipped.push_back(
                    {sheet.name, QLatin1String(counts              ? SkippedSheet::NoPage
                                               : i < chosen.size() ? SkippedSheet::NotChosen
                                               : !sheet.visible    ? SkippedSheet::Hidden
                                                                   : SkippedSheet::NoPage)});
                continue;
            }
            outline.push_back({bookmarkTitle(sheet.name), static_cast<int>(page), 0});
            facts.sheets.push_back(
                {sheet.name, static_cast<int>(page), static_cast<int>(sheet.pages)});
            firstPages[sheet.name] = static_cast<int>(page);
            page += sheet.pages;
        }
        return std::pair{outline, page};
    };
    for (const Hidden hidden : {Hidden::WithPrintArea, Hidden::None, Hidden::All})
        if (auto [outline, pages] = outlineOf(hidden); pages == total)
            return outline;
    if (auto [outline, pages] = outlineOf(Hidden::None); pages == 0 && total > 0 && !all.empty()) {
        // The empty page the office prints goes to the last sheet.
        facts.sheets = {{all.back().name, 0, static_cast<int>(total)}};
        std::erase_if(facts.skipped, [&all](const SkippedSheet& skipped) {
            return skipped.sheet == all.back().name;
        });
        return {{bookmarkTitle(all.back().name), 0, 0}};
    }
    facts.sheets.clear();
    facts.skipped.clear();
    return {};
}

// The font families the cells of a workbook ask for (their Western font), each
// format once.
QStringList askedFonts(const Reference<lang::XComponent>& component)
{
    QStringList fonts;
    const Reference<sheet::XSpreadsheetDocument> workbook(component, uno::UNO_QUERY);
    if (!workbook.is())
        return fonts;
    const Reference<container::XIndexAccess> sheets(workbook->getSheets(), uno::UNO_QUERY_THROW);
    for (sal_Int32 i = 0; i < sheets->getCount(); ++i) {
        // Within the cells the sheet uses: the formats of the rest of it print nothing.
        const Reference<sheet::XSpreadsheet> sheet(sheets->getByIndex(i), uno::UNO_QUERY_THROW);
        const Reference<sheet::XSheetCellCursor> cursor = sheet->createCursor();
        Reference<sheet::XUsedAreaCursor>(cursor, uno::UNO_QUERY_THROW)->gotoStartOfUsedArea(false);
        Reference<sheet::XUsedAreaCursor>(cursor, uno::UNO_QUERY_THROW)->gotoEndOfUsedArea(true);
        const Reference<sheet::XUniqueCellFormatRangesSupplier> formats(cursor, uno::UNO_QUERY);
        if (!formats.is())
            continue;
        const Reference<container::XIndexAccess> unique = formats->getUniqueCellFormatRanges();
        for (sal_Int32 f = 0; f < unique->getCount(); ++f) {
            const Reference<beans::XPropertySet> format(unique->getByIndex(f), uno::UNO_QUERY);
            rtl::OUString name;
            if (format.is() && (format->getPropertyValue(rtl::OUString("CharFontName")) >>= name))
                fonts << fromOUString(name);
        }
    }
    return fonts;
}

// What outside the workbook it names, as it names it, none of it fetched or
// followed: linked sheets and cell areas (web queries among them), other workbooks
// its formulas read, DDE links, and linked pictures.
std::vector<QString> outsideThings(const Reference<lang::XComponent>& component)
{
    std::vector<QString> things;
    // One thing named twice (a link list and a formula, one with its characters
    // escaped) is one thing.
    std::vector<QString> seen;
    const auto add = [&things, &seen](const QString& thing) {
        const QString plain =
            QUrl::fromPercentEncoding(thing.toUtf8()).replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (thing.isEmpty() || std::find(seen.begin(), seen.end(), plain) != seen.end())
            return;
        seen.push_back(plain);
        things.push_back(thing);
    };
    const Reference<beans::XPropertySet> document(component, uno::UNO_QUERY);
    const Reference<sheet::XSpreadsheetDocument> workbook(component, uno::UNO_QUERY);
    if (!document.is() || !workbook.is())
        return things;
    // The link lists of a workbook, each an object the office always has.
    for (const char* links : {"SheetLinks", "DDELinks", "ExternalDocLinks"}) {
        const Reference<container::XNameAccess> named(
            document->getPropertyValue(rtl::OUString::createFromAscii(links)), uno::UNO_QUERY);
        if (named.is())
            for (const rtl::OUString& name : named->getElementNames())
                add(fromOUString(name));
    }
    const Reference<container::XIndexAccess> areas(
        document->getPropertyValue(rtl::OUString("AreaLinks")), uno::UNO_QUERY);
    for (sal_Int32 i = 0; areas.is() && i < areas->getCount(); ++i) {
        const Reference<beans::XPropertySet> area(areas->getByIndex(i), uno::UNO_QUERY);
        rtl::OUString url;
        if (area.is() && (area->getPropertyValue(rtl::OUString("Url")) >>= url))
            add(fromOUString(url));
    }
    const Reference<container::XIndexAccess> sheets(workbook->getSheets(), uno::UNO_QUERY_THROW);
    for (sal_Int32 i = 0; i < sheets->getCount(); ++i) {
        const Reference<drawing::XDrawPageSupplier> drawings(sheets->getByIndex(i), uno::UNO_QUERY);
        if (!drawings.is())
            continue;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        const Reference<drawing::XDrawPage> page = drawings->getDrawPage();
#pragma GCC diagnostic pop
        for (sal_Int32 s = 0; page.is() && s < page->getCount(); ++s) {
            const Reference<lang::XServiceInfo> kind(page->getByIndex(s), uno::UNO_QUERY);
            if (!kind.is() ||
                !kind->supportsService(rtl::OUString("com.sun.star.drawing.GraphicObjectShape")))
                continue;
            const Reference<beans::XPropertySet> graphic(
                Reference<beans::XPropertySet>(kind, uno::UNO_QUERY_THROW)
                    ->getPropertyValue(rtl::OUString("Graphic")),
                uno::UNO_QUERY);
            bool linked = false;
            rtl::OUString origin;
            try {
                if (graphic.is() &&
                    (graphic->getPropertyValue(rtl::OUString("Linked")) >>= linked) && linked &&
                    (graphic->getPropertyValue(rtl::OUString("OriginURL")) >>= origin))
                    add(fromOUString(origin));
            } catch (const beans::UnknownPropertyException&) {
                // a graphic that cannot say where it came from was not fetched from anywhere
            }
        }
    }
    return things;
}

// Whether a workbook may hold a hyperlink: a cell whose text holds a link, or a
// HYPERLINK() formula. Only such a workbook is exported for its links.
bool mayHoldLinks(const Reference<lang::XComponent>& component)
{
    const Reference<sheet::XSpreadsheetDocument> workbook(component, uno::UNO_QUERY);
    if (!workbook.is())
        return false;
    const Reference<container::XIndexAccess> sheets(workbook->getSheets(), uno::UNO_QUERY_THROW);
    for (sal_Int32 i = 0; i < sheets->getCount(); ++i) {
        const Reference<uno::XInterface> sheet(sheets->getByIndex(i), uno::UNO_QUERY_THROW);
        const Reference<util::XSearchable> searchable(sheet, uno::UNO_QUERY_THROW);
        const Reference<util::XSearchDescriptor> formulas = searchable->createSearchDescriptor();
        formulas->setSearchString(rtl::OUString("HYPERLINK("));
        Reference<beans::XPropertySet>(formulas, uno::UNO_QUERY_THROW)
            ->setPropertyValue(rtl::OUString("SearchType"), uno::Any(sal_Int16(0)));
        if (searchable->findFirst(formulas).is())
            return true;
        // A link in a cell's text makes it a cell of formatted text.
        const Reference<sheet::XSheetCellRanges> rich =
            Reference<sheet::XCellRangesQuery>(sheet, uno::UNO_QUERY_THROW)
                ->queryContentCells(sheet::CellFlags::FORMATTED | sheet::CellFlags::EDITATTR);
        if (!rich.is() || rich->getRangeAddresses().getLength() == 0)
            continue;
        const Reference<container::XEnumeration> cells = rich->getCells()->createEnumeration();
        while (cells->hasMoreElements()) {
            const Reference<text::XTextFieldsSupplier> fields(cells->nextElement(), uno::UNO_QUERY);
            if (fields.is() && fields->getTextFields()->hasElements())
                return true;
        }
    }
    return false;
}

// The place inside the workbook that an internal link names ("#Sheet.A1",
// "#'My sheet'!B2", "#Sheet"): the first page of that sheet, or -1.
int internalTarget(const QString& uri, const std::map<QString, int>& firstPages)
{
    QString place = uri.mid(1);
    QString sheet = place;
    if (place.startsWith(QLatin1Char('\'')))
        sheet = place.mid(1, place.indexOf(QLatin1Char('\''), 1) - 1);
    else if (const qsizetype end = place.lastIndexOf(QRegularExpression(QStringLiteral("[.!]")));
             end > 0)
        sheet = place.left(end);
    sheet.remove(QLatin1Char('$'));
    const auto found = firstPages.find(sheet);
    return found == firstPages.end() ? -1 : found->second;
}

// The print area that prints a sheet whole: from A1 to the last cell it uses. None
// for a sheet that holds nothing to print.
uno::Sequence<table::CellRangeAddress> wholeSheetArea(const Reference<uno::XInterface>& sheet)
{
    if (!holdsPrintableContent(sheet))
        return {};
    const Reference<sheet::XSheetCellCursor> cursor =
        Reference<sheet::XSpreadsheet>(sheet, uno::UNO_QUERY_THROW)->createCursor();
    Reference<sheet::XUsedAreaCursor>(cursor, uno::UNO_QUERY_THROW)->gotoEndOfUsedArea(false);
    table::CellRangeAddress area =
        Reference<sheet::XCellRangeAddressable>(cursor, uno::UNO_QUERY_THROW)->getRangeAddress();
    area.StartColumn = 0;
    area.StartRow = 0;
    return uno::Sequence<table::CellRangeAddress>(&area, 1);
}

// Shapes the print of a workbook as layout says, and returns for each sheet whether
// it prints (empty: as the workbook says). The office does not let a document
// opened read-only show or hide a sheet, so the sheets are chosen by their print
// areas, which it does let us set: a sheet whose print areas are cleared prints
// nothing while another sheet prints, and a hidden sheet with a print area prints.
// So a sheet that is not chosen loses its print areas, a chosen hidden one without
// any gets its whole sheet as one, and every formula that reads a sheet keeps its
// value. The page styles of the sheets that print take the fit, the paper and the
// orientation: a style another sheet shares changes for it too, which only matters
// for a sheet that does not print.
Result<std::vector<bool>> shapeWorkbookPages(const Reference<lang::XComponent>& component,
                                             const PageLayout& layout)
{
    const Reference<sheet::XSpreadsheetDocument> workbook(component, uno::UNO_QUERY);
    const Reference<style::XStyleFamiliesSupplier> styles(component, uno::UNO_QUERY);
    if (!workbook.is() || !styles.is())
        return Status::failure(QStringLiteral("only a workbook's pages can be shaped"));
    const Reference<container::XIndexAccess> sheets(workbook->getSheets(), uno::UNO_QUERY_THROW);
    std::vector<Reference<beans::XPropertySet>> all;
    std::vector<WorkbookSheet> described;
    for (sal_Int32 i = 0; i < sheets->getCount(); ++i) {
        all.emplace_back(sheets->getByIndex(i), uno::UNO_QUERY_THROW);
        WorkbookSheet sheet;
        sheet.name =
            fromOUString(Reference<container::XNamed>(all.back(), uno::UNO_QUERY_THROW)->getName());
        all.back()->getPropertyValue(rtl::OUString("IsVisible")) >>= sheet.visible;
        described.push_back(sheet);
    }
    const auto areas = [&all](size_t i) {
        return Reference<sheet::XPrintAreas>(all[i], uno::UNO_QUERY_THROW);
    };
    std::vector<bool> prints;
    for (size_t i = 0; i < all.size(); ++i)
        prints.push_back(described[i].visible || areas(i)->getPrintAreas().getLength() > 0);
    std::vector<bool> chosen;
    if (!layout.sheets.isEmpty()) {
        const Result<std::vector<int>> named = ChooseSheets(layout.sheets, described);
        if (!named.ok())
            return named.status();
        chosen.assign(all.size(), false);
        for (const int i : named.value())
            chosen[static_cast<size_t>(i)] = true;
        for (size_t i = 0; i < all.size(); ++i) {
            if (!chosen[i])
                areas(i)->setPrintAreas({});
            else if (!described[i].visible && areas(i)->getPrintAreas().getLength() == 0)
                areas(i)->setPrintAreas(wholeSheetArea(all[i]));
        }
        prints = chosen;
    }
    if (layout.wholeSheets)
        for (size_t i = 0; i < all.size(); ++i)
            if (prints[i] && (described[i].visible || !chosen.empty()))
                areas(i)->setPrintAreas(wholeSheetArea(all[i]));
    if (layout.fitWidth == 0 && layout.paperWidth == 0 &&
        layout.orientation == PageLayout::Orientation::AsWorkbook)
        return chosen;
    const Reference<container::XNameAccess> pageStyles(
        styles->getStyleFamilies()->getByName(rtl::OUString("PageStyles")), uno::UNO_QUERY_THROW);
    std::vector<rtl::OUString> shaped;
    for (size_t i = 0; i < all.size(); ++i) {
        rtl::OUString name;
        if (!prints[i] || !(all[i]->getPropertyValue(rtl::OUString("PageStyle")) >>= name) ||
            !pageStyles->hasByName(name) ||
            std::find(shaped.begin(), shaped.end(), name) != shaped.end())
            continue;
        shaped.push_back(name);
        const Reference<beans::XPropertySet> style(pageStyles->getByName(name),
                                                   uno::UNO_QUERY_THROW);
        if (layout.fitWidth > 0) {
            // As many pages tall as the sheet needs: 0 leaves the height free.
            style->setPropertyValue(rtl::OUString("ScaleToPagesX"),
                                    uno::Any(sal_Int16(layout.fitWidth)));
            style->setPropertyValue(rtl::OUString("ScaleToPagesY"), uno::Any(sal_Int16(0)));
        }
        awt::Size size;
        style->getPropertyValue(rtl::OUString("Size")) >>= size;
        bool landscape = false;
        style->getPropertyValue(rtl::OUString("IsLandscape")) >>= landscape;
        landscape = layout.orientation == PageLayout::Orientation::AsWorkbook
                        ? landscape || size.Width > size.Height
                        : layout.orientation == PageLayout::Orientation::Landscape;
        sal_Int32 shortSide = std::min(size.Width, size.Height);
        sal_Int32 longSide = std::max(size.Width, size.Height);
        if (layout.paperWidth > 0) {
            shortSide = std::min(layout.paperWidth, layout.paperHeight);
            longSide = std::max(layout.paperWidth, layout.paperHeight);
        }
        style->setPropertyValue(rtl::OUString("IsLandscape"), uno::Any(landscape));
        style->setPropertyValue(
            rtl::OUString("Size"),
            uno::Any(landscape ? awt::Size(longSide, shortSide) : awt::Size(shortSide, longSide)));
    }
    return chosen;
}

std::vector<rtl::OUString> printRanges(const Reference<lang::XComponent>& component)
{
    try {
        return measuredPrintRanges(component);
    } catch (const uno::Exception&) {
        // A workbook that cannot be measured is printed whole, as it always was.
        return {};
    }
}

struct HeldDocument
{
    OfficeLoad request;
    int generation = 0; // the office that holds it
    Reference<lang::XComponent> component;
    QString copy;             // of the file, which the office sees in its place, behind the wall
    PageLayout layout;        // as shaped, again after a reload
    std::vector<bool> chosen; // the sheets the layout chose to print; empty: as the workbook
};

// Our end of the office's pipe, when its socket is in a folder of our choosing
// rather than where the UNO connector looks for it. The bridge reads from one
// thread and writes from another; close() may come from any thread and wakes a
// read that waits.
class SocketConnection final : public cppu::WeakImplHelper1<connection::XConnection>
{
public:
    SocketConnection(UniqueFd socket, const QString& path)
        : m_socket(std::move(socket)), m_description(toOUString(QStringLiteral("socket ") + path))
    {
    }

    sal_Int32 SAL_CALL read(uno::Sequence<sal_Int8>& bytes, sal_Int32 wanted) override
    {
        bytes.realloc(wanted);
        sal_Int32 got = 0;
        while (got < wanted) {
            const ssize_t n =
                ::read(m_socket.get(), bytes.getArray() + got, static_cast<size_t>(wanted - got));
            if (n > 0)
                got += static_cast<sal_Int32>(n);
            else if (n < 0 && errno == EINTR)
                continue;
            else
                break;
        }
        if (got < wanted)
            bytes.realloc(got);
        return got;
    }

    void SAL_CALL write(const uno::Sequence<sal_Int8>& bytes) override
    {
        sal_Int32 done = 0;
        while (done < bytes.getLength()) {
            const ssize_t n = ::send(m_socket.get(), bytes.getConstArray() + done,
                                     static_cast<size_t>(bytes.getLength() - done), MSG_NOSIGNAL);
            if (n > 0)
                done += static_cast<sal_Int32>(n);
            else if (n < 0 && errno == EINTR)
                continue;
            else
                throw io::IOException(rtl::OUString("the office's pipe is closed"));
        }
    }

    void SAL_CALL flush() override {}

    void SAL_CALL close() override { ::shutdown(m_socket.get(), SHUT_RDWR); }

    rtl::OUString SAL_CALL getDescription() override { return m_description; }

private:
    UniqueFd m_socket;
    rtl::OUString m_description;
};

// Connects to the socket of pipe in its folder; fails with the errno of connect
// while the office has not made it yet.
Result<UniqueFd> connectToPipe(const OfficePipe& pipe)
{
    const QStringList found =
        QDir(pipe.folder)
            .entryList({QStringLiteral("OSL_PIPE_*_") + pipe.name}, QDir::System | QDir::Hidden);
    if (found.isEmpty())
        return Status::failure(QStringLiteral("no socket yet"), ENOENT);
    const QByteArray path = QFile::encodeName(pipe.folder + QLatin1Char('/') + found.first());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<size_t>(path.size()) >= sizeof address.sun_path)
        return Status::failure(QStringLiteral("the path of the pipe's socket is too long"),
                               ENAMETOOLONG);
    std::copy(path.begin(), path.end(), address.sun_path);
    UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0 ||
        ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return Status::failure(QString::fromLocal8Bit(std::strerror(errno)), errno);
    return socket;
}

// The component context of the office on pipe: through the UNO connector where the
// office made its socket as always, through our own connection otherwise. Throws
// NoConnectException while the office does not answer yet.
Reference<uno::XComponentContext> officeContext(const OfficePipe& pipe,
                                                const Reference<uno::XComponentContext>& local)
{
    if (pipe.folder.isEmpty()) {
        const rtl::OUString url = toOUString(
            QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipe.name));
        return Reference<uno::XComponentContext>(
            bridge::UnoUrlResolver::create(local)->resolve(url), uno::UNO_QUERY_THROW);
    }
    Result<UniqueFd> socket = connectToPipe(pipe);
    if (!socket.ok())
        throw connection::NoConnectException(toOUString(socket.status().message()));
    const Reference<connection::XConnection> connection(
        new SocketConnection(std::move(socket).value(), pipe.folder));
    const Reference<bridge::XBridge> bridge = bridge::BridgeFactory::create(local)->createBridge(
        rtl::OUString(), "urp", connection, nullptr);
    return Reference<uno::XComponentContext>(bridge->getInstance("StarOffice.ComponentContext"),
                                             uno::UNO_QUERY_THROW);
}

// Closes a document that is of no use to us, whatever state it is in.
void closeComponent(const Reference<lang::XComponent>& component)
{
    try {
        const Reference<util::XCloseable> closeable(component, uno::UNO_QUERY);
        if (closeable.is())
            closeable->close(true);
        else
            component->dispose();
    } catch (const uno::Exception&) {
        // A document that will not close goes with the office at the end of the run.
    }
}

} // namespace

// The office's process (OfficeProcess.h) and what is said to it over the pipe.
struct UnoOffice::Impl
{
    explicit Impl(LibreOfficeOptions options) : process(std::move(options)) {}

    OfficeProcess process;
    Reference<frame::XDesktop2> desktop;
    int generation = 0; // of the office that runs: one more at each start
    std::map<OfficeDocument, HeldDocument> documents;
    OfficeDocument nextDocument = 0;
    QString lastEnd;         // how the previous office ended, when it ended by itself
    FontconfigMatcher fonts; // what the machine draws for the fonts files ask for

    // A document the office of this generation holds, or why there is none.
    Result<HeldDocument*> held(OfficeDocument document)
    {
        const auto found = documents.find(document);
        if (found == documents.end())
            return Status::failure(QStringLiteral("the document is no longer open"));
        if (found->second.generation != generation || !running())
            return Status::failure(
                QStringLiteral("LibreOffice no longer holds %1").arg(found->second.request.path));
        return &found->second;
    }

    const LibreOfficeOptions& options() const { return process.options(); }
    RunningProgram& office() const { return *process.program(); }

    bool running() const { return process.program() && desktop.is() && office().running(); }

    // Whether the office has ended or ends within limit: a broken connection is
    // followed by the end of its process.
    bool endedWithin(std::chrono::milliseconds limit)
    {
        const auto deadline = Clock::now() + limit;
        while (office().running()) {
            if (Clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    Status start();
    Status connect(const OfficePipe& pipe, RunningProgram& started,
                   const Reference<uno::XComponentContext>& local);
    void stop(std::chrono::milliseconds grace);
    Status ensureRunning();
    Result<Reference<lang::XComponent>> loadInOffice(const OfficeLoad& request, QString& copy);
    Result<QString> copyInside(const QString& path);
    // Lets a document's copy go; the last document that uses it removes it.
    void releaseCopy(const QString& copy);
    // The documents that use each copy: one file may be loaded twice.
    std::map<QString, int> copyUsers;
    Result<Reference<lang::XComponent>> loadFile(const OfficeLoad& request, const QString& path);
};

Status UnoOffice::Impl::start()
{
    const Result<QString> folder =
        LibreOfficeProgramFolder(options().program, QStringLiteral("libreoffice-core"));
    if (!folder.ok())
        return folder.status();
    const Result<Reference<uno::XComponentContext>> local = localContext(folder.value());
    if (!local.ok())
        return local.status();
    const Status started =
        process.start(folder.value(), [&](const OfficePipe& pipe, RunningProgram& starting) {
            return connect(pipe, starting, local.value());
        });
    if (started.ok())
        ++generation;
    return started;
}

Status UnoOffice::Impl::connect(const OfficePipe& pipe, RunningProgram& started,
                                const Reference<uno::XComponentContext>& local)
{
    const auto deadline = Clock::now() + options().startLimit;
    try {
        for (;;) {
            try {
                desktop = frame::Desktop::create(officeContext(pipe, local));
                return {};
            } catch (const connection::NoConnectException&) {
            }
            if (!started.running())
                return Status::failure(
                    QStringLiteral("LibreOffice %1 during its start").arg(DescribeEnd(started)));
            if (Clock::now() >= deadline)
                return Status::failure(
                    QStringLiteral("LibreOffice did not answer within %1 seconds of its start")
                        .arg(std::chrono::duration_cast<std::chrono::seconds>(options().startLimit)
                                 .count()));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    } catch (const uno::Exception& e) {
        return Status::failure(
            QStringLiteral("LibreOffice cannot be reached: %1").arg(fromOUString(e.Message)));
    }
}

void UnoOffice::Impl::stop(std::chrono::milliseconds grace)
{
    for (auto& [id, document] : documents)
        document.component.clear();
    if (desktop.is() && process.program() && office().running()) {
        try {
            desktop->terminate();
        } catch (const uno::Exception&) {
            // The office ends while it answers; the wait below covers it.
        }
    }
    desktop.clear();
    process.stop(grace);
}

Status UnoOffice::Impl::ensureRunning()
{
    if (running())
        return {};
    if (process.program()) {
        lastEnd = DescribeEnd(office());
        stop(std::chrono::milliseconds(0));
    }
    return start();
}

// Behind a wall around the files the office sees none of the user's folders. A
// file that lies in one is copied, privately, to where the office sees it at its
// own path, and nothing beside it: the office loads the user's path, so a header
// or a formula that names the workbook's path names the user's. Returns the copy,
// which the caller removes when it is done with the document; empty when the
// office sees the file itself (it lies in none of those places).
Result<QString> UnoOffice::Impl::copyInside(const QString& path)
{
    if (UserFilePlaceOf(path).isEmpty())
        return QString();
    const QString copy = process.coverFolder() + path;
    QFile source(path);
    const QString folder = QFileInfo(copy).path();
    // A copy that another document of the same file uses is replaced: the office
    // keeps what it has read, and the new document gets the file as it is now.
    if (copyUsers[copy] > 0)
        QFile::remove(copy);
    if (!QDir().mkpath(folder) || !source.copy(copy) ||
        !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner)) {
        const QString why = source.error() != QFile::NoError
                                ? source.errorString()
                                : QStringLiteral("its private folder cannot be written to");
        if (copyUsers[copy] == 0)
            QFile::remove(copy);
        return Status::failure(
            QStringLiteral("LibreOffice could not be given a copy of the file: %1").arg(why));
    }
    ++copyUsers[copy];
    return copy;
}

void UnoOffice::Impl::releaseCopy(const QString& copy)
{
    if (copy.isEmpty())
        return;
    const auto users = copyUsers.find(copy);
    if (users != copyUsers.end() && --users->second > 0)
        return;
    if (users != copyUsers.end())
        copyUsers.erase(users);
    QFile::remove(copy);
}

// Loads request's file; copy is the copy the office loaded in its place, if one was
// made, which the caller removes when it is done with the document.
Result<Reference<lang::XComponent>> UnoOffice::Impl::loadInOffice(const OfficeLoad& request,
                                                                  QString& copy)
{
    copy.clear();
    const QString path = QDir::cleanPath(QFileInfo(request.path).absoluteFilePath());
    if (!process.coverFolder().isEmpty()) {
        const Result<QString> made = copyInside(path);
        if (!made.ok())
            return made.status();
        copy = made.value();
    }
    Result<Reference<lang::XComponent>> loaded = loadFile(request, path);
    if (!loaded.ok()) {
        releaseCopy(copy);
        copy.clear();
    }
    return loaded;
}

Result<Reference<lang::XComponent>> UnoOffice::Impl::loadFile(const OfficeLoad& request,
                                                              const QString& path)
{
    const rtl::Reference<LoadQuestions> questions(new LoadQuestions);
    std::vector<beans::PropertyValue> arguments = {
        property("Hidden", uno::Any(true)),
        property("ReadOnly", uno::Any(true)),
        property("FilterName", uno::Any(toOUString(request.filter))),
        // Never run a macro of a file we only print (MacroExecutionMode NEVER_EXECUTE),
        // and never update its links (UpdateDocMode NO_UPDATE): it shows what it holds.
        property("MacroExecutionMode", uno::Any(sal_Int16(0))),
        property("UpdateDocMode", uno::Any(sal_Int16(0))),
        property("InteractionHandler",
                 uno::Any(Reference<task::XInteractionHandler>(questions.get()))),
    };
    if (!request.filterOptions.isEmpty())
        arguments.push_back(property("FilterOptions", uno::Any(toOUString(request.filterOptions))));
    if (request.password)
        arguments.push_back(property("Password", uno::Any(toOUString(*request.password))));
    const QString url = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    const auto notLoaded = [&](const QString& reason) -> Status {
        if (questions->passwordAsked())
            return request.password
                       ? Status::failure(QStringLiteral("LibreOffice: the password is wrong"),
                                         OfficeLoadCode::WrongPassword)
                       : Status::failure(
                             QStringLiteral("LibreOffice: the file is protected by a password"),
                             OfficeLoadCode::PasswordNeeded);
        return Status::failure(reason);
    };
    CallLimit limit(office().pid(), options().callLimit);
    try {
        Reference<lang::XComponent> component =
            Reference<frame::XComponentLoader>(desktop, uno::UNO_QUERY_THROW)
                ->loadComponentFromURL(
                    toOUString(url), rtl::OUString("_blank"), 0,
                    uno::Sequence<beans::PropertyValue>(arguments.data(),
                                                        static_cast<sal_Int32>(arguments.size())));
        if (!component.is())
            return notLoaded(QStringLiteral("LibreOffice: source file could not be loaded"));
        if (!request.documentService.isEmpty() &&
            !Reference<lang::XServiceInfo>(component, uno::UNO_QUERY_THROW)
                 ->supportsService(toOUString(request.documentService))) {
            closeComponent(component);
            return Status::failure(
                QStringLiteral("LibreOffice read it as another kind of document"));
        }
        return component;
    } catch (const uno::RuntimeException& e) {
        if (limit.expired())
            return Status::failure(QStringLiteral("LibreOffice did not load it within %1 seconds "
                                                  "and was ended")
                                       .arg(secondsOf(options().callLimit)));
        if (endedWithin(std::chrono::seconds(1)))
            return Status::failure(
                QStringLiteral("LibreOffice %1 while loading it").arg(DescribeEnd(office())));
        return notLoaded(QStringLiteral("LibreOffice: source file could not be loaded: %1")
                             .arg(fromOUString(e.Message)));
    } catch (const uno::Exception& e) {
        return notLoaded(QStringLiteral("LibreOffice: source file could not be loaded: %1")
                             .arg(fromOUString(e.Message)));
    }
}

UnoOffice::UnoOffice(LibreOfficeOptions options) : d(std::make_unique<Impl>(std::move(options)))
{
}

UnoOffice::~UnoOffice()
{
    end();
}

Status UnoOffice::checkInstalled(const QString& package)
{
    const Result<QString> folder = LibreOfficeProgramFolder(d->options().program, package);
    return folder.ok() ? Status() : folder.status();
}

Result<OfficeDocument> UnoOffice::load(const OfficeLoad& request)
{
    if (const Status ready = d->ensureRunning(); !ready.ok())
        return ready;
    QString copy;
    Result<Reference<lang::XComponent>> component = d->loadInOffice(request, copy);
    if (!component.ok())
        return component.status();
    const OfficeDocument id = ++d->nextDocument;
    d->documents[id] = {request, d->generation, std::move(component).value(), copy, {}, {}};
    return id;
}

Status UnoOffice::print(OfficeDocument document, const QString& printer)
{
    const auto found = d->documents.find(document);
    if (found == d->documents.end())
        return Status::failure(QStringLiteral("the document is no longer open"));
    HeldDocument& held = found->second;
    if (held.generation != d->generation || !d->running()) {
        const QString how = d->process.program() ? DescribeEnd(d->office()) : d->lastEnd;
        return Status::failure(
            QStringLiteral("LibreOffice %1 after %2 was loaded, so it was not printed")
                .arg(how.isEmpty() ? QStringLiteral("ended") : how, held.request.path));
    }

    const uno::Sequence<beans::PropertyValue> wanted =
        properties({property("Name", uno::Any(toOUString(printer)))});
    for (int attempt = 0;; ++attempt) {
        CallLimit limit(d->office().pid(), d->options().callLimit);
        try {
            const Reference<view::XPrintable> printable(held.component, uno::UNO_QUERY_THROW);
            printable->setPrinter(wanted);
            QString taken;
            for (const beans::PropertyValue& value : printable->getPrinter()) {
                rtl::OUString name;
                if (value.Name == "Name" && (value.Value >>= name))
                    taken = fromOUString(name);
            }
            if (taken == printer) {
                const std::vector<rtl::OUString> ranges = printRanges(held.component);
                if (ranges.empty())
                    printable->print(properties({property("Wait", uno::Any(true))}));
                for (const rtl::OUString& range : ranges)
                    printable->print(properties(
                        {property("Wait", uno::Any(true)), property("Pages", uno::Any(range))}));
                return {};
            }
            if (attempt > 0)
                return Status::failure(
                    QStringLiteral(
                        "LibreOffice does not know the printer \"%1\" (it would print on \"%2\")")
                        .arg(printer, taken));
        } catch (const uno::Exception& e) {
            if (limit.expired())
                return Status::failure(
                    QStringLiteral("LibreOffice did not print %1 within %2 seconds and was ended")
                        .arg(held.request.path, secondsOf(d->options().callLimit)));
            if (d->endedWithin(std::chrono::seconds(1)))
                return Status::failure(QStringLiteral("LibreOffice %1 while printing %2")
                                           .arg(DescribeEnd(d->office()), held.request.path));
            return Status::failure(QStringLiteral("LibreOffice could not print %1: %2")
                                       .arg(held.request.path, fromOUString(e.Message)));
        }
        // An office reads the printers when it starts: a new one knows a printer
        // that was set up since.
        d->stop(std::chrono::seconds(5));
        if (const Status started = d->start(); !started.ok())
            return started;
        d->releaseCopy(held.copy); // the old office's, in a private folder that is gone
        Result<Reference<lang::XComponent>> reloaded = d->loadInOffice(held.request, held.copy);
        if (!reloaded.ok())
            return reloaded.status();
        held.component = std::move(reloaded).value();
        held.generation = d->generation;
        if (!held.layout.asWorkbook()) {
            try {
                const Result<std::vector<bool>> shaped =
                    shapeWorkbookPages(held.component, held.layout);
                if (!shaped.ok())
                    return shaped.status();
                held.chosen = shaped.value();
            } catch (const uno::Exception& e) {
                return Status::failure(QStringLiteral("LibreOffice could not shape the pages: %1")
                                           .arg(fromOUString(e.Message)));
            }
        }
    }
}

Result<std::vector<ReplacedFont>> UnoOffice::replacedFonts(OfficeDocument document)
{
    const Result<HeldDocument*> found = d->held(document);
    if (!found.ok())
        return found.status();
    const HeldDocument& held = *found.value();
    CallLimit limit(d->office().pid(), d->options().callLimit);
    try {
        return ReplacedFonts(askedFonts(held.component), d->fonts);
    } catch (const uno::Exception& e) {
        return Status::failure(QStringLiteral("LibreOffice could not tell the fonts of %1: %2")
                                   .arg(held.request.path, fromOUString(e.Message)));
    }
}

Status UnoOffice::shapePages(OfficeDocument document, const PageLayout& layout)
{
    if (layout.asWorkbook())
        return {};
    const Result<HeldDocument*> found = d->held(document);
    if (!found.ok())
        return found.status();
    HeldDocument& held = *found.value();
    CallLimit limit(d->office().pid(), d->options().callLimit);
    held.layout = layout;
    try {
        const Result<std::vector<bool>> shaped = shapeWorkbookPages(held.component, layout);
        if (!shaped.ok())
            return shaped.status();
        held.chosen = shaped.value();
        return {};
    } catch (const uno::Exception& e) {
        if (limit.expired())
            return Status::failure(
                QStringLiteral(
                    "LibreOffice did not shape the pages within %1 seconds and was ended")
                    .arg(secondsOf(d->options().callLimit)));
        return Status::failure(QStringLiteral("LibreOffice could not shape the pages: %1")
                                   .arg(fromOUString(e.Message)));
    }
}

Result<PrintNavigation> UnoOffice::printedNavigation(OfficeDocument document)
{
    const Result<HeldDocument*> found = d->held(document);
    if (!found.ok())
        return found.status();
    const HeldDocument& held = *found.value();
    CallLimit limit(d->office().pid(), d->options().callLimit);
    PrintNavigation navigation;
    std::map<QString, int> firstPages;
    sal_Int32 printed = 0;
    QString filter;
    bool workbook = false;
    try {
        const Reference<lang::XServiceInfo> kind(held.component, uno::UNO_QUERY_THROW);
        workbook = kind->supportsService(rtl::OUString("com.sun.star.sheet.SpreadsheetDocument"));
        if (workbook) {
            navigation.bookmarks =
                measuredSheetOutline(held.component, held.chosen, firstPages, navigation.facts);
            navigation.facts.blocked = outsideThings(held.component);
            navigation.facts.macros = HoldsMacroProject(held.request.path);
            printed =
                printedPages(Reference<view::XRenderable>(held.component, uno::UNO_QUERY_THROW),
                             uno::Any(Reference<uno::XInterface>(held.component, uno::UNO_QUERY)));
            navigation.pages = static_cast<int>(printed);
            if (!mayHoldLinks(held.component))
                return navigation;
            filter = QStringLiteral("calc_pdf_Export");
        } else if (kind->supportsService(
                       rtl::OUString("com.sun.star.presentation.PresentationDocument"))) {
            filter = QStringLiteral("impress_pdf_Export");
        } else if (kind->supportsService(rtl::OUString("com.sun.star.drawing.DrawingDocument"))) {
            filter = QStringLiteral("draw_pdf_Export");
        } else if (kind->supportsService(rtl::OUString("com.sun.star.text.WebDocument"))) {
            filter = QStringLiteral("writer_web_pdf_Export");
        } else if (kind->supportsService(rtl::OUString("com.sun.star.text.TextDocument"))) {
            filter = QStringLiteral("writer_pdf_Export");
        } else {
            return navigation;
        }
        printed =
            printedPages(Reference<view::XRenderable>(held.component, uno::UNO_QUERY_THROW),
                         uno::Any(Reference<uno::XInterface>(held.component, uno::UNO_QUERY)));
    } catch (const uno::Exception& e) {
        return Status::failure(QStringLiteral("LibreOffice could not measure the pages of %1: %2")
                                   .arg(held.request.path, fromOUString(e.Message)));
    }
    // The office's own export lays the pages out as the print does and places every
    // bookmark and link as it should be: it is made in the office's private folder,
    // read, and removed. Only what it holds is read; nothing it names is followed.
    const QString exported = d->process.privateFolder() + QStringLiteral("/navigation.pdf");
    try {
        const Reference<frame::XStorable> storable(held.component, uno::UNO_QUERY_THROW);
        storable->storeToURL(toOUString(QUrl::fromLocalFile(exported).toString(QUrl::FullyEncoded)),
                             properties({property("FilterName", uno::Any(toOUString(filter)))}));
    } catch (const uno::Exception&) {
        QFile::remove(exported);
        return navigation; // a workbook's bookmarks still go with the print
    }
    Result<std::vector<PdfLink>> links = PdfDocuments::readLinks(exported);
    const Result<PdfOutline> outline = PdfDocuments::readOutline(exported);
    const Result<int> pages = PdfDocuments::pageCount(exported);
    QFile::remove(exported);
    if (!pages.ok())
        return navigation;
    // A workbook's sheets were measured as the print lays them out: the export's
    // places belong on those pages only when it has as many. A document's are
    // checked against the print itself in the PDF step.
    if (workbook && pages.value() != printed)
        return navigation;
    navigation.pages = pages.value();
    if (!workbook && outline.ok())
        navigation.bookmarks = outline.value();
    if (links.ok()) {
        for (PdfLink& link : links.value())
            if (link.uri.startsWith(QLatin1Char('#')))
                if (const int page = internalTarget(link.uri, firstPages); page >= 0) {
                    link.targetPage = page;
                    link.uri.clear();
                }
        navigation.links = std::move(links).value();
    }
    return navigation;
}

void UnoOffice::close(OfficeDocument document)
{
    const auto found = d->documents.find(document);
    if (found == d->documents.end())
        return;
    HeldDocument held = std::move(found->second);
    d->documents.erase(found);
    if (held.generation == d->generation && d->running() && held.component.is())
        closeComponent(held.component);
    d->releaseCopy(held.copy);
}

void UnoOffice::end()
{
    for (auto& [id, held] : d->documents) {
        if (held.generation == d->generation && d->running() && held.component.is()) {
            try {
                Reference<util::XCloseable>(held.component, uno::UNO_QUERY_THROW)->close(true);
            } catch (const uno::Exception&) {
            }
        }
    }
    d->documents.clear();
    d->copyUsers.clear(); // the copies go with the office's private folder
    d->stop(std::chrono::seconds(5));
    d->process.end(std::chrono::milliseconds(0));
}

std::optional<pid_t> UnoOffice::processId() const
{
    if (!d->process.program())
        return std::nullopt;
    return d->office().pid();
}

std::optional<OfficeWalls> UnoOffice::walls() const
{
    return d->process.walls();
}

const QString& UnoOffice::profileFolder() const
{
    return d->process.profileFolder();
}

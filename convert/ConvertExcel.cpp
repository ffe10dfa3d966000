#include "ConvertExcel.h"

#include "AutomationRegistry.h"
#include "ExcelApplication.h"
#include "PrintContract.h"
#include "Prompter.h"
#include "ServerObjects.h"
#include "Spooler.h"
#include "StageTimes.h"

#include <future>

namespace {

// The fixed wait after PrintOut: four times 500 ms.
constexpr int PrintWaits = 4;

const QString ServerName = QStringLiteral("the spreadsheet server");

QList<Variant> printOutArguments(const QString& workFolder)
{
    return {Variant::missing(),                                    // From
            Variant::missing(),                                    // To: all pages
            Variant::fromI4(1),                                    // Copies
            Variant::fromI2(0),                                    // Preview: none
            Variant::missing(),                                    // ActivePrinter: the default
            Variant::missing(),                                    // PrintToFile: an ordinary job
            Variant::missing(),                                    // Collate
            Variant::fromString(PostScriptSpoolFile(workFolder))}; // PrToFileName
}

// The arguments of PageLayout for the settings' Layout choices; a choice that keeps
// the workbook's own pages is left out.
QList<Variant> pageLayoutArguments(const ConversionSettings& settings)
{
    const auto wordOr = [](const QString& word) {
        return word.isEmpty() ? Variant::missing() : Variant::fromString(word);
    };
    const QString fit = OptionChoices::WordForItem(OptionChoices::FitWidths, settings.fitWidth);
    QString sheets;
    for (const QString& entry : settings.sheets)
        sheets += entry + QChar(0);
    return {fit.isEmpty() ? Variant::missing() : Variant::fromI4(fit.toInt()),
            wordOr(OptionChoices::WordForItem(OptionChoices::Papers, settings.paper)),
            wordOr(OptionChoices::WordForItem(OptionChoices::Orientations, settings.orientation)),
            sheets.isEmpty() ? Variant::missing() : Variant::fromString(sheets),
            Variant::fromBool(settings.wholeSheets != 0)};
}

// The navigation of the workbook's print as the server tells it; empty when it
// cannot.
QByteArray navigationText(Dispatch& workbook)
{
    const Result<Variant> answer =
        workbook.Invoke(ExcelMember::Navigation, DispatchKind::Method, {});
    return answer.ok() && answer.value().vt() == VT_BSTR ? answer.value().toString().toUtf8()
                                                         : QByteArray();
}

// The fonts the workbook asks for that this machine replaces; none when the server
// cannot tell.
std::optional<std::vector<ReplacedFont>> replacedFonts(Dispatch& workbook)
{
    const Result<Variant> answer =
        workbook.Invoke(ExcelMember::ReplacedFonts, DispatchKind::Method, {});
    if (!answer.ok() || answer.value().vt() != VT_BSTR)
        return std::nullopt;
    std::vector<ReplacedFont> fonts;
    for (const QString& line :
         answer.value().toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() == 3)
            fonts.push_back({parts[0], parts[1], parts[2] == QLatin1String("1")});
    }
    return fonts;
}

// The workbook of sourcePath, added with the file as its template (Workbooks.Add);
// a file protected by a password is opened instead (Workbooks.Open) with the
// password that the user gives once for it.
Result<std::shared_ptr<Dispatch>> takeWorkbook(Dispatch& workbooks, const QString& sourcePath,
                                               Prompter& prompter)
{
    Result<Variant> added =
        workbooks.Invoke(ExcelMember::Add, DispatchKind::Method, {Variant::fromString(sourcePath)});
    if (added.ok() || added.status().code() != statusCode(E_PASSWORD_NEEDED))
        return ObjectFrom(std::move(added), ServerName);
    const Result<QString> password = prompter.askPassword(sourcePath);
    if (!password.ok())
        return Status::failure(QStringLiteral("%1 is protected by a password: %2")
                                   .arg(sourcePath, password.status().message()));
    Result<Variant> opened =
        workbooks.Invoke(ExcelMember::Open, DispatchKind::Method,
                         {Variant::fromString(sourcePath), Variant::missing(), // UpdateLinks: never
                          Variant::fromBool(true),                             // ReadOnly
                          Variant::missing(), Variant::fromString(password.value())});
    if (!opened.ok() && opened.status().code() == statusCode(E_PASSWORD_WRONG))
        return ShownFailure(
            prompter, QStringLiteral("The password does not open %1, so it was not converted.")
                          .arg(sourcePath));
    return ObjectFrom(std::move(opened), ServerName);
}

} // namespace

ConverterResult ConvertExcel(const ConversionTarget& target, const QString& sourcePath,
                             ConverterServices& services)
{
    CupsPrintJobWatch jobs;
    return ConvertExcel(target, sourcePath, services, jobs);
}

ConverterResult ConvertExcel(const ConversionTarget& target, const QString& sourcePath,
                             ConverterServices& services, PrintJobWatch& jobs)
{
    StageTimes::start();
    ConverterResult result = StartResult(target, sourcePath);
    Prompter& prompter = services.prompter;

    InitializeAutomation(services);

    Result<std::shared_ptr<Dispatch>> created =
        CreateServer(services, ExcelProgId, QStringLiteral("无法启动Excel服务器!"), ServerName);
    if (!created.ok()) {
        result.failure = created.status().message();
        return result;
    }
    // Every way out from here quits the server and lets the references go in the
    // reverse of the order they were taken.
    ServerReferences server(ExcelMember::Quit, ServerReferences::ReleaseOrder::DocumentFirst);
    server.application = std::move(created).value();
    StageTimes::mark("server");

    // Hiding the server is a courtesy: a server that refuses still prints.
    (void)server.application->Invoke(ExcelMember::Visible, DispatchKind::PropertyPut,
                                     {Variant::fromBool(false)});

    // Without the saved default it could not be put back, and without "Pellucor" as
    // the default the workbook would come out of the user's own printer.
    Result<DefaultPrinterClaim> claim =
        DefaultPrinterClaim::claim(services.spooler, prompter, sourcePath, services.workFolder);
    if (!claim.ok()) {
        result.failure = claim.status().message();
        server.quitAndRelease();
        return result;
    }

    StageTimes::mark("claim");
    Result<std::shared_ptr<Dispatch>> workbooks = ObjectFrom(
        server.application->Invoke(ExcelMember::Workbooks, DispatchKind::PropertyGet, {}),
        ServerName);
    if (!workbooks.ok()) {
        result.failure =
            ShownFailure(prompter, QStringLiteral("The spreadsheet server gave no list of "
                                                  "workbooks, so %1 was not converted: %2")
                                       .arg(sourcePath, workbooks.status().message()))
                .message();
        server.quitAndRelease();
        (void)claim.value().restore(); // shown by the claim; the file has failed already
        return result;
    }
    server.collection = std::move(workbooks).value();

    bool printed = false;
    // The bookmarks, links and facts of the print, then the fonts, asked for on a
    // thread of their own as soon as the office has printed: while the printer takes
    // the job and Ghostscript, on the run's lane, makes the PDF, which waits for the
    // navigation at its end. Without a lane the PDF is made at once: the navigation
    // is asked for before it, the fonts after.
    std::shared_future<QByteArray> navigation;
    std::future<std::optional<std::vector<ReplacedFont>>> fonts;
    const bool apart = services.pdfSteps != nullptr;
    const Status ready = PrepareSpoolFile(services.workFolder, prompter, sourcePath);
    if (!ready.ok()) {
        result.failure = ready.message();
    } else {
        Result<std::shared_ptr<Dispatch>> workbook =
            takeWorkbook(*server.collection, sourcePath, prompter);
        if (!workbook.ok()) {
            result.failure = workbook.status().message();
        } else {
            server.document = std::move(workbook).value();
            StageTimes::mark("load");
            Result<Variant> shaped = Variant();
            if (target.settings.shapesPages())
                shaped = server.document->Invoke(ExcelMember::PageLayout, DispatchKind::Method,
                                                 pageLayoutArguments(target.settings));
            const std::optional<PrintJobState> baseline = jobs.newestJob(PostScriptPrinterName);
            const Result<Variant> printOut =
                shaped.ok() ? server.document->Invoke(ExcelMember::PrintOut, DispatchKind::Method,
                                                      printOutArguments(services.workFolder))
                            : shaped;
            StageTimes::mark("print");
            if (!printOut.ok()) {
                result.failure = printOut.status().message();
            } else {
                if (apart) {
                    auto told = std::make_shared<std::promise<QByteArray>>();
                    navigation = told->get_future().share();
                    fonts = std::async(std::launch::async, [workbook = server.document, told,
                                                            facts = target.facts] {
                        told->set_value(navigationText(*workbook));
                        return facts ? replacedFonts(*workbook)
                                     : std::optional<std::vector<ReplacedFont>>();
                    });
                }
                const Status finished = AwaitPrintedJob(services, PrintWaits, baseline, jobs);
                StageTimes::mark("printer");
                printed = finished.ok();
                if (!printed)
                    result.failure = finished.message();
            }
        }
    }

    if (!navigation.valid()) {
        std::promise<QByteArray> told;
        told.set_value(printed && server.document ? navigationText(*server.document)
                                                  : QByteArray());
        navigation = told.get_future().share();
    }
    ConverterServices withNavigation = services;
    withNavigation.navigation = navigation;
    result = FinishConversion(printed, result, target, sourcePath, claim.value(), withNavigation);
    StageTimes::mark("restore");
    // The office answers one call at a time: the next waits for those.
    if (fonts.valid())
        result.replacedFonts = fonts.get();
    else if (printed && server.document && target.facts)
        result.replacedFonts = replacedFonts(*server.document);
    if (!printed)
        result.replacedFonts.reset();
    StageTimes::mark("navigation and fonts");

    server.quitAndRelease();
    StageTimes::mark("close");
    StageTimes::report(sourcePath);
    return result;
}

#include "ConversionWorker.h"

#include "OutputNaming.h"
#include "RunEvents.h"
#include "WorkbookKinds.h"

#include <QFileInfo>

#include <optional>

using namespace std::chrono_literals;

namespace {

bool isOneOf(const QString& text, std::initializer_list<const char*> candidates)
{
    for (const char* c : candidates)
        if (text == QLatin1String(c))
            return true;
    return false;
}

} // namespace

QString ReplaceQuestionText(const QString& outputPath)
{
    return outputPath + QStringLiteral(" already exists. Do you want to replace it?");
}

QString ConvertFailedText(const QString& outputPath)
{
    return outputPath + QStringLiteral(" convert failed!");
}

const ConverterFunction& ConverterTable::forPath(const QString& sourcePath) const
{
    const QString extension = SourceExtension(sourcePath);
    if (WorkbookExtensions().contains(extension, Qt::CaseSensitive))
        return excel;
    if (isOneOf(extension, {"ppt", "pptx"}))
        return powerPoint;
    if (isOneOf(extension, {"jpg", "bmp", "png", "gif"}))
        return image;
    return word;
}

void ConversionWorker(RunEvents& events, const RunRequest& request,
                      const ConverterTable& converters, ConverterServices& services)
{
    const int n = static_cast<int>(request.sourcePaths.size());
    events.runStarted(n);
    services.pacing.wait(100ms);

    // Ghostscript makes each file's PDF on the lane while the office prints the next
    // file. The files still end one after another, in their order.
    PdfStepLane lane;
    ConverterServices run = services;
    run.pdfSteps = &lane;

    int produced = 0;
    // A file whose PDF step is under way, its outcome still to be told.
    struct Unfinished
    {
        int index;
        FileOutcome outcome;
        ConverterResult result;
    };
    std::optional<Unfinished> unfinished;

    const auto endFile = [&](int index, FileOutcome& outcome, const ConverterResult& converted) {
        ConverterResult result = converted;
        if (converted.pdfStep.valid())
            static_cast<PdfStepResult&>(result) = converted.pdfStep.collect(services.prompter);
        // Only a PDF that this conversion wrote counts: an old file of the same name
        // that survived a failed conversion does not.
        if (outcome.kind != FileOutcome::Kind::Kept) {
            if (result.written && QFileInfo::exists(outcome.outputPath)) {
                outcome.kind = FileOutcome::Kind::Converted;
                outcome.pages = result.pages;
                outcome.facts = result.facts;
                if (converted.replacedFonts)
                    outcome.facts.fonts = *converted.replacedFonts;
                ++produced;
            } else {
                outcome.kind = FileOutcome::Kind::Failed;
                outcome.reason = result.failure.isEmpty() ? QStringLiteral("no PDF was written")
                                                          : result.failure;
            }
        }
        events.fileEnded(index, n, outcome);
        services.pacing.wait(500ms);
    };
    const auto endUnfinished = [&]() {
        if (unfinished) {
            endFile(unfinished->index, unfinished->outcome, unfinished->result);
            unfinished.reset();
        }
    };

    for (int i = 0; i < n; ++i) {
        // A file whose PDF is made by now ends before the next one starts.
        if (unfinished && unfinished->result.pdfStep.done())
            endUnfinished();

        FileOutcome outcome;
        outcome.sourcePath = request.sourcePaths[i];
        outcome.outputPath = OutputPath(request.target.destinationFolder, outcome.sourcePath);

        // The file before may be about to write this very PDF; and a question about
        // this file comes after the end of the one before.
        if (unfinished && unfinished->outcome.outputPath == outcome.outputPath)
            endUnfinished();
        // QFileInfo::exists sees a dangling link as missing; a link is still a name
        // that the PDF would replace.
        const QFileInfo existing(outcome.outputPath);
        const bool ask =
            (existing.exists() || existing.isSymLink()) && !request.replaceWithoutAsking;
        if (ask)
            endUnfinished();

        events.fileStarted(i, n, outcome.sourcePath);
        ConverterResult result;
        if (ask && !events.replaceExisting(outcome.outputPath)) {
            outcome.kind = FileOutcome::Kind::Kept;
        } else {
            const ConverterFunction& convert = converters.forPath(outcome.sourcePath);
            if (convert)
                result = convert(request.target, outcome.sourcePath, run);
            else
                result.failure = QStringLiteral("no converter handles this kind of file");
        }
        endUnfinished();
        if (result.pdfStep.valid())
            unfinished = Unfinished{i, outcome, result};
        else
            endFile(i, outcome, result);
    }
    endUnfinished();

    events.filesDone();
    services.pacing.wait(500ms);
    events.runEnded(produced, n);
}

std::thread StartConversionRun(RunEvents& events, RunRequest request,
                               const ConverterTable& converters, ConverterServices& services,
                               std::function<void()> finished)
{
    return std::thread([&events, request = std::move(request), converters, &services,
                        finished = std::move(finished)]() {
        ConversionWorker(events, request, converters, services);
        if (finished)
            finished();
    });
}

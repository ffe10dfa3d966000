#pragma once

#include "Converter.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <thread>

class RunEvents;

using ConverterFunction = std::function<ConverterResult(
    const ConversionTarget& target, const QString& sourcePath, ConverterServices& services)>;

// The converters of the dispatch table.
struct ConverterTable
{
    ConverterFunction excel;      // WorkbookExtensions(): "xls", "xlsx", "ods", "csv", ...
    ConverterFunction powerPoint; // "ppt", "pptx"
    ConverterFunction image;      // "jpg", "bmp", "png", "gif"
    ConverterFunction word;       // anything else, upper-case forms of the above included

    // The converter for a source path, chosen by its extension compared exactly.
    const ConverterFunction& forPath(const QString& sourcePath) const;
};

// What a run converts: the files, in order, and where and how, as the front end
// captured them when the run started.
struct RunRequest
{
    QStringList sourcePaths;
    ConversionTarget target;
    // Replace a PDF that exists already without asking (the command line's
    // --overwrite); otherwise the front end is asked.
    bool replaceWithoutAsking = false;
};

// A run over the request's files: output naming, the replace question, the converter
// for each extension, and the fixed pauses, told to the front end as events.
// Returns when the run has ended.
void ConversionWorker(RunEvents& events, const RunRequest& request,
                      const ConverterTable& converters, ConverterServices& services);

// ConversionWorker on a thread of its own. The returned thread is joined by its
// owner (a run ends by itself; joining only waits for it). `finished`, when given,
// runs on the worker's thread once the run has ended and no event will follow; the
// windows use it to join the thread.
std::thread StartConversionRun(RunEvents& events, RunRequest request,
                               const ConverterTable& converters, ConverterServices& services,
                               std::function<void()> finished = {});

#pragma once

#include "ConversionSettings.h"
#include "PdfStep.h"
#include "PdfStepLane.h"

#include <QString>

#include <chrono>
#include <optional>
#include <vector>

class AutomationRegistry;
class ProcessRunner;
class Prompter;
class Spooler;

// The fixed waits of a run (100 ms before it starts, 500 ms after each file, the
// 2 s after an Excel print, ...). The windows wait for real; tests and the command
// line wait for nothing and rely on the real completion of each print job instead.
class Pacing
{
public:
    virtual ~Pacing() = default;
    virtual void wait(std::chrono::milliseconds duration) = 0;
};

// Everything a converter reaches in the world.
struct ConverterServices
{
    ProcessRunner& processes;
    Spooler& spooler;
    Prompter& prompter;
    Pacing& pacing;
    AutomationRegistry& automation;
    QString workFolder;                // the user's work folder (spool file, job record, pdfmarks)
    QString programFolder;             // the folder of the running program
    PdfEncrypter* encrypter = nullptr; // AES-256; null: libqpdf's
    // Where the PDF steps go on while the next file prints; null: each step runs
    // before its converter returns.
    PdfStepLane* pdfSteps = nullptr;
    // The navigation of the file's print, when the converter tells it apart
    // (PdfStepServices::navigation).
    std::shared_future<QByteArray> navigation{};

    PdfStepServices pdfStep()
    {
        return {processes, spooler, prompter, workFolder, programFolder, encrypter, navigation};
    }
};

// What a converter is asked to do for one source file: the destination folder and
// the settings captured when the run started.
struct ConversionTarget
{
    QString destinationFolder;
    ConversionSettings settings;
    // Whether anyone reads what the office finds out about a file beyond its pages
    // (notes, a report): the fonts that were replaced cost the office a call for each
    // format of every sheet, so they are asked for only then.
    bool facts = true;
};

// Every converter has this shape. It shows its own failures as it meets them and
// returns what the PDF step did; a converter that gave up before the PDF step
// returns a result with written == false and the reason. A converter whose PDF step
// goes on on the run's lane returns that step in pdfStep: its result, once
// collected, is the file's.
struct ConverterResult : PdfStepResult
{
    ConverterResult() = default;
    ConverterResult(PdfStepResult step) : PdfStepResult(std::move(step)) {}

    PdfStepUnderWay pdfStep;
    // The fonts the file asks for that were replaced, when the converter asked the
    // office for them; they join the PDF step's facts.
    std::optional<std::vector<ReplacedFont>> replacedFonts;
};

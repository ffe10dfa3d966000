#pragma once

#include "PdfOutline.h"

#include <QString>

// How one file of a run ended.
struct FileOutcome
{
    enum class Kind
    {
        Converted, // its PDF was written by this run
        Failed,    // no PDF was written; reason says why
        Kept,      // its PDF existed, and the user kept it
    };
    Kind kind = Kind::Failed;
    QString sourcePath;
    QString outputPath;
    QString reason;
    int pages = -1;   // of the PDF, when converted
    PrintFacts facts; // what the office found out while it printed the file
};

// What a run tells the front end that started it, on the run's own thread, in this
// order: runStarted; for each file fileStarted, replaceExisting when its PDF exists
// already (unless the request replaces without asking), fileEnded; then filesDone, and after a
// pause runEnded. Files end in their order, but while a file's PDF is being made the next file may
// start: its fileStarted can come before the fileEnded of the file before (never a question, which
// waits for that end). The run goes on when a call returns. A front end overrides what it shows;
// the rest do nothing.
class RunEvents
{
public:
    virtual ~RunEvents() = default;

    virtual void runStarted(int /*files*/) {}
    // index counts from 0.
    virtual void fileStarted(int /*index*/, int /*files*/, const QString& /*sourcePath*/) {}
    // A PDF of that name exists: true replaces it, false keeps it.
    virtual bool replaceExisting(const QString& outputPath) = 0;
    virtual void fileEnded(int /*index*/, int /*files*/, const FileOutcome& /*outcome*/) {}
    // Every file has been dealt with.
    virtual void filesDone() {}
    // The run is over; produced PDFs were made of files.
    virtual void runEnded(int /*produced*/, int /*files*/) {}
};

// The question for an output that exists already, and the message for a file that
// made no PDF.
QString ReplaceQuestionText(const QString& outputPath);
QString ConvertFailedText(const QString& outputPath);

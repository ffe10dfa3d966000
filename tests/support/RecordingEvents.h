#pragma once

#include "RunEvents.h"

#include <QStringList>

#include <deque>

// The front end of a run that records every event as one line, in order.
class RecordingEvents final : public RunEvents
{
public:
    void runStarted(int files) override;
    void fileStarted(int index, int files, const QString& sourcePath) override;
    bool replaceExisting(const QString& outputPath) override;
    void fileEnded(int index, int files, const FileOutcome& outcome) override;
    void filesDone() override;
    void runEnded(int produced, int files) override;

    std::deque<bool> replaceAnswers; // answered in order; No when empty

    // What happened.
    QStringList calls;
    QStringList resultNames; // the PDF names of the files converted
    QStringList failures;    // "source name: reason"
};

#pragma once

#include "RunEvents.h"

#include <QString>
#include <QStringList>

// What the file list page does while a run goes on. Each call is made on the run's
// thread; the page carries it out on the user-interface thread and returns after.
class RunPage
{
public:
    virtual ~RunPage() = default;

    virtual void deleteAllRows() = 0;
    // Run state seen by the page's commands and by the list's drop handling.
    virtual void setBusy(bool busy) = 0;
    virtual void setConverting(bool converting) = 0;
    // The page's own status line and progress bar.
    virtual void setStatusText(const QString& text) = 0;
    virtual void setProgress(int position, int range, bool showBar) = 0;
    virtual void redrawPage() = 0;
    // WM_SETSTATUSTEXT and WM_SETPROGRESS to the main window.
    virtual void sendStatusText(const QString& text) = 0;
    virtual void sendProgress(int finished, int total) = 0;
    virtual void startTimer(int id, int periodMs) = 0;
    virtual void stopTimer(int id) = 0;
    // The finish dialog's list of PDF names of this run.
    // A PDF the run made, by its name, with the notes a person should read about it.
    virtual void appendResult(const QString& name, const QStringList& notes) = 0;
    // A Yes/No box; true for Yes.
    virtual bool askYesNo(const QString& question) = 0;
    virtual void showMessage(const QString& text) = 0;
};

// The page's timers: 1 animates "Begin Convert", 2 opens the finish dialog.
constexpr int StatusTimer = 1;
constexpr int FinishTimer = 2;
constexpr int FinishTimerPeriodMs = 1000;

// Turns a run's events into what the file list page shows: a replaced PDF is asked
// for, a failed file says so in a box (its converter has shown the reason already),
// the bar and the main window follow each file, and at the end the list empties,
// "Over!" shows and, when PDFs were made, the finish dialog's timer starts.
class PageRunEvents final : public RunEvents
{
public:
    explicit PageRunEvents(RunPage& page) : m_page(page) {}

    void runStarted(int files) override;
    bool replaceExisting(const QString& outputPath) override;
    void fileEnded(int index, int files, const FileOutcome& outcome) override;
    void filesDone() override;
    void runEnded(int produced, int files) override;

private:
    RunPage& m_page;
};

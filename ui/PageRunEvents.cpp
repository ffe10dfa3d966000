/*
 * Forwards each run event to RunPage calls, keeping the page's own bar and status line in step
 * with the main window's.
 */
#include "PageRunEvents.h"

#include "FileReport.h"
#include "OutputNaming.h"

void PageRunEvents::runStarted(int)
{
    m_page.setBusy(true);
}

bool PageRunEvents::replaceExisting(const QString& outputPath)
{
    return m_page.askYesNo(ReplaceQuestionText(outputPath));
}

void PageRunEvents::fileEnded(int index, int files, const FileOutcome& outcome)
{
    switch (outcome.kind) {
    case FileOutcome::Kind::Converted:
        m_page.appendResult(OutputName(outcome.sourcePath), FileReport::Notes(outcome));
        break;
    case FileOutcome::Kind::Failed:
        m_page.showMessage(ConvertFailedText(outcome.outputPath));
        break;
    // A kept file adds no result and no message, but still moves the bar below.
    case FileOutcome::Kind::Kept:
        break;
    }
    // index counts from 0, so finishing index 4 of 5 files shows 5 of 5.
    m_page.setProgress(index + 1, files, true);
    m_page.sendProgress(index + 1, files);
}

void PageRunEvents::filesDone()
{
    m_page.deleteAllRows();
    m_page.stopTimer(StatusTimer);
}

void PageRunEvents::runEnded(int produced, int files)
{
    m_page.redrawPage();
    m_page.setBusy(false);
    m_page.setConverting(false);
    m_page.setStatusText(QStringLiteral("Over!"));
    m_page.sendStatusText(QStringLiteral("Over!"));
    if (produced > 0) {
        m_page.startTimer(FinishTimer, FinishTimerPeriodMs);
    } else {
        m_page.setProgress(files, files, true);
        m_page.sendProgress(0, files);
    }
}

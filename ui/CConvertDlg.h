#pragma once

#include "CAlphaButton.h"
#include "CBmpProgCtrl.h"
#include "CDialog.h"
#include "CFinishDlg.h"
#include "CListCtrlEx.h"
#include "ConversionRun.h"
#include "ConversionWorker.h"
#include "PageRunEvents.h"

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

class CAdvanceDlg;

// The file list page: the list of workbooks with Add file(s), Remove and Remove All,
// the destination folder, the run state and the start of a run. It hosts the
// conversion run: the run's events become the page's calls, and every call runs on
// the user-interface thread while the worker waits, so they take effect in order.
class CConvertDlg final : public CDialog, public RunPage
{
    Q_OBJECT

public:
    explicit CConvertDlg(ConversionRun& run);
    ~CConvertDlg() override;

    // Set by the main window once both pages exist.
    void SetMainWindow(QObject* mainWindow) { m_mainWindow = mainWindow; }
    void SetOptions(CAdvanceDlg* options) { m_options = options; }

    // Files from the command line or from a second start of the program, added as
    // Add file(s) adds them: kinds the list takes, no row twice, the destination
    // moved to the folder of the first one added, "Ready". Files that are missing or
    // of another kind are named in one message. During a run they wait, and are
    // added once the run is over.
    void OpenFiles(const QStringList& paths);
    // The files that wait for the end of the run.
    const QStringList& waitingFiles() const { return m_waiting; }

    // The Convert command: its checks, then the start of a run.
    void Convert();
    bool IsBusy() const { return busy.load() != 0; }
    // Waits, handling window messages, until a running worker has ended.
    void WaitForRun();

    CListCtrlEx& fileList() { return m_list; }
    CFinishDlg& finishDialog() { return m_finish; }
    CBmpProgCtrl& progressBar() { return m_progress; }

    QString destinationFolder;
    std::atomic<int> busy{0};
    int dotCount = 0;

    // RunPage, called from the worker's thread.
    void deleteAllRows() override;
    void setBusy(bool value) override;
    void setConverting(bool converting) override;
    void setStatusText(const QString& text) override;
    void setProgress(int position, int range, bool showBar) override;
    void redrawPage() override;
    void sendStatusText(const QString& text) override;
    void sendProgress(int finished, int total) override;
    void startTimer(int id, int periodMs) override;
    void stopTimer(int id) override;
    void appendResult(const QString& name, const QStringList& notes) override;
    bool askYesNo(const QString& question) override;
    void showMessage(const QString& text) override;

signals:
    // A run has ended and its worker is gone; pdfs is how many PDFs it made.
    void runOver(int pdfs, const QString& folder);
    // The finish dialog of a run was closed.
    void resultClosed();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool PreTranslateMessage(MSG* pMsg) override;
    void OnCommand(int id, int notifyCode) override;
    void OnTimer(int id) override;
    void OnOK() override {}
    void OnCancel() override {}
    CtlColorBrush OnCtlColor(CtlColorDC& dc, QWidget* control, CtlColor kind) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void OnAddFiles();
    void OnRemove();
    void OnRemoveAll();
    void OnBrowse();
    void SetPageStatus(const QString& text);
    // After files were added or dropped: no bar, "Ready", and the destination shown.
    void ShowReady();
    void AddRow(const QString& path);
    void RunEnded();
    bool RefuseWhileBusy();
    // Remove and Remove All: refused during a run and on an empty list, with a message.
    bool RefuseToRemove();

    ConversionRun& m_run;
    PageRunEvents m_events{*this};
    CBmpProgCtrl m_progress;
    CListCtrlEx m_list;
    CAdvanceDlg* m_options = nullptr;
    CFinishDlg m_finish;
    QObject* m_mainWindow = nullptr;
    CAlphaButton m_add;
    CAlphaButton m_remove;
    CAlphaButton m_removeAll;
    bool m_runStarted = false; // from the start of a run until it is finished
    QStringList m_waiting;
};

// Texts the page shows.
QString BusyText();
QString NotAddedText(const QStringList& paths);
// The filter of Add file(s): all the kinds of workbook, selected first, then the
// "MS Office File" entry and all files.
QString AddFilesFilter();

/*
 * Runs the file-list page and the conversion started from it. Files reach the list through Add,
 * OpenFiles or a drop, and the destination box follows the first file's folder. Convert checks the
 * input, takes the per-user lock through m_run and captures the options container's settings. It
 * then starts the worker with a callback that queues RunEnded on this object's thread. While
 * m_runStarted is true, the status timer animates dots and the worker's calls update the list,
 * progress, status and result names. RunEnded finishes the run, emits the result count and opens
 * files that arrived meanwhile.
 */
#include "CConvertDlg.h"

#include "CAdvanceDlg.h"
#include "DataExchange.h"
#include "FileListPageIds.h"
#include "GdiFont.h"
#include "MessageBoxes.h"
#include "OutputNaming.h"
#include "Shell.h"
#include "StandardConverters.h"
#include "WorkbookKinds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QThread>

#include <cerrno>
#include <utility>

namespace {

using namespace FileListPage;

const QColor PageColor(224, 234, 246);

QString FolderOf(const QString& path)
{
    // Keeps everything up to and including the last slash, so "/a/b/c.xls" gives "/a/b/". A path
    // with no slash gives an empty string, because lastIndexOf returns -1 and left(0) is empty.
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

QString AddFilesFilter()
{
    // Every kind of workbook first, so that the chooser opens on it; the old "MS Office
    // File" entry stays for those who look for it.
    return QStringLiteral("Workbooks (%1);;MS Office File(*.xls;*.xlsx) (*.xls *.xlsx);;All "
                          "Filed (*.*) (*)")
        .arg(WorkbookPatterns());
}

QString BusyText()
{
    return QStringLiteral("Working now,Hold for a moment!");
}

QString NotAddedText(const QStringList& paths)
{
    // Each refused path goes on its own line under the explanation.
    return QStringLiteral("Not added to the list: not found, or not a kind of workbook that "
                          "Tabloria converts.\n\n%1")
        .arg(paths.join(QLatin1Char('\n')));
}

CConvertDlg::CConvertDlg(ConversionRun& run)
    : CDialog(FileListPage::Template), m_run(run), m_finish(this)
{
}

CConvertDlg::~CConvertDlg()
{
    // The windows refuse to close during a run; should the page still go while a
    // worker runs, it waits for the worker, which uses the page to the end.
    WaitForRun();
}

void CConvertDlg::WaitForRun()
{
    // Returns at once when no run was started. Each pass processes events for up to 50 ms, so the
    // worker's calls keep being served while workerEnded is polled.
    if (!m_runStarted)
        return;
    // The worker's calls run on this thread: they are handled while it is waited for.
    while (!m_run.workerEnded())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The events just processed may have held RunEnded, which finishes the run itself.
    if (m_runStarted) {
        // Cleared before finish, so a RunEnded still in the queue returns at once instead of
        // finishing the run a second time.
        m_runStarted = false;
        m_run.finish();
    }
}

void CConvertDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_PAGE_PROGRESS, m_progress);
    DDX_Control(pDX, IDC_FILE_LIST, m_list);
    DDX_Control(pDX, IDC_ADD, m_add);
    DDX_Control(pDX, IDC_REMOVE, m_remove);
    DDX_Control(pDX, IDC_REMOVE_ALL, m_removeAll);
    // Only the destination box is exchanged as data: UpdateData(true) copies its text into
    // destinationFolder.
    DDX_Text(pDX, IDC_DESTINATION, destinationFolder);
}

bool CConvertDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The three buttons take their skin frame size only when all three strips load; otherwise all
    // three keep their template sizes.
    if (m_add.LoadStrip(SkinFiles::AddFileButton) && m_remove.LoadStrip(SkinFiles::RemoveButton) &&
        m_removeAll.LoadStrip(SkinFiles::RemoveAllButton)) {
        m_add.resize(SkinFiles::AddFileButton.FrameSize());
        m_remove.resize(SkinFiles::RemoveButton.FrameSize());
        m_removeAll.resize(SkinFiles::RemoveAllButton.FrameSize());
    }
    // OpenFiles compares a file's extension with this list, case-sensitively.
    m_list.acceptedExtensions = WorkbookExtensions();
    m_list.InsertColumn(0, QStringLiteral("Path"), 300);
    m_list.InsertColumn(1, QStringLiteral("Size"), 80);
    m_list.InsertColumn(2, QStringLiteral("Type"), 80);
    m_list.notifyWindow = this;
    m_list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list.setSelectionBehavior(QAbstractItemView::SelectRows);
    SetDlgItemText(IDC_HEADING, QStringLiteral("Convert Excel to PDF"));
    return true;
}

CtlColorBrush CConvertDlg::OnCtlColor(CtlColorDC& dc, QWidget* control, CtlColor kind)
{
    const int id = control->property("controlId").toInt();
    if (id == IDC_HEADING) {
        // The heading gets the system font at size 14, weight 700, in black on a transparent
        // background.
        dc.font = CreateGdiFont(QStringLiteral("system"), 14, 0, 700);
        dc.textColor = QColor(Qt::black);
        dc.transparent = true;
        return CtlColorBrush::Null();
    }
    if (kind == CtlColor::Dlg)
        return CtlColorBrush::Solid(PageColor);
    // Other statics are drawn transparent over the page colour. The options box, the list and the
    // progress control keep their default colours.
    if (kind == CtlColor::Static && id != IDC_SHOW_OPTIONS && control != &m_list &&
        control != &m_progress) {
        dc.transparent = true;
        return CtlColorBrush::Null();
    }
    return CtlColorBrush::Default();
}

void CConvertDlg::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    for (CAlphaButton* b : {&m_add, &m_remove, &m_removeAll})
        b->DrawButton(dc, 0, b->geometry(), false);
}

bool CConvertDlg::RefuseWhileBusy()
{
    // Returns true, after showing the busy message, while IsBusy reports a run in progress; the
    // user's list and convert actions check this first.
    if (!IsBusy())
        return false;
    ShowMessageBox(BusyText());
    return true;
}

void CConvertDlg::OnCommand(int id, int notifyCode)
{
    switch (id) {
    case IDC_ADD:
        OnAddFiles();
        return;
    case IDC_REMOVE:
        OnRemove();
        return;
    case IDC_REMOVE_ALL:
        OnRemoveAll();
        return;
    case IDC_BROWSE:
        OnBrowse();
        return;
    case IDC_CONVERT:
        Convert();
        return;
    case IDC_SHOW_OPTIONS:
        return; // the box lies outside the shown part of the page
    default:
        CDialog::OnCommand(id, notifyCode);
    }
}

void CConvertDlg::SetPageStatus(const QString& text)
{
    SetDlgItemText(IDC_PAGE_STATUS, text);
    if (QWidget* status = GetDlgItem(IDC_PAGE_STATUS))
        status->update();
}

void CConvertDlg::AddRow(const QString& path)
{
    // A negative row means AppendFile did not add the path, and then no size is set.
    const int row = m_list.AppendFile(path);
    if (row < 0)
        return;
    // A file that cannot be opened keeps its row with an empty size.
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        m_list.SetItemText(row, 1, CListCtrlEx::SizeText(file.size()));
}

void CConvertDlg::OnAddFiles()
{
    if (RefuseWhileBusy())
        return;
    const QStringList chosen = CurrentShell().chooseFilesToOpen(window(), AddFilesFilter());
    if (!chosen.isEmpty()) {
        // The first chosen file's folder becomes the destination. UpdateData(true) copies it into
        // destinationFolder so that ShowReady sends the new folder.
        SetDlgItemText(IDC_DESTINATION, FolderOf(chosen.first()));
        UpdateData(true);
        for (const QString& path : chosen)
            AddRow(path);
    }
    // Runs even when the chooser is cancelled.
    ShowReady();
}

void CConvertDlg::OpenFiles(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // Paths that arrive during a run are kept in m_waiting, and RunEnded passes them back here
    // once the run is over.
    if (IsBusy() || m_runStarted) {
        m_waiting << paths;
        return;
    }
    QStringList notAdded;
    bool first = true;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // The kind is the text after the path's last dot, so "/d/book.xlsx" gives "xlsx"; a path
        // with no dot gives an empty kind, which is refused.
        const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
        const QString kind = dot >= 0 ? path.mid(dot + 1) : QString();
        if (!info.isFile() || !m_list.acceptedExtensions.contains(kind, Qt::CaseSensitive)) {
            notAdded << path;
            continue;
        }
        // Only the first accepted file sets the destination; refused paths never change it.
        if (first) {
            SetDlgItemText(IDC_DESTINATION, FolderOf(path));
            UpdateData(true);
            first = false;
        }
        // One listed already is skipped, as Add file(s) skips it.
        AddRow(path);
    }
    ShowReady();
    if (!notAdded.isEmpty())
        ShowMessageBox(NotAddedText(notAdded));
}

void CConvertDlg::ShowReady()
{
    // Hides the progress bar and puts "Ready" both on the page and in the main window's status
    // text.
    m_progress.showBar = 0;
    m_progress.Invalidate();
    const QString ready = QStringLiteral("Ready");
    SetPageStatus(ready);
    SendMessageW(m_mainWindow, WM_SETSTATUSTEXT, 0, StringParam(ready));
    // The main window shows the destination that a run will use.
    SendMessageW(m_mainWindow, WM_SETSAVEFOLDER, 0, StringParam(destinationFolder));
}

bool CConvertDlg::RefuseToRemove()
{
    // Shared by Remove and Remove All: refuses during a run or when the list is empty.
    if (RefuseWhileBusy())
        return true;
    if (m_list.GetItemCount() == 0) {
        ShowMessageBox(QStringLiteral("No File!"));
        return true;
    }
    return false;
}

void CConvertDlg::OnRemove()
{
    if (RefuseToRemove())
        return;
    const QList<int> selected = m_list.GetSelectedRows();
    if (selected.isEmpty()) {
        ShowMessageBox(QStringLiteral("Please Select a Deteled File!"));
        return;
    }
    // Rows go from the back of the selection, so a deletion does not shift rows still to come when
    // the rows are in ascending order. For example, with rows 2 and 5, deleting 5 first leaves row
    // 2 where it was.
    for (auto it = selected.crbegin(); it != selected.crend(); ++it)
        m_list.DeleteItem(*it);
}

void CConvertDlg::OnRemoveAll()
{
    if (RefuseToRemove())
        return;
    m_list.DeleteAllItems();
}

void CConvertDlg::OnBrowse()
{
    if (RefuseWhileBusy())
        return;
    const QString folder = CurrentShell().chooseFolder(this);
    // A cancelled chooser returns an empty folder and leaves the box unchanged. Convert reads the
    // box itself later.
    if (!folder.isEmpty())
        SetDlgItemText(IDC_DESTINATION, folder);
}

void CConvertDlg::Convert()
{
    // Checks run in this order: busy, PDF/A with security, empty list, destination, then the lock.
    // Every refusal before the lock returns with nothing started.
    UpdateData(true);
    if (RefuseWhileBusy())
        return;
    // Without an options container, the PDF/A check is skipped and the request keeps default
    // settings.
    if (m_options != nullptr && m_options->RefusePdfaWithSecurity())
        return;
    if (m_list.GetItemCount() == 0) {
        ShowMessageBox(QStringLiteral("No Word or Excel File"));
        return;
    }
    destinationFolder = GetDlgItemText(IDC_DESTINATION);
    // The destination must be an existing directory; an empty box is refused before it is tested.
    if (destinationFolder.isEmpty() || !QFileInfo(destinationFolder).isDir()) {
        ShowMessageBox(QStringLiteral("Wrong Path cause wrong, Input a valid file path!"));
        return;
    }
    // One run per user at a time: the windows and the command line share the spool
    // file, so a run of the other program has to end first.
    if (const Status locked = m_run.lock(); !locked.ok()) {
        // EWOULDBLOCK from the lock means another run of this user holds it. Any other failure is
        // shown with its own message.
        ShowMessageBox(
            locked.code() == EWOULDBLOCK
                ? QStringLiteral(
                      "Another conversion of yours is running (tabloria-convert, perhaps). "
                      "Convert again when it has finished.")
                : QStringLiteral("The conversion cannot start: %1").arg(locked.message()));
        return;
    }

    SetPageStatus(QStringLiteral("Begin Convert"));
    const QString begin = QStringLiteral("Begin Convert");
    SendMessageW(m_mainWindow, WM_SETSTATUSTEXT, 0, StringParam(begin));
    // From here the list is marked as converting, and the status timer adds a dot every 500 ms.
    m_list.converting = 1;
    SetTimer(StatusTimer, 500);

    RunRequest request;
    if (m_options != nullptr)
        request.target.settings = m_options->CaptureSettings();
    request.target.destinationFolder = destinationFolder;
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        request.sourcePaths << m_list.GetItemText(row, 0);
    // The result dialog gets the destination with a trailing slash added.
    m_finish.finishFolder = WithTrailingSlash(destinationFolder);

    // Set before start, since RunEnded and WaitForRun act only while it is true.
    m_runStarted = true;
    // The end callback does not call RunEnded where it runs; it queues the call onto this object's
    // thread.
    m_run.start(m_events, std::move(request), [this] {
        QMetaObject::invokeMethod(
            this, [this] { RunEnded(); }, Qt::QueuedConnection);
    });
}

void CConvertDlg::RunEnded()
{
    // The worker's message that it has ended; WaitForRun may have finished the run.
    if (!m_runStarted || !m_run.workerEnded())
        return;
    m_runStarted = false;
    m_run.finish();
    // runOver carries the number of result names collected during the run and the folder they went
    // to.
    emit runOver(static_cast<int>(m_finish.resultNames.size()), m_finish.finishFolder);
    // std::exchange empties m_waiting before OpenFiles reads the paths, so the queue starts empty
    // again.
    OpenFiles(std::exchange(m_waiting, {}));
}

void CConvertDlg::OnTimer(int id)
{
    if (id == StatusTimer) {
        // Each tick appends one dot. On the seventh tick the text goes back to "Begin Convert" and
        // the count restarts, so at most six dots are ever added.
        ++dotCount;
        QString text;
        if (dotCount == 7) {
            text = QStringLiteral("Begin Convert");
            dotCount = 0;
        } else {
            text = GetDlgItemText(IDC_PAGE_STATUS) + QLatin1Char('.');
        }
        SetPageStatus(text);
        SendMessageW(m_mainWindow, WM_SETSTATUSTEXT, 0, StringParam(text));
    } else if (id == FinishTimer) {
        // Killed before the modal result dialog opens, so it cannot fire again while that dialog
        // runs its own event loop.
        KillTimer(FinishTimer);
        m_finish.DoModal();
        emit resultClosed();
    }
}

bool CConvertDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_FILESDROPPED) {
        // After a drop, the destination becomes the folder of the list's first row, or empty when
        // the list has no rows, and the main window is told through ShowReady.
        const QString folder =
            m_list.GetItemCount() > 0 ? FolderOf(m_list.GetItemText(0, 0)) : QString();
        SetDlgItemText(IDC_DESTINATION, folder);
        UpdateData(true);
        ShowReady();
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// The worker's side. Each call runs on the user-interface thread while the worker waits.

void CConvertDlg::deleteAllRows()
{
    RunOnThreadOf(this, [&] { m_list.DeleteAllItems(); });
}

void CConvertDlg::setBusy(bool value)
{
    busy = value ? 1 : 0;
}

void CConvertDlg::setConverting(bool converting)
{
    m_list.converting = converting ? 1 : 0;
}

void CConvertDlg::setStatusText(const QString& text)
{
    RunOnThreadOf(this, [&] { SetPageStatus(text); });
}

void CConvertDlg::setProgress(int position, int range, bool showBar)
{
    m_progress.position = position;
    m_progress.range = range;
    m_progress.showBar = showBar ? 1 : 0;
    m_progress.Invalidate();
}

void CConvertDlg::redrawPage()
{
    RunOnThreadOf(this, [&] { update(); });
}

void CConvertDlg::sendStatusText(const QString& text)
{
    SendMessageW(m_mainWindow, WM_SETSTATUSTEXT, 0, StringParam(text));
}

void CConvertDlg::sendProgress(int finished, int total)
{
    // The finished count goes in the WPARAM and the total in the last parameter of WM_SETPROGRESS.
    SendMessageW(m_mainWindow, WM_SETPROGRESS, static_cast<WPARAM>(finished), total);
}

void CConvertDlg::startTimer(int id, int periodMs)
{
    SetTimer(id, periodMs);
}

void CConvertDlg::stopTimer(int id)
{
    KillTimer(id);
}

void CConvertDlg::appendResult(const QString& name, const QStringList& notes)
{
    RunOnThreadOf(this, [&] {
        m_finish.resultNames.append(name);
        // Notes are stored, keyed by result name, only for results that have any.
        if (!notes.isEmpty())
            m_finish.resultNotes.insert(name, notes);
    });
}

bool CConvertDlg::askYesNo(const QString& question)
{
    // Only a Yes answer gives true; any other answer gives false.
    return ShowMessageBox(question, MessageButtons::YesNo) == MessageAnswer::Yes;
}

void CConvertDlg::showMessage(const QString& text)
{
    ShowMessageBox(text);
}

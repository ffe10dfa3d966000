/*
 * Shows a run's outcome. The names in resultNames fill a list, and picking a row puts that PDF's
 * notes from resultNotes in the notes box, or a fixed sentence when it has none. Open File and
 * Open Folder join finishFolder with the chosen row's text and hand the path to the shell. The
 * result fields are read only when the dialog initialises, so they must be filled before it is
 * shown. Closing clears both fields for the next run.
 */
#include "CFinishDlg.h"

#include "FinishDialogIds.h"
#include "MessageBoxes.h"
#include "Shell.h"

#include <QListWidget>

namespace {

using namespace FinishDialog;

} // namespace

CFinishDlg::CFinishDlg(QWidget* owner) : CDialog(FinishDialog::Template, owner)
{
}

void CFinishDlg::DoDataExchange(CDataExchange*)
{
}

QListWidget* CFinishDlg::List() const
{
    return qobject_cast<QListWidget*>(GetDlgItem(IDC_RESULT_LIST));
}

bool CFinishDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    setWindowTitle(QStringLiteral("Tabloria 5.0"));
    QListWidget* list = List();
    for (const QString& name : resultNames)
        list->addItem(name);
    SetDlgItemText(IDC_HEADLINE, QStringLiteral("Conversion Completes!"));
    if (QWidget* notes = GetDlgItem(IDC_NOTES))
        notes->setAccessibleName(QStringLiteral("Notes"));
    // The signal keeps the notes box in step with later selection changes. The direct call after
    // setCurrentRow also covers an empty list, where the row stays -1 and the box is blanked.
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) { ShowNotesOf(row); });
    list->setCurrentRow(0);
    ShowNotesOf(list->currentRow());
    if (QWidget* openFolder = GetDlgItem(IDC_OPEN_FOLDER))
        openFolder->setFocus();
    return true;
}

void CFinishDlg::ShowNotesOf(int row)
{
    const QListWidget* list = List();
    // A row of -1, from an empty list or no selection, or any row past the end, blanks the notes
    // box instead of reading an item.
    if (list == nullptr || row < 0 || row >= list->count()) {
        SetDlgItemText(IDC_NOTES, QString());
        return;
    }
    // Notes are looked up by the row's text, so a name with no entry in resultNotes shows the
    // nothing-to-note sentence.
    const QStringList notes = resultNotes.value(list->item(row)->text());
    SetDlgItemText(IDC_NOTES, notes.isEmpty()
                                  ? QStringLiteral("Nothing to note: the PDF holds the whole file.")
                                  : notes.join(QStringLiteral("\r\n")));
}

QString CFinishDlg::ShownNotes() const
{
    return GetDlgItemText(IDC_NOTES);
}

QStringList CFinishDlg::ShownNames() const
{
    QStringList names;
    if (const QListWidget* list = List())
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
    return names;
}

int CFinishDlg::SelectedIndex() const
{
    const QListWidget* list = List();
    if (list == nullptr)
        return -1;
    const QList<QListWidgetItem*> selected = list->selectedItems();
    // Only the first selected item counts; -1 means nothing is selected.
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

void CFinishDlg::OnCommand(int id, int notifyCode)
{
    if (id == IDC_OPEN_FILE)
        OnOpenFile();
    else if (id == IDC_OPEN_FOLDER)
        OnOpenFolder();
    else
        CDialog::OnCommand(id, notifyCode);
}

void CFinishDlg::OnOpenFile()
{
    // With no selection the user is told to choose a file and nothing opens.
    const int index = SelectedIndex();
    if (index < 0) {
        ShowMessageBox(QStringLiteral("please choose one file !"), MessageButtons::Ok,
                       MessageIcon::Stop, QStringLiteral("ERROR"));
        return;
    }
    // Paths of any length: the folder and the name are joined as they are.
    CurrentShell().open(QUrl::fromLocalFile(finishFolder + List()->item(index)->text()));
}

void CFinishDlg::OnOpenFolder()
{
    QListWidget* list = List();
    if (list == nullptr || list->count() == 0)
        return;
    // With nothing selected the first row is used. For example, three PDFs and no selection show
    // row 0 in its folder; an empty list returns earlier.
    const int index = SelectedIndex() < 0 ? 0 : SelectedIndex();
    CurrentShell().showInFolder(finishFolder + list->item(index)->text());
}

void CFinishDlg::showEvent(QShowEvent* e)
{
    CDialog::showEvent(e);
    // The run may end while the user works in another program: the result comes to
    // the front, with the main window it belongs to.
    if (QWidget* owner = parentWidget(); owner != nullptr && owner->window()->isMinimized())
        owner->window()->showNormal();
    raise();
    activateWindow();
}

void CFinishDlg::OnCancel()
{
    // The result fields are emptied before the base class closes the dialog, so the next run's
    // names and notes do not mix with these.
    resultNames.clear();
    resultNotes.clear();
    CDialog::OnCancel();
}

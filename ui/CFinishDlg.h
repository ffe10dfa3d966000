#pragma once

#include "CDialog.h"

#include <QMap>
#include <QStringList>

class QListWidget;

// The dialog that closes a run: the PDFs the run made, sorted by name, with the
// first selected, and below them the notes of the one selected (a font replaced, a
// hidden sheet not printed, ...); Open File opens one, Open Folder shows it in its
// folder, Close empties the list for the next run.
class CFinishDlg final : public CDialog
{
    Q_OBJECT

public:
    explicit CFinishDlg(QWidget* owner = nullptr);

    QString finishFolder;                   // the run's destination folder, ending with "/"
    QStringList resultNames;                // PDF names without folder, in conversion order
    QMap<QString, QStringList> resultNotes; // by PDF name; a PDF without notes has none

    // The names as the list shows them (sorted); for tests and the screenshot tool.
    QStringList ShownNames() const;
    int SelectedIndex() const;
    // The text of the notes box.
    QString ShownNotes() const;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCommand(int id, int notifyCode) override;
    void OnCancel() override;
    void showEvent(QShowEvent* e) override;

private:
    void OnOpenFile();
    void OnOpenFolder();
    void ShowNotesOf(int row);
    QListWidget* List() const;
};

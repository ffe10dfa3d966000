#pragma once

#include "CDialog.h"

// The Layout page: how a workbook's pages are shaped (fit to width, paper,
// orientation, the sheets that print, print areas set aside). Documents,
// presentations and pictures keep their own pages, as the page says. The lists hold
// the values; the Sheets box and the check box are read when the page exchanges
// data in (at Convert).
class CLayoutDlg final : public CDialog
{
    Q_OBJECT

public:
    CLayoutDlg();

    QString fitWidth() const;
    QString paper() const;
    QString orientation() const;

    QString sheets; // as typed: entries with commas between
    int wholeSheets = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override {}
    CtlColorBrush OnCtlColor(CtlColorDC& dc, QWidget* control, CtlColor kind) override;
};

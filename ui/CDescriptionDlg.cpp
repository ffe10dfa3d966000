/*
 * Description page: four text boxes are exchanged with the title, subject, author and keywords
 * fields. The page is drawn white, with see-through labels.
 */
#include "CDescriptionDlg.h"

#include "DataExchange.h"
#include "DescriptionPageIds.h"

CDescriptionDlg::CDescriptionDlg() : CDialog(DescriptionPage::Template)
{
}

bool CDescriptionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    return true;
}

void CDescriptionDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, DescriptionPage::IDC_TITLE, title);
    DDX_Text(pDX, DescriptionPage::IDC_SUBJECT, subject);
    DDX_Text(pDX, DescriptionPage::IDC_AUTHOR, author);
    DDX_Text(pDX, DescriptionPage::IDC_KEYWORDS, keywords);
}

// Only static controls draw transparent over the white page; every other kind of control keeps the
// default brush.
CtlColorBrush CDescriptionDlg::OnCtlColor(CtlColorDC& dc, QWidget*, CtlColor kind)
{
    if (kind == CtlColor::Dlg)
        return CtlColorBrush::Solid(Qt::white);
    if (kind == CtlColor::Static) {
        dc.transparent = true;
        return CtlColorBrush::Null();
    }
    return CtlColorBrush::Default();
}

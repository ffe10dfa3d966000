/*
 * Security page: a master check box turns the encryption level, permission and password controls
 * on or off, and the user and owner switches enable their password boxes. After each switch change
 * the page is read back with UpdateData(true), so the fields follow what is shown. The page starts
 * with the low level chosen and security off.
 */
#include "CSecurityDlg.h"

#include "DataExchange.h"
#include "SecurityPageIds.h"

namespace {

using namespace SecurityPage;

constexpr int PermissionBoxes[] = {IDC_NO_COPYING, IDC_NO_FORM_FILLING, IDC_NO_CHANGING,
                                   IDC_NO_PRINTING};

} // namespace

CSecurityDlg::CSecurityDlg() : CDialog(SecurityPage::Template)
{
}

bool CSecurityDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The starting state is the low level checked, security unchecked, and everything security
    // governs disabled.
    CheckDlgButton(IDC_LOW, 1);
    CheckDlgButton(IDC_SECURITY, 0);
    SwitchSecurity(false);
    return true;
}

void CSecurityDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_SECURITY, securityEnabled);
    DDX_Check(pDX, IDC_USER_SWITCH, userPasswordEnabled);
    DDX_Check(pDX, IDC_OWNER_SWITCH, ownerPasswordEnabled);
    DDX_Check(pDX, 1010, copyingBox);
    DDX_Check(pDX, 1012, formFillingBox);
    DDX_Check(pDX, 1014, changingBox);
    DDX_Check(pDX, 1016, printingBox);
    DDX_Radio(pDX, IDC_LOW, encryptionLevel);
    DDX_Text(pDX, IDC_USER_PASSWORD, userPassword);
    DDX_Text(pDX, IDC_OWNER_PASSWORD, ownerPassword);
}

void CSecurityDlg::EnableItem(int id, bool enable)
{
    if (QWidget* w = GetDlgItem(id))
        w->setEnabled(enable);
}

void CSecurityDlg::SwitchSecurity(bool enable)
{
    // Both switches are unchecked and their boxes disabled whatever enable is, so turning security
    // on again starts with no password chosen.
    EnableItem(IDC_OWNER_PASSWORD, false);
    CheckDlgButton(IDC_OWNER_SWITCH, 0);
    EnableItem(IDC_OWNER_SWITCH, enable);
    EnableItem(IDC_USER_PASSWORD, false);
    CheckDlgButton(IDC_USER_SWITCH, 0);
    EnableItem(IDC_USER_SWITCH, enable);
    for (int id : PermissionBoxes)
        EnableItem(id, enable);
    EnableItem(IDC_AES, enable);
    EnableItem(IDC_HIGH, enable);
    EnableItem(IDC_LOW, enable);
}

void CSecurityDlg::OnCommand(int id, int notifyCode)
{
    switch (id) {
    case IDC_SECURITY:
        SwitchSecurity(IsDlgButtonChecked(IDC_SECURITY) != 0);
        // The read-back makes securityEnabled and the cleared switches match the page.
        UpdateData(true);
        return;
    case IDC_USER_SWITCH: {
        const bool on = IsDlgButtonChecked(IDC_USER_SWITCH) != 0;
        EnableItem(IDC_USER_PASSWORD, on);
        // Turning the user password on also checks the owner switch and enables its box; turning
        // it off unchecks and disables the owner side too.
        CheckDlgButton(IDC_OWNER_SWITCH, on ? 1 : 0);
        EnableItem(IDC_OWNER_PASSWORD, on);
        UpdateData(true);
        return;
    }
    case IDC_OWNER_SWITCH:
        EnableItem(IDC_OWNER_PASSWORD, IsDlgButtonChecked(IDC_OWNER_SWITCH) != 0);
        UpdateData(true);
        return;
    default:
        CDialog::OnCommand(id, notifyCode);
    }
}

CtlColorBrush CSecurityDlg::OnCtlColor(CtlColorDC& dc, QWidget* control, CtlColor kind)
{
    if (kind == CtlColor::Dlg)
        return CtlColorBrush::Solid(Qt::white);
    // The class name, cut to 30 characters, picks the colours. A control whose class contains
    // Button gets a white brush and background. Other static requests, except edit-like ones, get
    // a white text background but keep the default brush.
    const QString windowClass = control->property("windowClass").toString().left(30);
    if (windowClass.contains(QLatin1String("Button"))) {
        dc.backgroundColor = QColor(Qt::white);
        return CtlColorBrush::Solid(Qt::white);
    }
    if (kind == CtlColor::Static && !windowClass.contains(QLatin1String("Edit")))
        dc.backgroundColor = QColor(Qt::white);
    return CtlColorBrush::Default();
}

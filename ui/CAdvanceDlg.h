#pragma once

#include "CAdvancedDlg.h"
#include "CDescriptionDlg.h"
#include "CDialog.h"
#include "CLayoutDlg.h"
#include "CSecurityDlg.h"
#include "CXPTabCtrl.h"
#include "ConversionSettings.h"

// The options container under the main window's "Advanced Options" tab: its own
// strip of four tabs over the Description, Security, Advanced and Layout pages, which it
// owns for the life of the main window.
class CAdvanceDlg final : public CDialog
{
    Q_OBJECT

public:
    CAdvanceDlg();

    CDescriptionDlg& descriptionPage() { return m_description; }
    CSecurityDlg& securityPage() { return m_security; }
    CAdvancedDlg& advancedPage() { return m_advanced; }
    CLayoutDlg& layoutPage() { return m_layout; }
    int currentTab() const { return m_currentTab; }

    // The run start's copy of the options: each page exchanges data in (Advanced,
    // Security, Description, Layout, in this order) and the values are what the user
    // sees. Sheets the Layout page's box cannot be read as are left out: check with
    // RefuseUnreadableSheets first.
    ConversionSettings CaptureSettings();

    // PDF/A forbids encryption: with "Enable PDF Security" checked and the PDF/A
    // version chosen, says so in a message box and returns true; a run must not start.
    bool RefusePdfaWithSecurity();

    // The Layout page's Sheets box cannot be read as a list of sheets (a quote left
    // open): says so in a message box and returns true; a run must not start.
    bool RefuseUnreadableSheets();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool PreTranslateMessage(MSG* pMsg) override;
    CtlColorBrush OnCtlColor(CtlColorDC& dc, QWidget* control, CtlColor kind) override;
    void paintEvent(QPaintEvent* e) override;
    void OnOK() override {}
    void OnCancel() override {}

private:
    void ShowPage(int index);

    CXPTabCtrl m_tab;
    CDescriptionDlg m_description;
    CSecurityDlg m_security;
    CAdvancedDlg m_advanced;
    CLayoutDlg m_layout;
    int m_currentTab = 0;
    QRect m_client;
};

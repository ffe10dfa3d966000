/*
 * Builds the options container and serves the run with its values. OnInitDialog loads the strip's
 * skin pictures, adds four tabs when both pictures load, and creates the four option pages in one
 * shared rectangle with only Description shown. A left click caught in PreTranslateMessage
 * switches the visible page through ShowPage and records it in m_currentTab. paintEvent frames the
 * page area. Before a run, the two Refuse methods let a caller stop it, and CaptureSettings then
 * copies every page's values into one ConversionSettings.
 */
#include "CAdvanceDlg.h"

#include "OptionsPageIds.h"

#include "DataExchange.h"
#include "MessageBoxes.h"
#include "PageLayout.h"
#include "SkinBitmap.h"

#include <QPainter>

namespace {

// Colour of the one-pixel frame that paintEvent draws around the page area.
const QColor PageFrameColor(141, 178, 227);
// Solid background that OnCtlColor gives the container and its static controls.
const QColor ContainerColor(224, 234, 246);

} // namespace

CAdvanceDlg::CAdvanceDlg() : CDialog(OptionsPage::Template)
{
}

void CAdvanceDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, OptionsPage::IDC_TAB, m_tab);
}

bool CAdvanceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_client = rect();
    const int L = m_client.left();
    const int T = m_client.top();

    // The icon count and strip are set even if the strip's picture fails to load.
    m_tab.iconCount = SkinFiles::TabIcons.frames;
    LoadSkinBitmap(m_tab.iconStrip, SkinFiles::TabIcons);
    // Without both skin pictures no tabs are inserted, so count() stays 0, HitTest can never
    // switch pages, and only the Description page is ever shown.
    if (LoadSkinBitmap(m_tab.tabFace, SkinFiles::OptionsTabFace) &&
        LoadSkinBitmap(m_tab.stripBackground, SkinFiles::OptionsTabStrip)) {
        m_tab.InsertItem(0, QStringLiteral("Description"));
        m_tab.InsertItem(1, QStringLiteral("Security"));
        m_tab.InsertItem(2, QStringLiteral("Advanced"));
        m_tab.InsertItem(3, QStringLiteral("Layout"));
        m_tab.SetMinTabWidth(100);
        // Each pass hands SetItemSize the tab's measured size grown by 15 by 10; for example, a
        // tab measured at 100 by 20 gives 115 by 30.
        for (int i = 0; i < m_tab.count(); ++i) {
            const QRect item = m_tab.GetItemRect(i);
            m_tab.SetItemSize(QSize(item.width() + 15, item.height() + 10));
        }
        m_tab.setGeometry(L + 7, T + 2, 725, 30);
    }

    // All four pages share this rectangle under the strip and one is visible at a time;
    // Description starts shown to match m_currentTab's initial 0.
    const QRect pageArea(L + 8, T + 32, 724, 145);
    m_description.Create(this);
    m_description.setGeometry(pageArea);
    m_description.show();
    m_security.Create(this);
    m_security.setGeometry(pageArea);
    m_security.hide();
    m_advanced.Create(this);
    m_advanced.setGeometry(pageArea);
    m_advanced.hide();
    m_layout.Create(this);
    m_layout.setGeometry(pageArea);
    m_layout.hide();
    return true;
}

void CAdvanceDlg::ShowPage(int index)
{
    // Shows only the page whose number matches index; an index outside 0 to 3 hides all four.
    m_description.setVisible(index == 0);
    m_security.setVisible(index == 1);
    m_advanced.setVisible(index == 2);
    m_layout.setVisible(index == 3);
}

bool CAdvanceDlg::PreTranslateMessage(MSG* pMsg)
{
    // A press on the strip is looked at before the dialog handles it. The global point is mapped
    // into strip coordinates, and a hit on a real tab other than the current one switches pages.
    // The message is always passed on afterwards.
    if (pMsg->message == WM_LBUTTONDOWN && m_tab.isVisible()) {
        const int hit = m_tab.HitTest(m_tab.mapFromGlobal(pMsg->pt));
        if (hit >= 0 && hit != m_currentTab && hit < m_tab.count()) {
            m_currentTab = hit;
            ShowPage(hit);
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CAdvanceDlg::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    // Draws the left, bottom and right sides of a frame just outside the page area (x L+8 to
    // L+731, y T+32 to T+176). The top stays open under the tab strip.
    dc.setPen(QPen(PageFrameColor, 1));
    const int L = m_client.left();
    const int T = m_client.top();
    // Lines include their start and leave out their end point.
    dc.drawLine(L + 6, T + 29, L + 6, T + 176);
    dc.drawLine(L + 6, T + 177, L + 731, T + 177);
    dc.drawLine(L + 732, T + 29, L + 732, T + 177);
}

CtlColorBrush CAdvanceDlg::OnCtlColor(CtlColorDC&, QWidget*, CtlColor kind)
{
    // Static controls and the container's own background get the pale container colour; every
    // other kind keeps the default.
    if (kind == CtlColor::Static || kind == CtlColor::Dlg)
        return CtlColorBrush::Solid(ContainerColor);
    return CtlColorBrush::Default();
}

ConversionSettings CAdvanceDlg::CaptureSettings()
{
    ConversionSettings s;
    // Each page's UpdateData(true) comes before its fields are read, so the values are those in
    // the controls at this moment.
    m_advanced.UpdateData(true);
    s.documentCompression = m_advanced.documentCompression();
    s.imageCompression = m_advanced.imageCompression();
    s.jpegQuality = m_advanced.jpegQuality();
    s.pdfVersion = m_advanced.pdfVersion();
    s.pageMode = m_advanced.pageMode();

    m_security.UpdateData(true);
    s.securityEnabled = m_security.securityEnabled;
    s.userPasswordEnabled = m_security.userPasswordEnabled;
    s.ownerPasswordEnabled = m_security.ownerPasswordEnabled;
    s.userPassword = m_security.userPassword;
    s.ownerPassword = m_security.ownerPassword;
    s.copyingBox = m_security.copyingBox;
    s.formFillingBox = m_security.formFillingBox;
    s.changingBox = m_security.changingBox;
    s.printingBox = m_security.printingBox;
    s.encryptionLevel = m_security.encryptionLevel;

    m_description.UpdateData(true);
    s.title = m_description.title;
    s.subject = m_description.subject;
    s.author = m_description.author;
    s.keywords = m_description.keywords;

    m_layout.UpdateData(true);
    s.fitWidth = m_layout.fitWidth();
    s.paper = m_layout.paper();
    s.orientation = m_layout.orientation();
    // Text that cannot be split leaves s.sheets at its ConversionSettings default, while
    // wholeSheets is copied either way.
    const Result<QStringList> sheets = SplitSheetList(m_layout.sheets);
    if (sheets.ok())
        s.sheets = sheets.value();
    s.wholeSheets = m_layout.wholeSheets;
    return s;
}

bool CAdvanceDlg::RefuseUnreadableSheets()
{
    m_layout.UpdateData(true);
    // Returns false when the Sheets text splits; otherwise it shows the splitter's status message
    // inside a quoting hint.
    const Result<QStringList> sheets = SplitSheetList(m_layout.sheets);
    if (sheets.ok())
        return false;
    ShowMessageBox(QStringLiteral("The Sheets box on the Layout page cannot be read: %1. Put a "
                                  "name that holds a comma in double quotes, such as "
                                  "\"Sales, 2024\".")
                       .arg(sheets.status().message()));
    return true;
}

bool CAdvanceDlg::RefusePdfaWithSecurity()
{
    m_security.UpdateData(true);
    // Security off (0) or any version other than PdfaVersionItem lets the run go. The version is
    // the Advanced list's current text, read straight from the control.
    if (m_security.securityEnabled == 0 || m_advanced.pdfVersion() != PdfaVersionItem)
        return false;
    ShowMessageBox(QStringLiteral("A PDF/A file cannot be encrypted: turn off \"Enable PDF "
                                  "Security\" or choose another PDF Version."));
    return true;
}

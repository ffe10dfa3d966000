/*
 * Main window: a frameless, rounded, skinned window with its own title-bar buttons, a two-tab
 * strip that switches between the file list page and the options page, and the Convert and Browse
 * commands. Convert hands the destination to the file list page, lets the options page and the
 * password check refuse, then shows the first tab and starts the run there. During a run, closing
 * by Enter, Escape, the close button or the window's menu is refused with a message. Status,
 * progress and destination updates arrive as window messages, and a run's end may raise a desktop
 * notice.
 */
#include "CZembrinDlg.h"

#include "CAboutDlg.h"
#include "DataExchange.h"
#include "GdiFont.h"
#include "MainWindowIds.h"
#include "MessageBoxes.h"
#include "Resources.h"
#include "SecurityPageIds.h"
#include "Shell.h"
#include "SkinBitmap.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QWindow>

namespace {

using namespace MainWindow;

// Used both by the window's menu entry and by the comparison in OnSysCommand.
constexpr UINT SC_MINIMIZE = 0xF020;

const QColor WindowColor(191, 219, 255);

// These labels get the bold system font in OnCtlColor: the save-folder label and hint, and the
// status label and text.
bool isBoldLabel(int id)
{
    return id == IDC_SAVE_LABEL || id == IDC_SAVE_HINT || id == IDC_STATUS_LABEL ||
           id == IDC_STATUS;
}

} // namespace

CZembrinDlg::CZembrinDlg(ConversionRun& run)
    : CDialog(MainWindow::Template), m_icon(LoadResIcon(IDR_MAINFRAME)), m_convert(run)
{
}

void CZembrinDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_MINIMISE, m_minimise);
    DDX_Control(pDX, IDC_CLOSE, m_close);
    DDX_Control(pDX, IDC_HOME, m_home);
    DDX_Control(pDX, IDC_INFO, m_info);
    DDX_Control(pDX, IDC_HELP, m_help);
    DDX_Control(pDX, IDC_TAB, m_tab);
    DDX_Control(pDX, IDC_PROGRESS, m_progress);
    DDX_Control(pDX, IDC_CONVERT, m_convertButton);
    DDX_Control(pDX, IDC_BROWSE, m_browse);
    DDX_Text(pDX, IDC_DESTINATION, m_destinationFolder);
}

bool CZembrinDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Fixed starting and minimum size; every layout helper below measures from the resulting
    // client rectangle.
    resize(774, 500);
    setMinimumSize(774, 500);
    setWindowTitle(QStringLiteral("Tabloria"));

    m_systemMenu = new QMenu(this);
    m_systemMenu->addAction(QStringLiteral("Mi&nimize"), this,
                            [this] { OnSysCommand(SC_MINIMIZE); });
    m_systemMenu->addAction(QStringLiteral("&Close\tAlt+F4"), this,
                            [this] { OnSysCommand(SC_CLOSE); });
    // The About entry and its separator are added only when the resource string is not empty.
    const QString about = LoadResString(IDS_ABOUTBOX);
    if (!about.isEmpty()) {
        m_systemMenu->addSeparator();
        m_systemMenu->addAction(about, this, [this] { OnSysCommand(IDM_ABOUTBOX); });
    }
    setWindowIcon(m_icon);
    // Alt+Space opens the window's menu wherever the focus is, as a system menu would.
    auto* menuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(menuKey, &QShortcut::activated, this, [this] { ShowSystemMenu(); });

    // m_client is the rectangle all layout calls use. The mask cuts the window to its rounded
    // shape, and resizeEvent repeats both so they stay in step.
    m_client = rect();
    setMask(RoundedWindowRegion(m_client));
    SetUpTabStrip();

    // The title-bar buttons carry a sign in the template; screen readers say what they do,
    // with the words of the window's menu.
    m_minimise.setAccessibleName(QStringLiteral("Minimize"));
    m_close.setAccessibleName(QStringLiteral("Close"));
    // A group of buttons moves to its skin position only when every strip in the group loads.
    // Otherwise the group stays where the template placed it.
    if (m_minimise.LoadStrip(SkinFiles::MinimiseButton) &&
        m_close.LoadStrip(SkinFiles::CloseButton)) {
        m_minimise.setGeometry(MainWindowLayout::MinimiseButton(m_client));
        m_close.setGeometry(MainWindowLayout::CloseButton(m_client));
    }
    if (m_home.LoadStrip(SkinFiles::HomeButton) && m_info.LoadStrip(SkinFiles::InfoButton) &&
        m_help.LoadStrip(SkinFiles::HelpButton)) {
        m_home.setGeometry(MainWindowLayout::HomeButton(m_client));
        m_info.setGeometry(MainWindowLayout::InfoButton(m_client));
        m_help.setGeometry(MainWindowLayout::HelpButton(m_client));
    }
    if (m_convertButton.LoadStrip(SkinFiles::ConvertButton))
        m_convertButton.resize(SkinFiles::ConvertButton.FrameSize());
    if (m_browse.LoadStrip(SkinFiles::BrowseButton))
        m_browse.resize(SkinFiles::BrowseButton.FrameSize());

    m_skin.Load();
    LoadSkinBitmap(m_progress.backgroundBitmap, SkinFiles::ProgressBackground);
    LoadSkinBitmap(m_progress.barBitmap, SkinFiles::ProgressBar);

    m_tab.SetItemSize(QSize(10, 30));

    // Both pages are created as children before they are linked, so the file list page gets the
    // main window and the options page only once both exist.
    m_convert.Create(this);
    m_options.Create(this);
    m_convert.SetMainWindow(this);
    m_convert.SetOptions(&m_options);
    // Both pages share one area, and only one is visible at a time, starting with the file list
    // page.
    const QRect pages = MainWindowLayout::PageArea(m_client);
    m_convert.setGeometry(pages);
    m_options.setGeometry(pages);
    m_convert.show();
    m_options.hide();
    // Each run's end reaches OnRunOver through this connection.
    connect(&m_convert, &CConvertDlg::runOver, this, &CZembrinDlg::OnRunOver);

    // Centred on the screen. Qt would centre a guess at a window frame that this
    // frameless window does not have, and open it up and to the left.
    if (const QScreen* display = screen())
        move(display->availableGeometry().center() - rect().center());
    return true;
}

void CZembrinDlg::OpenFiles(const QStringList& paths)
{
    BringToFront();
    m_convert.OpenFiles(paths);
}

void CZembrinDlg::BringToFront()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void CZembrinDlg::ConvertInto(const QString& folder)
{
    // The slash is appended as Browse does, then Convert runs with that destination.
    SetDlgItemText(IDC_DESTINATION, folder + QLatin1Char('/'));
    OnConvert();
}

// Builds the summary and the body. For example, 0 gives "No PDF was made.", 1 the singular
// sentence, and 3 with folder out/ gives "3 PDFs were made in out/."
QStringList RunOverNotice(int pdfs, const QString& folder)
{
    const QString summary = QStringLiteral("Conversion over");
    if (pdfs == 0)
        return {summary, QStringLiteral("No PDF was made.")};
    if (pdfs == 1)
        return {summary, QStringLiteral("1 PDF was made in %1.").arg(folder)};
    return {summary, QStringLiteral("%1 PDFs were made in %2.").arg(pdfs).arg(folder)};
}

void CZembrinDlg::OnRunOver(int pdfs, const QString& folder)
{
    // Someone working in another window learns that the run is over; one who
    // watches this window, or a box of it, sees it there.
    if (!isMinimized())
        for (const QWidget* w = QApplication::activeWindow(); w != nullptr; w = w->parentWidget())
            if (w == this)
                return;
    const QStringList notice = RunOverNotice(pdfs, folder);
    CurrentShell().notify(notice[0], notice[1]);
}

void CZembrinDlg::SetUpTabStrip()
{
    // The icon count comes from the strip's frame count. If either tab background fails to load,
    // no tabs are inserted, and PreTranslateMessage then ignores clicks on the strip because it
    // needs at least one tab.
    m_tab.iconCount = SkinFiles::TabIcons.frames;
    LoadSkinBitmap(m_tab.iconStrip, SkinFiles::TabIcons);
    if (!LoadSkinBitmap(m_tab.tabFace, SkinFiles::MainTabFace) ||
        !LoadSkinBitmap(m_tab.stripBackground, SkinFiles::MainTabStrip))
        return;
    m_tab.InsertItem(0, QStringLiteral("File(s) List"));
    m_tab.InsertItem(1, QStringLiteral("Advanced Options"));
    m_tab.SetMinTabWidth(160);
    m_tab.setGeometry(MainWindowLayout::TabStrip(m_client));
}

void CZembrinDlg::ShowTab(int index)
{
    // Index 0 shows the file list page and 1 the options page; any other index hides both.
    m_currentTab = index;
    m_convert.setVisible(index == 0);
    m_options.setVisible(index == 1);
}

bool CZembrinDlg::PreTranslateMessage(MSG* pMsg)
{
    // Tabs switch on the raw mouse press, before normal handling, by hit-testing the global point
    // against the strip. A press on the current tab or outside the tabs changes nothing.
    if (pMsg->message == WM_LBUTTONDOWN && m_tab.count() > 0) {
        const int hit = m_tab.HitTest(m_tab.mapFromGlobal(pMsg->pt));
        if (hit >= 0 && hit != m_currentTab)
            ShowTab(hit);
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CZembrinDlg::mousePressEvent(QMouseEvent* e)
{
    // The title band is the window's caption: a press there moves the window.
    if (e->button() == Qt::LeftButton &&
        MainWindowLayout::TitleBand(m_client).contains(e->position().toPoint()) &&
        windowHandle() != nullptr) {
        // The window system drags the frameless window, as a title bar would.
        windowHandle()->startSystemMove();
        return;
    }
    CDialog::mousePressEvent(e);
}

void CZembrinDlg::keyPressEvent(QKeyEvent* e)
{
    // The help command of the program: F1 anywhere in the window opens the help page.
    if (e->key() == Qt::Key_F1) {
        CurrentShell().open(HelpFileUrl());
        return;
    }
    CDialog::keyPressEvent(e);
}

void CZembrinDlg::ShowSystemMenu()
{
    if (m_systemMenu != nullptr)
        m_systemMenu->popup(mapToGlobal(QPoint(0, 0)));
}

void CZembrinDlg::resizeEvent(QResizeEvent* e)
{
    CDialog::resizeEvent(e);
    m_client = rect();
    setMask(RoundedWindowRegion(m_client));
}

bool CZembrinDlg::RefuseWhileBusy()
{
    if (!m_convert.IsBusy())
        return false;
    ShowMessageBox(BusyText());
    return true;
}

void CZembrinDlg::OnOK()
{
    // Enter and Escape end the program only between runs: the worker uses the
    // windows until its run has ended.
    if (!RefuseWhileBusy())
        CDialog::OnOK();
}

void CZembrinDlg::OnCancel()
{
    if (!RefuseWhileBusy())
        CDialog::OnCancel();
}

void CZembrinDlg::OnSysCommand(UINT command)
{
    // The low four bits of the command are masked off before each comparison, so variants of one
    // command match.
    if ((command & 0xFFF0) == IDM_ABOUTBOX) {
        ShowAbout();
        return;
    }
    if ((command & 0xFFF0) == SC_MINIMIZE) {
        showMinimized();
        return;
    }
    // Close is refused only during a run; every other command reaches the base handler.
    if ((command & 0xFFF0) == SC_CLOSE && RefuseWhileBusy())
        return;
    CDialog::OnSysCommand(command);
}

void CZembrinDlg::OnCommand(int id, int notifyCode)
{
    switch (id) {
    case IDC_INFO:
        ShowAbout();
        return;
    case IDC_HELP:
        CurrentShell().open(HelpFileUrl());
        return;
    case IDC_HOME:
        CurrentShell().open(HomePageUrl());
        return;
    case IDC_BROWSE:
        OnBrowse();
        return;
    case IDC_CONVERT:
        OnConvert();
        return;
    case IDC_MINIMISE:
        showMinimized();
        return;
    case IDC_CLOSE:
        // The close button goes through OnCancel, so it is refused during a run just like Escape.
        OnCancel();
        return;
    default:
        CDialog::OnCommand(id, notifyCode);
    }
}

void CZembrinDlg::ShowAbout()
{
    CAboutDlg about(this);
    about.DoModal();
}

void CZembrinDlg::OnBrowse()
{
    if (RefuseWhileBusy())
        return;
    const QString folder = CurrentShell().chooseFolder(this);
    // An empty result means the chooser was cancelled, and the destination is left as it was.
    if (!folder.isEmpty())
        SetDlgItemText(IDC_DESTINATION, folder + QLatin1Char('/'));
}

void CZembrinDlg::OnConvert()
{
    // The window's controls are read first. The destination is then handed to the file list page
    // and pushed into its controls by exchanging data out.
    UpdateData(true);
    m_convert.destinationFolder = GetDlgItemText(IDC_DESTINATION);
    m_convert.UpdateData(false);

    if (m_options.RefusePdfaWithSecurity() || m_options.RefuseUnreadableSheets())
        return;
    CSecurityDlg& security = m_options.securityPage();
    // Password problems stop here, before the view switches to the first tab.
    switch (CheckPasswords(m_options.CaptureSettings())) {
    case PasswordProblem::None:
        break;
    case PasswordProblem::OwnerPasswordEmpty:
        ShowMessageBox(QStringLiteral("Please Input OwnerPassword"));
        return;
    case PasswordProblem::UserPasswordEmpty:
        ShowMessageBox(QStringLiteral("Please Input UserPassword"));
        return;
    case PasswordProblem::UserWithoutOwner:
        // The owner password the user has to give is switched on for them.
        security.ownerPasswordEnabled = 1;
        if (QWidget* edit = security.GetDlgItem(SecurityPage::IDC_OWNER_PASSWORD))
            edit->setEnabled(true);
        // Writes the switched-on owner switch back into the security page's controls.
        security.UpdateData(false);
        ShowMessageBox(QStringLiteral("Please Input OwnerPassword"));
        return;
    }
    // The file list page is brought to the front before the run starts.
    m_tab.setCurrentIndex(0);
    ShowTab(0);
    m_convert.Convert();
}

CtlColorBrush CZembrinDlg::OnCtlColor(CtlColorDC& dc, QWidget* control, CtlColor kind)
{
    if (kind == CtlColor::Dlg)
        return CtlColorBrush::Solid(WindowColor);
    // The bold font is set for any colour request from these labels. After that, static controls
    // other than the tab strip and the progress bar draw black, see-through text on the window
    // colour.
    const int id = control->property("controlId").toInt();
    if (isBoldLabel(id))
        dc.font = CreateGdiFont(QStringLiteral("system"), 14, 0, 700);
    if (kind == CtlColor::Static && control != &m_tab && control != &m_progress) {
        dc.textColor = QColor(Qt::black);
        dc.transparent = true;
        return CtlColorBrush::Null();
    }
    return CtlColorBrush::Default();
}

LRESULT CZembrinDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // The status text arrives in lParam and is turned back into a string; the label repaints at
    // once.
    case WM_SETSTATUSTEXT:
        SetDlgItemText(IDC_STATUS, StringFromParam(lParam));
        if (QWidget* status = GetDlgItem(IDC_STATUS))
            status->update();
        return 0;
    // wParam becomes the bar's position and lParam its range, and the bar is switched on.
    case WM_SETPROGRESS:
        m_progress.position = static_cast<int>(wParam);
        m_progress.range = static_cast<int>(lParam);
        m_progress.showBar = 1;
        m_progress.Invalidate();
        return 0;
    case WM_SETSAVEFOLDER:
        // A new save folder hides the bar and shows the folder in the destination box.
        m_progress.showBar = 0;
        m_progress.Invalidate();
        SetDlgItemText(IDC_DESTINATION, StringFromParam(lParam));
        return 0;
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}

void CZembrinDlg::paintEvent(QPaintEvent*)
{
    if (isMinimized())
        return;
    QPainter dc(this);
    // The skin is painted first, then every skinned button over it, then the destination panel;
    // this order sets what lies on top.
    m_skin.Paint(dc, m_client);
    for (CAlphaButton* b :
         {&m_minimise, &m_close, &m_home, &m_info, &m_help, &m_convertButton, &m_browse})
        b->DrawButton(dc, 0, b->geometry(), false);
    PaintDestinationPanel(dc, m_client);
}

// Shows each of the program's windows and takes a picture of the screen where it
// stands, as the display server shows it (not a rendering of Qt's own):
//
//   cd build/ci/bin && xvfb-run -s '-screen 0 1024x768x24' ./tabloria-uishots ../../../docs
//
// main-files.png, main-running.png, main-keyboard.png, options-description.png,
// options-security.png, options-advanced.png, options-layout.png, about.png, finish.png and
// password.png land
// in the folder given. On a screen scaled by QT_SCALE_FACTOR the names carry the ratio
// (main-files@2x.png).

#include "AdvancedPageIds.h"
#include "CAboutDlg.h"
#include "CFinishDlg.h"
#include "CPasswordDlg.h"
#include "CZembrinDlg.h"
#include "DescriptionPageIds.h"
#include "LayoutPageIds.h"
#include "MainWindowIds.h"
#include "WindowsRun.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

namespace {

QString g_folder;

void settle(int ms = 400)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void shoot(QWidget& window, const QString& name)
{
    settle();
    const qreal ratio = window.devicePixelRatioF();
    const QString file = ratio == 1.0 ? name
                                      : QString(name).insert(name.lastIndexOf(QLatin1Char('.')),
                                                             QStringLiteral("@%1x").arg(ratio));
    // The frame the window manager would add is not there under a bare X server; the
    // picture is the window's own area as the server shows it.
    const QRect area = window.frameGeometry();
    const QPixmap picture =
        window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    picture.save(g_folder + QLatin1Char('/') + file);
    QTextStream(stdout) << "uishots: " << file << '\n';
}

void press(QWidget& target, const QPoint& at)
{
    const QPointF global = target.mapToGlobal(at);
    QMouseEvent down(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&target, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(&target, &up);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(g_folder);

    WindowsRun windowsRun;
    CZembrinDlg window(windowsRun.run());
    window.Create(nullptr);
    window.move(40, 40);
    window.show();

    CListCtrlEx& list = window.convertPage().fileList();
    const QStringList samples{QStringLiteral("/home/ada/Documents/Budget 2027.xlsx"),
                              QStringLiteral("/home/ada/Documents/Quarterly figures.xls"),
                              QStringLiteral("/home/ada/Documents/Travel expenses.xlsx")};
    const QStringList sizes{QStringLiteral("38 KB"), QStringLiteral("112 KB"),
                            QStringLiteral("9 KB")};
    for (int i = 0; i < samples.size(); ++i) {
        list.InsertItem(i, samples[i]);
        list.SetItemText(i, 1, sizes[i]);
        list.SetItemText(i, 2, samples[i].section(QLatin1Char('.'), -1));
    }
    const QString folder = QStringLiteral("/home/ada/Documents/");
    SendMessageW(&window, WM_SETSAVEFOLDER, 0, StringParam(folder));
    const QString ready = QStringLiteral("Ready");
    SendMessageW(&window, WM_SETSTATUSTEXT, 0, StringParam(ready));
    shoot(window, QStringLiteral("main-files.png"));

    const QString converting = QStringLiteral("Begin Convert...");
    SendMessageW(&window, WM_SETSTATUSTEXT, 0, StringParam(converting));
    SendMessageW(&window, WM_SETPROGRESS, 1, 3);
    shoot(window, QStringLiteral("main-running.png"));

    // Reached with the keyboard, Convert shows the focus mark.
    if (QWidget* convert = window.GetDlgItem(MainWindow::IDC_CONVERT)) {
        window.activateWindow();
        settle(200);
        convert->setFocus(Qt::TabFocusReason);
        shoot(window, QStringLiteral("main-keyboard.png"));
        convert->clearFocus();
    }

    CXPTabCtrl& strip = window.tabStrip();
    press(strip, strip.GetItemRect(1).center());
    CXPTabCtrl* inner = window.optionsPage().findChild<CXPTabCtrl*>();
    window.optionsPage().descriptionPage().SetDlgItemText(DescriptionPage::IDC_TITLE,
                                                          QStringLiteral("Budget 2027"));
    window.optionsPage().descriptionPage().SetDlgItemText(DescriptionPage::IDC_AUTHOR,
                                                          QStringLiteral("Ada Lovelace"));
    window.optionsPage().descriptionPage().SetDlgItemText(DescriptionPage::IDC_KEYWORDS,
                                                          QStringLiteral("budget\r\nplanning"));
    shoot(window, QStringLiteral("options-description.png"));
    if (inner != nullptr) {
        press(*inner, inner->GetItemRect(1).center());
        shoot(window, QStringLiteral("options-security.png"));
        press(*inner, inner->GetItemRect(2).center());
        // The archive item chosen for the picture, then the default again.
        auto* version = qobject_cast<QComboBox*>(
            window.optionsPage().advancedPage().GetDlgItem(AdvancedPage::IDC_PDF_VERSION));
        if (version != nullptr)
            version->setCurrentIndex(version->count() - 1);
        shoot(window, QStringLiteral("options-advanced.png"));
        if (version != nullptr)
            version->setCurrentIndex(0);
        press(*inner, inner->GetItemRect(3).center());
        // A fit and a choice of sheets typed, as a user shapes a wide workbook.
        CLayoutDlg& layout = window.optionsPage().layoutPage();
        if (auto* fit = qobject_cast<QComboBox*>(layout.GetDlgItem(LayoutPage::IDC_FIT_WIDTH)))
            fit->setCurrentIndex(1);
        layout.SetDlgItemText(LayoutPage::IDC_SHEETS,
                              QStringLiteral("Summary, \"Sales, 2024\", 4-6"));
        shoot(window, QStringLiteral("options-layout.png"));
    }

    CAboutDlg about(&window);
    QTimer::singleShot(0, &about, [&about] {
        shoot(about, QStringLiteral("about.png"));
        about.done(IDOK);
    });
    about.DoModal();

    CFinishDlg finish(&window);
    finish.finishFolder = folder;
    finish.resultNames = {QStringLiteral("Travel expenses.pdf"), QStringLiteral("Budget 2027.pdf"),
                          QStringLiteral("Quarterly figures.pdf")};
    // The first PDF of the sorted list has notes, as a workbook from elsewhere would.
    finish.resultNotes.insert(
        QStringLiteral("Budget 2027.pdf"),
        {QStringLiteral("Calibri replaced by Carlito (same widths)"),
         QStringLiteral("the hidden sheet \"Rates\" was not printed"),
         QStringLiteral("file:///C:/Pictures/logo.png was not fetched or followed"),
         QStringLiteral("its macros were not run")});
    QTimer::singleShot(0, &finish, [&finish] {
        shoot(finish, QStringLiteral("finish.png"));
        finish.done(IDCANCEL);
    });
    finish.DoModal();

    CPasswordDlg locked(folder + QStringLiteral("/Salaries 2027.xlsx"), &window);
    QTimer::singleShot(0, &locked, [&locked] {
        shoot(locked, QStringLiteral("password.png"));
        locked.SendCommand(IDCANCEL);
    });
    locked.DoModal();
    return 0;
}

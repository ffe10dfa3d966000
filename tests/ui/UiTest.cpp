// Tables of file names and texts read best as plain literals here.
#undef QT_NO_CAST_FROM_ASCII
#undef QT_NO_CAST_TO_ASCII

#include "AboutBoxIds.h"
#include "AdvancedPageIds.h"
#include "AutomationRegistry.h"
#include "CAboutDlg.h"
#include "CAdvanceDlg.h"
#include "CAlphaButton.h"
#include "CConvertDlg.h"
#include "CFinishDlg.h"
#include "CZembrinApp.h"
#include "CZembrinDlg.h"
#include "DescriptionPageIds.h"
#include "Fakes.h"
#include "FileListPageIds.h"
#include "FinishDialogIds.h"
#include "FinishWatch.h"
#include "LayoutPageIds.h"
#include "MainWindowIds.h"
#include "MainWindowSkin.h"
#include "MessageBoxes.h"
#include "OptionChoices.h"
#include "Pacing.h"
#include "SecurityPageIds.h"
#include "Shell.h"
#include "StartArguments.h"
#include "TestFiles.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <tuple>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// The desktop as the tests see it: choosers answered in advance, opened addresses kept.
class RecordingShell final : public Shell
{
public:
    // Records the filter and returns the list set in advance; an empty `nextFiles` acts as a
    // cancelled chooser.
    QStringList chooseFilesToOpen(QWidget*, const QString& filter) override
    {
        lastFilter = filter;
        return nextFiles;
    }
    // Records where the chooser would open and returns `nextFolder`; an empty string acts as no
    // choice.
    QString chooseFolder(QWidget*, const QString& start) override
    {
        folderStart = start;
        return nextFolder;
    }
    // Keeps the address and reports success without opening anything.
    bool open(const QUrl& url) override
    {
        opened << url;
        return true;
    }
    void showInFolder(const QString& path) override { shown << path; }
    void notify(const QString& summary, const QString& body) override
    {
        // Summary and body are joined with '|' into one string, so a test compares a single list
        // entry.
        notices << summary + QLatin1Char('|') + body;
    }

    // `init()` assigns a fresh `RecordingShell` before each test, so every field here starts
    // empty.
    QStringList nextFiles;
    QString nextFolder;
    QString folderStart;
    QStringList notices;
    QString lastFilter;
    QList<QUrl> opened;
    QStringList shown;
};

// A converter that can be held in the middle of a file, so that a test can try the
// windows while a run is under way. Each file it converts becomes a small PDF.
class GatedConverter
{
public:
    // Runs on the run's worker thread. Under the mutex it records the version, counts the entry
    // and wakes any waiter, then blocks until the gate is open. The output path is the
    // destination, '/', the source's complete base name and ".pdf": "/out" and "/in/zeta.xlsx"
    // give "/out/zeta.pdf". A source whose path contains "broken" fails after entering, so it
    // counts in `entered()` but writes no file and adds no title.
    ConverterResult convert(const ConversionTarget& target, const QString& source)
    {
        {
            std::unique_lock lock(m_mutex);
            seenVersions << target.settings.pdfVersion;
            ++m_entered;
            m_changed.notify_all();
            // The predicate makes a `release()` that came before the wait still let the call
            // through, and keeps a spurious wake-up from passing.
            m_changed.wait(lock, [this] { return m_open; });
        }
        ConverterResult result;
        result.outputPath = target.destinationFolder + QLatin1Char('/') +
                            QFileInfo(source).completeBaseName() + QStringLiteral(".pdf");
        if (source.contains(QLatin1String("broken"))) {
            result.failure = QStringLiteral("the workbook does not open");
            return result;
        }
        writeFile(result.outputPath, "%PDF-1.4\n");
        result.written = true;
        seenTitles << target.settings.title;
        return result;
    }
    // Closes the gate: the next file to enter `convert` waits there until `release()`.
    void hold()
    {
        std::lock_guard lock(m_mutex);
        m_open = false;
    }
    // Opens the gate and wakes every waiting call.
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // Counts the files that reached the gate, including the ones still held and the ones that then
    // failed.
    int entered()
    {
        std::lock_guard lock(m_mutex);
        return m_entered;
    }
    QStringList seenTitles;
    QStringList seenVersions;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Open at the start, so a test that never calls `hold()` converts straight through.
    bool m_open = true;
    int m_entered = 0;
};

// The main window over fake converters and services, shown like the real one.
struct Harness
{
    // The Excel and Word converters both route through `gate`, so a test can hold any workbook
    // run. The dialog is built last, over a `ConversionRun` that borrows the converter table, the
    // services and the job watch. It is destroyed first, because members are destroyed in reverse
    // order.
    Harness()
    {
        converters.excel = [this](const ConversionTarget& t, const QString& s, ConverterServices&) {
            return gate.convert(t, s);
        };
        // Copies the same forwarding function, so Word files pass through the gate as well.
        converters.word = converters.excel;
        // Built in the constructor body, after the converter table is filled.
        dialog.emplace(run);
        // As DoModal builds it, but without a nested event loop, so that the test
        // drives the window from here.
        dialog->Create(nullptr);
        dialog->show();
        // The window must be mapped before a test reads geometry, grabs pixels or sends keys.
        QVERIFY(QTest::qWaitForWindowExposed(&*dialog));
    }
    // The gate is released first, so a worker held in `convert` can finish; `WaitForRun` would
    // otherwise wait forever. Only then is a still-visible dialog cancelled.
    ~Harness()
    {
        gate.release();
        dialog->convertPage().WaitForRun();
        // Tests that end the dialog themselves leave it hidden, and it is not ended twice.
        if (dialog->isVisible())
            dialog->done(IDCANCEL);
    }

    // Yields null when the control under `id` is not a line edit.
    QLineEdit* mainEdit(int id) { return qobject_cast<QLineEdit*>(dialog->GetDlgItem(id)); }
    QString statusText() { return dialog->GetDlgItemText(MainWindow::IDC_STATUS); }
    CListCtrlEx& list() { return dialog->convertPage().fileList(); }
    CSecurityDlg& security() { return dialog->optionsPage().securityPage(); }
    // A real `click()` emits the button's signals, so the page reacts as to a user's click.
    void click(CDialog& page, int id)
    {
        qobject_cast<QAbstractButton*>(page.GetDlgItem(id))->click();
    }
    // Adds rows directly to the list, without the page's checks or size lookup. Column 0 holds the
    // path, column 2 the suffix, and the size column stays empty.
    void addRows(const QStringList& paths)
    {
        for (const QString& p : paths) {
            const int row = list().GetItemCount();
            list().InsertItem(row, p);
            list().SetItemText(row, 2, QFileInfo(p).suffix());
        }
    }
    // Column 0 of every row, in list order.
    QStringList rows()
    {
        QStringList r;
        for (int i = 0; i < list().GetItemCount(); ++i)
            r << list().GetItemText(i, 0);
        return r;
    }
    // The texts of the message boxes recorded since the last `MessageBoxes::Reset()`.
    QStringList shownTexts()
    {
        QStringList texts;
        for (const ShownMessage& m : MessageBoxes::Shown())
            texts << m.text;
        return texts;
    }

    ScratchFolder work;
    FakeProcessRunner runner;
    FakeSpooler spooler;
    FakePrompter prompter;
    ImmediatePacing pacing;
    AutomationRegistry registry;
    // The services borrow the fakes above and use the scratch folder as their work path. Those
    // members are declared earlier, so they outlive every user.
    ConverterServices services{runner, spooler, prompter, pacing, registry, work.path(), QString()};
    GatedConverter gate;
    ConverterTable converters;
    FakeJobWatch jobs;
    // `BorrowedRunParts` refers to `converters`, `services` and `jobs`, all declared above it, so
    // they outlive the run.
    ConversionRun run{std::make_unique<BorrowedRunParts>(converters, services, jobs)};
    // An optional, so the dialog can be built in the constructor body after the converter table is
    // set up.
    std::optional<CZembrinDlg> dialog;
};

QMimeData* fileUrls(const QStringList& paths)
{
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << QUrl::fromLocalFile(p);
    mime->setUrls(urls);
    return mime;
}

// Sends a drag-enter and then a drop to the list's viewport, the widget that receives drops in an
// item view. The MIME data belongs to `mime`, which outlives both synchronously sent events.
void dropOn(CListCtrlEx& list, const QStringList& paths)
{
    std::unique_ptr<QMimeData> mime(fileUrls(paths));
    // A point inside the viewport, near its top-left corner.
    const QPointF at(20, 20);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &drop);
}

} // namespace

class UiTest : public QObject
{
    Q_OBJECT

private slots:
    // The shell's address is given once; `init()` replaces its contents, not the object, so the
    // pointer stays valid for every test.
    void initTestCase() { SetShell(&shell); }
    void init()
    {
        // Clears the boxes recorded by the previous test and sets no answers in advance.
        MessageBoxes::Reset();
        MessageBoxes::AnswerInAdvance({});
        // Copy-assigns a fresh recorder, which empties every list and preset choice.
        shell = RecordingShell();
    }
    // The shell is unset before `shell` is destroyed with the test object.
    void cleanupTestCase() { SetShell(nullptr); }

    // The window and its skin: size, shape, layout, and the pictures where they belong.
    void mainWindowLayout()
    {
        Harness h;
        CZembrinDlg& d = *h.dialog;
        // The window keeps the fixed size of its skin.
        QCOMPARE(d.size(), QSize(774, 500));
        QCOMPARE(d.windowTitle(), QStringLiteral("Tabloria"));
        QVERIFY(d.windowFlags() & Qt::FramelessWindowHint);
        const QRegion shape = d.mask();
        // The two opposite corners lie outside the window's shape. Points 4 pixels along the top
        // and left edges, and the centre, lie inside it.
        QVERIFY(!shape.contains(QPoint(0, 0)));
        QVERIFY(!shape.contains(QPoint(773, 499)));
        QVERIFY(shape.contains(QPoint(4, 0)) && shape.contains(QPoint(0, 4)) &&
                shape.contains(QPoint(387, 250)));
        // Title-bar and toolbar buttons sit at fixed positions in window coordinates; Convert and
        // Browse are checked only for size.
        QCOMPARE(d.GetDlgItem(MainWindow::IDC_MINIMISE)->geometry(), QRect(698, 2, 26, 17));
        QCOMPARE(d.GetDlgItem(MainWindow::IDC_CLOSE)->geometry(), QRect(724, 2, 42, 17));
        QCOMPARE(d.GetDlgItem(MainWindow::IDC_HOME)->geometry(), QRect(153, 59, 92, 36));
        QCOMPARE(d.GetDlgItem(MainWindow::IDC_INFO)->geometry(), QRect(393, 59, 92, 39));
        QCOMPARE(d.GetDlgItem(MainWindow::IDC_HELP)->geometry(), QRect(512, 59, 94, 39));
        QCOMPARE(d.GetDlgItem(MainWindow::IDC_CONVERT)->size(), QSize(130, 39));
        QCOMPARE(d.GetDlgItem(MainWindow::IDC_BROWSE)->size(), QSize(80, 23));
        QCOMPARE(d.tabStrip().geometry(), QRect(9, 103, 756, 35));
        // Both pages share one rectangle below the tab strip; only one of them is shown at a time.
        QCOMPARE(d.convertPage().geometry(), QRect(17, 138, 739, 181));
        QCOMPARE(d.optionsPage().geometry(), QRect(17, 138, 739, 181));
        QCOMPARE(d.tabStrip().count(), 2);
        QCOMPARE(d.tabStrip().tabText(0), QStringLiteral("File(s) List"));
        QCOMPARE(d.GetDlgItemText(MainWindow::IDC_STATUS), QStringLiteral("Not Started."));

        // Five separators, 120 pixels apart from x = 139: each shows the separator
        // picture while the toolbar band shows beside it.
        MainWindowSkin skin;
        // The skin is loaded separately here, so pixels of the window can be compared with the
        // skin's own pictures.
        skin.Load();
        const QImage shot = d.grab().toImage();
        // The separator picture scaled to the 2 × 50 size it is drawn at; row 25 is its middle.
        const QImage separator = skin.separator.scaled(2, 50);
        for (int i = 0; i < 5; ++i) {
            // For i = 2 the separator's left edge is at x = 139 + 240 = 379, at y = 53.
            const QRect s = MainWindowLayout::Separator(d.rect(), i);
            QCOMPARE(s.topLeft(), QPoint(139 + 120 * i, 53));
            QCOMPARE(shot.pixel(s.left(), s.top() + 25), separator.pixel(0, 25));
        }
        // The toolbar band is a plain copy of its picture's slices.
        QCOMPARE(shot.pixel(10, 80), skin.toolbar.pixel(1, 27));
        // The destination panel's rule: RGB(99,142,201) along its top.
        QCOMPARE(QColor(shot.pixel(400, 500 - 175)), QColor(99, 142, 201));
        // Both points are counted up from the window's bottom edge: y = 325 for the rule and y =
        // 388 for the second colour.
        QCOMPARE(QColor(shot.pixel(700, 500 - 112)), QColor(211, 228, 250));
    }

    // The skinned buttons blend their rounded edges over the panel behind them at every
    // scale (this test also runs at QT_SCALE_FACTOR 1.25, 1.5 and 2), and at a whole
    // ratio their pictures are the skin's own pixels for that ratio, not enlarged ones.
    void buttonCornersShowThePanelAtEveryScale()
    {
        Harness h;
        CZembrinDlg& d = *h.dialog;
        const QImage shot = d.grab().toImage();
        // The grab's ratio is the device pixel ratio the window paints at, 1.25 and so on under
        // `QT_SCALE_FACTOR`.
        const qreal ratio = shot.devicePixelRatio();
        QCOMPARE(ratio, d.devicePixelRatioF());
        // Maps logical to device pixels with rounding. At 1.25, (698, 2) becomes (873, 3).
        const auto device = [ratio](int x, int y) {
            return QPoint(qRound(x * ratio), qRound(y * ratio));
        };
        for (const int id :
             {MainWindow::IDC_CONVERT, MainWindow::IDC_HOME, MainWindow::IDC_INFO,
              MainWindow::IDC_HELP, MainWindow::IDC_MINIMISE, MainWindow::IDC_CLOSE}) {
            const QRect r = d.GetDlgItem(id)->geometry();
            // The close button's left neighbour is the minimise button: look right of it.
            const bool right = id == MainWindow::IDC_CLOSE;
            // For Close the corner is the last device column of the button's top row, and the
            // panel is sampled 3 pixels to its right. For the others the corner is the first
            // column, and the panel is 3 pixels to its left. At ratio 1 the Close button (724, 2,
            // 42, 17) gives corner x = 765 and panel x = 768.
            const QPoint corner =
                right ? device(r.right() + 1, r.top()) - QPoint(1, 0) : device(r.left(), r.top());
            const QPoint panel = corner + QPoint(right ? 3 : -3, 0);
            const QColor seen = shot.pixelColor(corner);
            const QColor behind = shot.pixelColor(panel);
            const QString where = QStringLiteral("button %1 at %2: corner %3, panel %4")
                                      .arg(id)
                                      .arg(ratio)
                                      .arg(seen.name(), behind.name());
            // Each colour channel must lie within 40 of the panel's, so the corner shows the panel
            // blended in rather than a square edge.
            QVERIFY2(std::abs(seen.red() - behind.red()) < 40 &&
                         std::abs(seen.green() - behind.green()) < 40 &&
                         std::abs(seen.blue() - behind.blue()) < 40,
                     qPrintable(where));
        }
        // Only the whole ratios have frames of their own to compare with; at the other scales only
        // the corners are checked.
        if (ratio != 1.0 && ratio != 2.0)
            return;
        auto* convert = static_cast<CAlphaButton*>(d.GetDlgItem(MainWindow::IDC_CONVERT));
        // At ratio 2 the double-size frame is used, otherwise the ordinary one; frame 0 is
        // compared.
        const QImage& frame = ratio == 2.0 ? convert->DoubleFrame(0) : convert->Frame(0);
        QVERIFY(!frame.isNull());
        // The button's top-left corner in device pixels.
        const QPoint origin = device(convert->x(), convert->y());
        const int y = frame.height() / 2;
        // Compares the middle row over the middle half of the width. For a frame 260 pixels wide,
        // x runs from 65 to 194.
        for (int x = frame.width() / 4; x < frame.width() * 3 / 4; ++x)
            QCOMPARE(shot.pixel(origin + QPoint(x, y)), frame.pixel(x, y));
    }

    // Tab walks the controls in the order of the window's template, then the page's;
    // the skinned controls show where the focus is; screen readers learn what each
    // painted control is.
    void keyboardAndScreenReaders()
    {
        Harness h;
        CZembrinDlg& d = *h.dialog;
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QList<int> order;
        QWidget* w = d.GetDlgItem(MainWindow::IDC_HELP);
        w->setFocus(Qt::TabFocusReason);
        // Each control carries its identifier in the "controlId" property; a widget without it
        // reads as 0. The walk stops when the focus comes back to a control already recorded, or
        // after 16 steps if the order never closes.
        for (int i = 0;
             i < 16 && !order.contains(QApplication::focusWidget()->property("controlId").toInt());
             ++i) {
            order << QApplication::focusWidget()->property("controlId").toInt();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // Thirteen controls: the window's own in template order, then the file list page's.
        QCOMPARE(
            order,
            (QList<int>{MainWindow::IDC_HELP, MainWindow::IDC_INFO, MainWindow::IDC_HOME,
                        MainWindow::IDC_MINIMISE, MainWindow::IDC_CLOSE, MainWindow::IDC_TAB,
                        MainWindow::IDC_DESTINATION, MainWindow::IDC_BROWSE,
                        MainWindow::IDC_CONVERT, FileListPage::IDC_FILE_LIST, FileListPage::IDC_ADD,
                        FileListPage::IDC_REMOVE, FileListPage::IDC_REMOVE_ALL}));

        // A button reached with Tab shows the mark; the same button without focus does not.
        auto* help = static_cast<CAlphaButton*>(d.GetDlgItem(MainWindow::IDC_HELP));
        // Focus given for Tab turns the focus mark on.
        help->setFocus(Qt::TabFocusReason);
        QVERIFY(help->ShowsFocusMark());
        const QImage marked = help->grab().toImage();
        d.GetDlgItem(MainWindow::IDC_INFO)->setFocus(Qt::TabFocusReason);
        QVERIFY(!help->ShowsFocusMark());
        const QImage plain = help->grab().toImage();
        const qreal ratio = plain.devicePixelRatio();
        // A point on the focus ring, 20 pixels across and 3 down in logical pixels, scaled to the
        // grab's device pixels.
        const QPoint onRing(qRound(20 * ratio), qRound(3 * ratio));
        QVERIFY(marked.pixelColor(onRing) != plain.pixelColor(onRing));
        // Once the focus has moved to Info, the accessible state no longer reports Help as
        // focused.
        QCOMPARE(QAccessible::queryAccessibleInterface(help)->state().focused, 0);
        // A click gives the focus without the mark, as on the desktop.
        QTest::mouseClick(help, Qt::LeftButton);
        // Focus arrives, but the mark stays off.
        QVERIFY(help->hasFocus() && !help->ShowsFocusMark());

        // The tab strip marks its current tab while it has the focus.
        CXPTabCtrl& tabs = d.tabStrip();
        // A picture taken before the strip has the focus, for comparison after it gains it.
        const QImage tabsPlain = tabs.grab().toImage();
        tabs.setFocus(Qt::TabFocusReason);
        QVERIFY(tabs.grab().toImage() != tabsPlain);
        QVERIFY(QAccessible::queryAccessibleInterface(&tabs)->state().focused);

        // Each painted button reports the Button role and its name to screen readers.
        for (const auto& [id, name] :
             std::initializer_list<std::pair<int, QString>>{{MainWindow::IDC_HELP, "Help"},
                                                            {MainWindow::IDC_INFO, "Info"},
                                                            {MainWindow::IDC_HOME, "Home"},
                                                            {MainWindow::IDC_MINIMISE, "Minimize"},
                                                            {MainWindow::IDC_CLOSE, "Close"},
                                                            {MainWindow::IDC_CONVERT, "Convert"},
                                                            {MainWindow::IDC_BROWSE, "Browse"}}) {
            QAccessibleInterface* button = QAccessible::queryAccessibleInterface(d.GetDlgItem(id));
            QCOMPARE(button->role(), QAccessible::Button);
            QCOMPARE(button->text(QAccessible::Name), name);
        }
        for (const auto& [id, name] : std::initializer_list<std::pair<int, QString>>{
                 {FileListPage::IDC_ADD, "Add file(s)"},
                 {FileListPage::IDC_REMOVE, "Remove"},
                 {FileListPage::IDC_REMOVE_ALL, "Remove All"}}) {
            QAccessibleInterface* button =
                QAccessible::queryAccessibleInterface(d.convertPage().GetDlgItem(id));
            QCOMPARE(button->role(), QAccessible::Button);
            QCOMPARE(button->text(QAccessible::Name), name);
        }

        // Children of other roles are skipped; only the page tabs' names are collected.
        QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(&tabs);
        QCOMPARE(strip->role(), QAccessible::PageTabList);
        QStringList tabNames;
        for (int i = 0; i < strip->childCount(); ++i)
            if (strip->child(i)->role() == QAccessible::PageTab)
                tabNames << strip->child(i)->text(QAccessible::Name);
        QCOMPARE(tabNames, (QStringList{"File(s) List", "Advanced Options"}));

        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(&d.progressBar());
        QCOMPARE(bar->role(), QAccessible::ProgressBar);
        QVERIFY(!bar->text(QAccessible::Name).isEmpty());
        // The message carries 3 and 10, which the bar reports as value 3 of maximum 10 and as the
        // text "30%".
        SendMessageW(&*h.dialog, WM_SETPROGRESS, 3, 10);
        QAccessibleValueInterface* value = bar->valueInterface();
        QVERIFY(value != nullptr);
        QCOMPARE(value->currentValue().toInt(), 3);
        QCOMPARE(value->maximumValue().toInt(), 10);
        QCOMPARE(bar->text(QAccessible::Value), QStringLiteral("30%"));

        // The file list's header names its columns.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&h.list());
        // Only column-header children count; the list's rows are skipped.
        QStringList headings;
        for (int i = 0; i < list->childCount(); ++i)
            if (list->child(i)->role() == QAccessible::ColumnHeader)
                headings << list->child(i)->text(QAccessible::Name);
        QCOMPARE(headings, (QStringList{"Path", "Size", "Type"}));
    }

    // The three messages of the page and the worker.
    void windowMessages()
    {
        Harness h;
        const QString text = QStringLiteral("Begin Convert...");
        // `StringParam` wraps the string so that it can travel in the message's second parameter.
        SendMessageW(&*h.dialog, WM_SETSTATUSTEXT, 0, StringParam(text));
        QCOMPARE(h.statusText(), text);
        SendMessageW(&*h.dialog, WM_SETPROGRESS, 3, 10);
        // A progress message shows the bar.
        QCOMPARE(h.dialog->progressBar().showBar.load(), 1);
        // 3 of 10 fills 3/10 of 300 pixels, which is 90.
        QCOMPARE(h.dialog->progressBar().FilledWidth(300), 90);
        const QString folder = QStringLiteral("/srv/out/");
        // The save-folder message writes the destination edit and hides the bar.
        SendMessageW(&*h.dialog, WM_SETSAVEFOLDER, 0, StringParam(folder));
        QCOMPARE(h.dialog->progressBar().showBar.load(), 0);
        QCOMPARE(h.mainEdit(MainWindow::IDC_DESTINATION)->text(), folder);
    }

    // Each row sets the security switch, the user switch and password, and the owner switch and
    // password. It names the single message Convert must show and whether the owner switch is
    // checked afterwards.
    void passwordChecks_data()
    {
        QTest::addColumn<bool>("security");
        QTest::addColumn<bool>("userOn");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("ownerOn");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("ownerCheckedAfter");
        // Security is off, yet the owner switch is on with no password. The message still asks for
        // the owner password, since the checks read the switches' members.
        QTest::newRow("owner on and empty, security off") << false << false << "" << true << ""
                                                          << "Please Input OwnerPassword" << true;
        QTest::newRow("user on and empty") << true << true << "" << true << "o"
                                           << "Please Input UserPassword" << true;
        // A user password with the owner switch off and empty: the message asks for the owner
        // password, the owner switch ends up checked, and its edit is enabled.
        QTest::newRow("user typed, owner empty and off") << true << true << "u" << false << ""
                                                         << "Please Input OwnerPassword" << true;
        // With both passwords typed, the checks pass. Convert then stops at the page's empty list.
        QTest::newRow("both typed: the page's own checks follow")
            << true << true << "u" << true << "o"
            << "No Word or Excel File" << true;
        // With nothing switched on, the owner switch stays off.
        QTest::newRow("no passwords") << false << false << "" << false << ""
                                      << "No Word or Excel File" << false;
    }
    void passwordChecks()
    {
        QFETCH(bool, security);
        QFETCH(bool, userOn);
        QFETCH(QString, user);
        QFETCH(bool, ownerOn);
        QFETCH(QString, owner);
        QFETCH(QString, message);
        QFETCH(bool, ownerCheckedAfter);
        Harness h;
        CSecurityDlg& s = h.security();
        // The switches are set as a user could leave them (security may be off while
        // an owner switch stayed on only by data, as the checks read members).
        s.CheckDlgButton(SecurityPage::IDC_SECURITY, security);
        s.CheckDlgButton(SecurityPage::IDC_USER_SWITCH, userOn);
        s.CheckDlgButton(SecurityPage::IDC_OWNER_SWITCH, ownerOn);
        s.SetDlgItemText(SecurityPage::IDC_USER_PASSWORD, user);
        s.SetDlgItemText(SecurityPage::IDC_OWNER_PASSWORD, owner);
        // The harness has no rows, so a Convert that passes the password checks stops with the
        // empty-list message.
        h.dialog->SendCommand(MainWindow::IDC_CONVERT);
        // Exactly one box per row: each check stops at its first complaint.
        QCOMPARE(h.shownTexts(), QStringList{message});
        QCOMPARE(s.IsDlgButtonChecked(SecurityPage::IDC_OWNER_SWITCH) != 0, ownerCheckedAfter);
        // Only in the row with a user password and no owner password.
        if (userOn && !user.isEmpty() && owner.isEmpty())
            QVERIFY(s.GetDlgItem(SecurityPage::IDC_OWNER_PASSWORD)->isEnabled());
    }

    // The security page's state table, click by click.
    void securityStates()
    {
        Harness h;
        CSecurityDlg& s = h.security();
        const auto enabled = [&s](int id) { return s.GetDlgItem(id)->isEnabled(); };
        const QList<int> below{SecurityPage::IDC_USER_SWITCH, SecurityPage::IDC_OWNER_SWITCH,
                               SecurityPage::IDC_NO_COPYING,  SecurityPage::IDC_NO_FORM_FILLING,
                               SecurityPage::IDC_NO_CHANGING, SecurityPage::IDC_NO_PRINTING,
                               SecurityPage::IDC_LOW,         SecurityPage::IDC_HIGH,
                               SecurityPage::IDC_AES};
        // At the start only the security switch is enabled; everything below it and both password
        // edits are greyed.
        QVERIFY(enabled(SecurityPage::IDC_SECURITY));
        for (int id : below)
            QVERIFY2(!enabled(id), qPrintable(QString::number(id)));
        QVERIFY(!enabled(SecurityPage::IDC_USER_PASSWORD) &&
                !enabled(SecurityPage::IDC_OWNER_PASSWORD));
        QCOMPARE(s.IsDlgButtonChecked(SecurityPage::IDC_LOW), 1);
        // The password edits mask what is typed.
        QVERIFY(
            qobject_cast<QLineEdit*>(s.GetDlgItem(SecurityPage::IDC_USER_PASSWORD))->echoMode() ==
            QLineEdit::Password);

        h.click(s, SecurityPage::IDC_SECURITY); // security on, no password
        for (int id : below)
            QVERIFY(enabled(id));
        QVERIFY(!enabled(SecurityPage::IDC_USER_PASSWORD) &&
                !enabled(SecurityPage::IDC_OWNER_PASSWORD));
        // The click also updates the page's member, not just the check box.
        QCOMPARE(s.securityEnabled, 1);

        h.click(s, SecurityPage::IDC_AES); // the third level, AES-256
        QCOMPARE(s.GetDlgItemText(SecurityPage::IDC_AES), QStringLiteral("High(256-bit AES)"));
        // Copies the controls into the members, so the level can be read. AES is level 2; High is
        // 1, as the last check shows.
        s.UpdateData(true);
        QCOMPARE(s.encryptionLevel, 2);
        // The three levels act as one radio group: choosing AES clears Low and High.
        QCOMPARE(s.IsDlgButtonChecked(SecurityPage::IDC_LOW) +
                     s.IsDlgButtonChecked(SecurityPage::IDC_HIGH),
                 0);
        // The copying restriction and High are set here, to check later that they survive security
        // being switched off and on.
        h.click(s, SecurityPage::IDC_NO_COPYING);
        h.click(s, SecurityPage::IDC_HIGH);
        h.click(s, SecurityPage::IDC_USER_SWITCH); // user password on: both switches and both edits
        QCOMPARE(s.IsDlgButtonChecked(SecurityPage::IDC_OWNER_SWITCH), 1);
        QVERIFY(enabled(SecurityPage::IDC_USER_PASSWORD) &&
                enabled(SecurityPage::IDC_OWNER_PASSWORD));
        QCOMPARE(s.userPasswordEnabled, 1);
        QCOMPARE(s.ownerPasswordEnabled, 1);
        // Typed now to check later that switching the user password off keeps the text.
        s.SetDlgItemText(SecurityPage::IDC_USER_PASSWORD, QStringLiteral("reader"));

        h.click(s, SecurityPage::IDC_OWNER_SWITCH); // owner off with user on: user stays, owner
                                                    // edit greyed
        QCOMPARE(s.IsDlgButtonChecked(SecurityPage::IDC_USER_SWITCH), 1);
        QVERIFY(!enabled(SecurityPage::IDC_OWNER_PASSWORD));

        h.click(s, SecurityPage::IDC_USER_SWITCH); // user off: both cleared, typed passwords kept
        QCOMPARE(s.IsDlgButtonChecked(SecurityPage::IDC_USER_SWITCH) +
                     s.IsDlgButtonChecked(SecurityPage::IDC_OWNER_SWITCH),
                 0);
        QVERIFY(!enabled(SecurityPage::IDC_USER_PASSWORD) &&
                !enabled(SecurityPage::IDC_OWNER_PASSWORD));
        QCOMPARE(s.GetDlgItemText(SecurityPage::IDC_USER_PASSWORD), QStringLiteral("reader"));

        h.click(s, SecurityPage::IDC_OWNER_SWITCH); // owner only
        QVERIFY(enabled(SecurityPage::IDC_OWNER_PASSWORD) &&
                !enabled(SecurityPage::IDC_USER_PASSWORD));

        h.click(s, SecurityPage::IDC_SECURITY); // security off: everything greyed, switches cleared
        for (int id : below)
            QVERIFY(!enabled(id));
        QCOMPARE(s.ownerPasswordEnabled + s.userPasswordEnabled, 0);
        h.click(s, SecurityPage::IDC_SECURITY); // on again: switches stay off, boxes and level kept
        QCOMPARE(s.IsDlgButtonChecked(SecurityPage::IDC_OWNER_SWITCH), 0);
        QCOMPARE(s.IsDlgButtonChecked(SecurityPage::IDC_NO_COPYING), 1);
        QCOMPARE(s.IsDlgButtonChecked(SecurityPage::IDC_HIGH), 1);
        // The level read back is High's, 1, not AES's 2.
        QCOMPARE(s.encryptionLevel, 1);
    }

    // The group boxes of the white security page are frames around white, not shaded
    // panels: the check boxes' white does not stand out as boxes.
    void securityGroupsAreWhiteInside()
    {
        Harness h;
        CSecurityDlg& s = h.security();
        // Each group's geometry is relative to its parent, and the samples are read from the
        // page's grab in those coordinates.
        const QImage shot = s.grab().toImage();
        const QList<QGroupBox*> groups = s.findChildren<QGroupBox*>();
        QVERIFY(!groups.isEmpty());
        for (const QGroupBox* group : groups) {
            const QRect g = group->geometry();
            // Four pixels inside the bottom-left corner must be white; on the left edge itself the
            // frame's line must not be.
            QCOMPARE(QColor(shot.pixel(g.left() + 4, g.bottom() - 4)), QColor(Qt::white));
            QVERIFY(QColor(shot.pixel(g.left(), g.bottom() - 4)) != QColor(Qt::white));
        }
    }

    void advancedLists()
    {
        Harness h;
        CAdvancedDlg& a = h.dialog->optionsPage().advancedPage();
        // "Alternate EMF Rendering": a box without a text, smaller in its template
        // than the style's box, shows the whole box.
        const QWidget* alternate = a.GetDlgItem(AdvancedPage::IDC_EMF_RENDERING);
        // Expanding to the size hint changes nothing only when the widget is at least as large as
        // its hint in both directions.
        QCOMPARE(alternate->size().expandedTo(alternate->sizeHint()), alternate->size());
        // Expected items, in the order each list shows them.
        const QList<std::pair<int, QStringList>> lists{
            {AdvancedPage::IDC_PAGE_LAYOUT, {"Continuous"}},
            {AdvancedPage::IDC_PAGE_MODE, {"Bookmarks", "Normal"}},
            {AdvancedPage::IDC_DOCUMENT_COMPRESSION, {"Flate", "LZW"}},
            {AdvancedPage::IDC_IMAGE_COMPRESSION, {"Flate", "JPEG", "Automatic"}},
            {AdvancedPage::IDC_JPEG_QUALITY, {"Minimum", "Low", "Medium", "Maximum"}},
            {AdvancedPage::IDC_PDF_VERSION,
             {"V1.3(Acrobat 4.xx)", "V1.4(Acrobat 4.xx)", "V1.5(Acrobat 4.xx)",
              "PDF/A-2b (archive)"}}};
        for (const auto& [id, items] : lists) {
            auto* combo = qobject_cast<QComboBox*>(a.GetDlgItem(id));
            // Each list must exist and must not be editable, so only its items can be chosen.
            QVERIFY(combo != nullptr && !combo->isEditable());
            QStringList shown;
            for (int i = 0; i < combo->count(); ++i)
                shown << combo->itemText(i);
            QCOMPARE(shown, items);
            // The sorted page modes start at "Normal", the others at their first item.
            QCOMPARE(combo->currentText(),
                     id == AdvancedPage::IDC_PAGE_MODE ? QStringLiteral("Normal") : items.first());
        }
        QCOMPARE(a.IsDlgButtonChecked(AdvancedPage::IDC_EMF_RENDERING), 0);
        const ConversionSettings defaults = h.dialog->optionsPage().CaptureSettings();
        // Untouched pages capture exactly a default-built `ConversionSettings`.
        QCOMPARE(defaults, ConversionSettings{});
        QVERIFY(!defaults.showBookmarks());
        auto* modes = qobject_cast<QComboBox*>(a.GetDlgItem(AdvancedPage::IDC_PAGE_MODE));
        // Choosing the Bookmarks page mode turns `showBookmarks()` on.
        modes->setCurrentIndex(modes->findText(QStringLiteral("Bookmarks")));
        QVERIFY(h.dialog->optionsPage().CaptureSettings().showBookmarks());
    }

    // What the user typed reaches the run exactly, whatever tab is shown, and
    // switching tabs keeps every value.
    void tabsKeepTypedValues()
    {
        Harness h;
        CZembrinDlg& d = *h.dialog;
        CAdvanceDlg& options = d.optionsPage();
        // The click lands in the middle of tab 1, the options.
        QTest::mouseClick(&d.tabStrip(), Qt::LeftButton, {}, d.tabStrip().GetItemRect(1).center());
        QVERIFY(options.isVisible() && !d.convertPage().isVisible());
        // The description page is the first inner page shown.
        QVERIFY(options.descriptionPage().isVisible());

        options.descriptionPage().SetDlgItemText(DescriptionPage::IDC_TITLE,
                                                 QStringLiteral("Budget 2027"));
        // The line break is typed as CR LF and must reach the run unchanged.
        options.descriptionPage().SetDlgItemText(DescriptionPage::IDC_KEYWORDS,
                                                 QStringLiteral("one\r\ntwo"));
        // Return in the title must not close the window or switch page.
        QTest::keyClick(options.descriptionPage().GetDlgItem(DescriptionPage::IDC_TITLE),
                        Qt::Key_Return);
        QVERIFY(options.descriptionPage().isVisible());

        CXPTabCtrl* inner = options.findChild<CXPTabCtrl*>();
        QVERIFY(inner != nullptr);
        // Inner tab 1 holds the security page.
        QTest::mouseClick(inner, Qt::LeftButton, {}, inner->GetItemRect(1).center());
        QVERIFY(options.securityPage().isVisible() && !options.descriptionPage().isVisible());
        // Security is turned on, then the test leaves for inner tab 0, the file list, and back to
        // the options.
        h.click(options.securityPage(), SecurityPage::IDC_SECURITY);
        QTest::mouseClick(inner, Qt::LeftButton, {}, inner->GetItemRect(0).center());
        QTest::mouseClick(&d.tabStrip(), Qt::LeftButton, {}, d.tabStrip().GetItemRect(0).center());
        QVERIFY(d.convertPage().isVisible());
        QTest::mouseClick(&d.tabStrip(), Qt::LeftButton, {}, d.tabStrip().GetItemRect(1).center());

        // Settings captured after all that switching still hold every typed value.
        const ConversionSettings s = options.CaptureSettings();
        QCOMPARE(s.title, QStringLiteral("Budget 2027"));
        QCOMPARE(s.keywords, QStringLiteral("one\r\ntwo"));
        QCOMPARE(s.securityEnabled, 1);
        QVERIFY(options.descriptionPage().isVisible());
    }

    void addFiles()
    {
        Harness h;
        ScratchFolder folder;
        // 1023 bytes, 2048 bytes and 10 bytes: the sizes below show how kilobytes are rounded.
        writeFile(folder.file("small.xls"), QByteArray(1023, 'x'));
        writeFile(folder.file("two.xlsx"), QByteArray(2048, 'x'));
        writeFile(folder.file("BOOK.XLS"), QByteArray(10, 'x'));
        // The chooser returns a duplicate and a file whose extension is in capitals, in this
        // order.
        shell.nextFiles = {folder.file("small.xls"), folder.file("BOOK.XLS"),
                           folder.file("two.xlsx"), folder.file("small.xls")};
        h.click(h.dialog->convertPage(), FileListPage::IDC_ADD);
        // The capitalised file is refused and the duplicate `small.xls` is added once; the rows
        // keep the chosen order.
        QCOMPARE(h.rows(), (QStringList{folder.file("small.xls"), folder.file("two.xlsx")}));
        // The size is whole kilobytes rounded down: 1023 bytes show as "0 KB" and 2048 as "2 KB".
        QCOMPARE(h.list().GetItemText(0, 1), QStringLiteral("0 KB"));
        QCOMPARE(h.list().GetItemText(1, 1), QStringLiteral("2 KB"));
        QCOMPARE(h.list().GetItemText(1, 2), QStringLiteral("xlsx"));
        // The destination becomes the added files' folder with a trailing '/'.
        QCOMPARE(h.mainEdit(MainWindow::IDC_DESTINATION)->text(), folder.path() + QLatin1Char('/'));
        QCOMPARE(h.statusText(), QStringLiteral("Ready"));
        // All kinds of workbook first, so that the chooser opens on them; the old
        // entry stays.
        const QStringList filters = shell.lastFilter.split(QStringLiteral(";;"));
        // Three filters separated by ";;", the workbooks filter first.
        QCOMPARE(filters.size(), 3);
        QCOMPARE(filters[0], QStringLiteral("Workbooks (*.xls *.xlsx *.xlsm *.xlsb *.xlt *.xltx "
                                            "*.xltm *.ods *.ots *.fods *.csv)"));
        QCOMPARE(filters[1], QStringLiteral("MS Office File(*.xls;*.xlsx) (*.xls *.xlsx)"));
        QCOMPARE(filters[2], QStringLiteral("All Filed (*.*) (*)"));

        // Again, with the same file: still one row. A file that cannot be read for its
        // size gets its row without a size. Cancelling changes nothing but the status.
        shell.nextFiles = {folder.file("small.xls"), folder.file("gone.xls")};
        h.click(h.dialog->convertPage(), FileListPage::IDC_ADD);
        QCOMPARE(h.list().GetItemCount(), 3);
        QCOMPARE(h.list().GetItemText(2, 1), QString());
        // Destination and status are changed so that the cancelled add below can be seen to set
        // the status.
        h.mainEdit(MainWindow::IDC_DESTINATION)->setText(QStringLiteral("/elsewhere/"));
        SendMessageW(&*h.dialog, WM_SETSTATUSTEXT, 0, StringParam(QStringLiteral("x")));
        // An empty choice acts as a cancelled chooser.
        shell.nextFiles = {};
        h.click(h.dialog->convertPage(), FileListPage::IDC_ADD);
        QCOMPARE(h.statusText(), QStringLiteral("Ready"));
        QCOMPARE(h.list().GetItemCount(), 3);
        QCOMPARE(h.mainEdit(MainWindow::IDC_DESTINATION)->text(), folder.path() + QLatin1Char('/'));
    }

    // Every kind of workbook that the chooser's first filter offers is listed, by its
    // extension exactly; the same names in capitals are not.
    void addFilesOfEveryKind_data()
    {
        // One row for each extension in the chooser's first filter.
        QTest::addColumn<QString>("extension");
        for (const char* e :
             {"xls", "xlsx", "xlsm", "xlsb", "xlt", "xltx", "xltm", "ods", "ots", "fods", "csv"})
            QTest::newRow(e) << QString::fromLatin1(e);
    }

    void addFilesOfEveryKind()
    {
        QFETCH(QString, extension);
        Harness h;
        ScratchFolder folder;
        // The lowercase file, 3072 bytes, shows as "3 KB". The capitalised copy has 10 bytes.
        const QString book = folder.file(QStringLiteral("book.") + extension);
        const QString upper = folder.file(QStringLiteral("BOOK.") + extension.toUpper());
        writeFile(book, QByteArray(3072, 'x'));
        writeFile(upper, QByteArray(10, 'x'));
        // The capitalised name comes first, yet only the lowercase one is listed.
        shell.nextFiles = {upper, book};
        h.click(h.dialog->convertPage(), FileListPage::IDC_ADD);
        QCOMPARE(h.rows(), QStringList{book});
        QCOMPARE(h.list().GetItemText(0, 1), QStringLiteral("3 KB"));
        QCOMPARE(h.list().GetItemText(0, 2), extension);
        // The extension must be followed by a space or ')'. "*.xls" inside "*.xlsx" therefore does
        // not count as "xls" being offered.
        QVERIFY(shell.lastFilter.section(QStringLiteral(";;"), 0, 0)
                    .contains(QStringLiteral("*.") + extension + QLatin1Char(' ')) ||
                shell.lastFilter.section(QStringLiteral(";;"), 0, 0)
                    .contains(QStringLiteral("*.") + extension + QLatin1Char(')')));
    }

    void dropWorkbooksOfEveryKind()
    {
        Harness h;
        ScratchFolder folder;
        QStringList dropped;
        QStringList listed;
        // Eleven workbooks of 2048 bytes are dropped with their capitalised twins. Only the
        // lowercase ones are expected, in drop order.
        for (const char* e :
             {"xls", "xlsx", "xlsm", "xlsb", "xlt", "xltx", "xltm", "ods", "ots", "fods", "csv"}) {
            const QString book = folder.file(QStringLiteral("book.") + QLatin1String(e));
            const QString upper =
                folder.file(QStringLiteral("BOOK.") + QString::fromLatin1(e).toUpper());
            writeFile(book, QByteArray(2048, 'x'));
            writeFile(upper, "x");
            dropped << book << upper;
            listed << book;
        }
        // A text file in the same drop is skipped.
        writeFile(folder.file("notes.txt"), "x");
        dropped << folder.file("notes.txt");
        dropOn(h.list(), dropped);
        QCOMPARE(h.rows(), listed);
        for (int row = 0; row < h.list().GetItemCount(); ++row) {
            QCOMPARE(h.list().GetItemText(row, 1), QStringLiteral("2 KB"));
            // The type column holds exactly the extension, so "book." plus it rebuilds the file
            // name.
            QCOMPARE(QStringLiteral("book.") + h.list().GetItemText(row, 2),
                     QFileInfo(listed[row]).fileName());
        }
        // The destination is polled until it shows the dropped files' folder.
        QTRY_COMPARE(h.mainEdit(MainWindow::IDC_DESTINATION)->text(),
                     folder.path() + QLatin1Char('/'));
        QCOMPARE(h.statusText(), QStringLiteral("Ready"));
    }

    void dropFromFileManager()
    {
        Harness h;
        ScratchFolder folder;
        // 4096 bytes show as "4 KB" and 3000 as "2 KB", since 3000 / 1024 rounds down to 2.
        writeFile(folder.file("a.xlsx"), QByteArray(4096, 'a'));
        writeFile(folder.file("b.xls"), QByteArray(3000, 'b'));
        writeFile(folder.file("notes.txt"), "x");
        // The text file in the middle is skipped and the two workbooks keep their order.
        dropOn(h.list(), {folder.file("a.xlsx"), folder.file("notes.txt"), folder.file("b.xls")});
        QCOMPARE(h.rows(), (QStringList{folder.file("a.xlsx"), folder.file("b.xls")}));
        QCOMPARE(h.list().GetItemText(0, 1), QStringLiteral("4 KB"));
        QCOMPARE(h.list().GetItemText(1, 1), QStringLiteral("2 KB"));
        QTRY_COMPARE(h.mainEdit(MainWindow::IDC_DESTINATION)->text(),
                     folder.path() + QLatin1Char('/'));
        QCOMPARE(h.statusText(), QStringLiteral("Ready"));
    }

    void removeRows()
    {
        Harness h;
        CConvertDlg& page = h.dialog->convertPage();
        // On an empty list both Remove and Remove All show the same message.
        h.click(page, FileListPage::IDC_REMOVE);
        h.click(page, FileListPage::IDC_REMOVE_ALL);
        QCOMPARE(h.shownTexts(), (QStringList{"No File!", "No File!"}));
        h.addRows({"/d/1.xls", "/d/2.xls", "/d/3.xls", "/d/4.xls", "/d/5.xls"});
        // With rows but no selection, Remove asks for a selection.
        h.click(page, FileListPage::IDC_REMOVE);
        QCOMPARE(h.shownTexts().last(), QStringLiteral("Please Select a Deteled File!"));
        // Rows 1 and 2 hold "/d/2.xls" and "/d/3.xls", which Remove takes out together.
        h.list().topLevelItem(1)->setSelected(true);
        h.list().topLevelItem(2)->setSelected(true);
        h.click(page, FileListPage::IDC_REMOVE);
        QCOMPARE(h.rows(), (QStringList{"/d/1.xls", "/d/4.xls", "/d/5.xls"}));
        h.click(page, FileListPage::IDC_REMOVE_ALL);
        QCOMPARE(h.list().GetItemCount(), 0);
    }

    void convertChecks()
    {
        Harness h;
        // No rows: the first check complains about the empty list.
        h.dialog->SendCommand(MainWindow::IDC_CONVERT);
        h.addRows({"/d/1.xls"});
        // A destination that does not exist and an empty one draw the same path message.
        h.mainEdit(MainWindow::IDC_DESTINATION)->setText(QStringLiteral("/no/such/folder/"));
        h.dialog->SendCommand(MainWindow::IDC_CONVERT);
        h.mainEdit(MainWindow::IDC_DESTINATION)->setText(QString());
        h.dialog->SendCommand(MainWindow::IDC_CONVERT);
        QCOMPARE(h.shownTexts(), (QStringList{"No Word or Excel File",
                                              "Wrong Path cause wrong, Input a valid file path!",
                                              "Wrong Path cause wrong, Input a valid file path!"}));
        // Refused conversions leave the row in place and the page idle.
        QCOMPARE(h.list().GetItemCount(), 1);
        QVERIFY(!h.dialog->convertPage().IsBusy());
    }

    // PDF/A cannot be encrypted: Convert with security on and PDF/A chosen says so,
    // from the main window and from the file list page alike, and nothing runs.
    // With security off, the PDF/A item reaches the run's settings.
    void pdfaWithSecurityIsRefused()
    {
        Harness h;
        ScratchFolder out;
        ScratchFolder in;
        // A file that fails: the run ends without the finish dialog.
        writeFile(in.file(QStringLiteral("broken.xlsx")), "x");
        // One row that will fail, so the permitted run below ends without a finish dialog.
        h.addRows({in.file(QStringLiteral("broken.xlsx"))});
        h.mainEdit(MainWindow::IDC_DESTINATION)->setText(out.path() + QLatin1Char('/'));
        auto* version = qobject_cast<QComboBox*>(
            h.dialog->optionsPage().advancedPage().GetDlgItem(AdvancedPage::IDC_PDF_VERSION));
        // Index 3 is the PDF/A-2b item of the version list.
        version->setCurrentIndex(3);
        h.click(h.security(), SecurityPage::IDC_SECURITY); // security on, no password yet
        const QString refusal = QStringLiteral("A PDF/A file cannot be encrypted: turn off "
                                               "\"Enable PDF Security\" or choose another PDF "
                                               "Version.");
        // Convert from the main window and from the file list page: each shows the refusal once,
        // and no file reaches the converter.
        h.dialog->SendCommand(MainWindow::IDC_CONVERT);
        h.dialog->convertPage().SendCommand(FileListPage::IDC_CONVERT);
        QCOMPARE(h.shownTexts(), QStringList(2, refusal));
        QVERIFY(!h.dialog->convertPage().IsBusy());
        QCOMPARE(h.gate.entered(), 0);
        QCOMPARE(h.list().GetItemCount(), 1);

        // Cleared, so that only the boxes of the second half are seen.
        MessageBoxes::Reset();
        MessageBoxes::AnswerInAdvance({});
        // A second click switches security off.
        h.click(h.security(), SecurityPage::IDC_SECURITY);
        h.dialog->SendCommand(MainWindow::IDC_CONVERT);
        // The run starts and its one file reaches the converter, carrying the chosen item's text
        // as its version.
        QTRY_COMPARE(h.gate.entered(), 1);
        QTRY_VERIFY(!h.dialog->convertPage().IsBusy());
        QCOMPARE(h.gate.seenVersions, QStringList{QStringLiteral("PDF/A-2b (archive)")});
        QVERIFY(!h.shownTexts().contains(refusal));
    }

    // The Layout page: a fourth tab of the options, its lists starting at the
    // workbook's own pages, its controls in keyboard order and named for screen
    // readers; what it holds reaches the run, and a Sheets box that cannot be read
    // stops Convert with a message.
    // The text a screen reader reads as a control's label: the label that names it.
    static QString labelOf(QWidget* control)
    {
        const auto labels =
            QAccessible::queryAccessibleInterface(control)->relations(QAccessible::Label);
        return labels.isEmpty() ? QString() : labels.constFirst().first->text(QAccessible::Name);
    }

    void layoutPageShapesWorkbooks()
    {
        Harness h;
        CAdvanceDlg& options = h.dialog->optionsPage();
        CLayoutDlg& layout = options.layoutPage();
        // The options are on main tab 1, and the Layout page is inner tab 3 of four.
        QTest::mouseClick(&h.dialog->tabStrip(), Qt::LeftButton, {},
                          h.dialog->tabStrip().GetItemRect(1).center());
        CXPTabCtrl* inner = options.findChild<CXPTabCtrl*>();
        QVERIFY(inner != nullptr);
        QCOMPARE(inner->count(), 4);
        QCOMPARE(inner->tabText(3), QStringLiteral("Layout"));
        QTest::mouseClick(inner, Qt::LeftButton, {}, inner->GetItemRect(3).center());
        QVERIFY(layout.isVisible() && !options.advancedPage().isVisible());
        QVERIFY(layout.GetDlgItemText(LayoutPage::IDC_LAYOUT_NOTE)
                    .contains(QStringLiteral("workbooks only")));

        // Each triple holds a list's identifier, its items in order, and the label a screen reader
        // gives it.
        const QList<std::tuple<int, QStringList, QString>> lists{
            {LayoutPage::IDC_FIT_WIDTH, OptionChoices::Items(OptionChoices::FitWidths),
             QStringLiteral("Fit to Width")},
            {LayoutPage::IDC_PAPER,
             {"As the workbook", "A4", "Letter", "Legal", "A3"},
             QStringLiteral("Paper")},
            {LayoutPage::IDC_ORIENTATION,
             {"As the workbook", "Portrait", "Landscape"},
             QStringLiteral("Orientation")}};
        for (const auto& [id, items, name] : lists) {
            auto* combo = qobject_cast<QComboBox*>(layout.GetDlgItem(id));
            QVERIFY(combo != nullptr && !combo->isEditable());
            QStringList shown;
            for (int i = 0; i < combo->count(); ++i)
                shown << combo->itemText(i);
            QCOMPARE(shown, items);
            // Every list starts at the workbook's own setting.
            QCOMPARE(combo->currentText(), QStringLiteral("As the workbook"));
            QCOMPARE(labelOf(combo), name);
        }
        QCOMPARE(labelOf(layout.GetDlgItem(LayoutPage::IDC_SHEETS)), QStringLiteral("Sheets"));
        // Untouched, the Layout page leaves the pages as the workbook shapes them.
        QVERIFY(!options.CaptureSettings().shapesPages());

        QList<int> order;
        layout.GetDlgItem(LayoutPage::IDC_FIT_WIDTH)->setFocus(Qt::TabFocusReason);
        // Five Tab steps from the fit-width list cover the page's controls in order.
        for (int i = 0; i < 5; ++i) {
            order << QApplication::focusWidget()->property("controlId").toInt();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order, (QList<int>{LayoutPage::IDC_FIT_WIDTH, LayoutPage::IDC_PAPER,
                                    LayoutPage::IDC_ORIENTATION, LayoutPage::IDC_SHEETS,
                                    LayoutPage::IDC_WHOLE_SHEETS}));

        // Fit-width item 1 is "1 page wide"; paper item 2 is "Letter".
        qobject_cast<QComboBox*>(layout.GetDlgItem(LayoutPage::IDC_FIT_WIDTH))->setCurrentIndex(1);
        qobject_cast<QComboBox*>(layout.GetDlgItem(LayoutPage::IDC_PAPER))->setCurrentIndex(2);
        // The quoted name keeps its comma and loses its quotes; the range stays a separate item.
        // Two entries result.
        layout.SetDlgItemText(LayoutPage::IDC_SHEETS, QStringLiteral("\"Sales, 2024\", 2-4"));
        // One click turns the whole-sheets box on, read back as 1.
        h.click(layout, LayoutPage::IDC_WHOLE_SHEETS);
        const ConversionSettings s = options.CaptureSettings();
        QCOMPARE(s.fitWidth, QStringLiteral("1 page wide"));
        QCOMPARE(s.paper, QStringLiteral("Letter"));
        QCOMPARE(s.orientation, QStringLiteral("As the workbook"));
        QCOMPARE(s.sheets, (QStringList{QStringLiteral("Sales, 2024"), QStringLiteral("2-4")}));
        QCOMPARE(s.wholeSheets, 1);

        ScratchFolder out;
        ScratchFolder in;
        writeFile(in.file(QStringLiteral("broken.xlsx")), "x");
        h.addRows({in.file(QStringLiteral("broken.xlsx"))});
        h.mainEdit(MainWindow::IDC_DESTINATION)->setText(out.path() + QLatin1Char('/'));
        // A quote that is never closed makes the box unreadable. Convert shows one message and no
        // file reaches the converter.
        layout.SetDlgItemText(LayoutPage::IDC_SHEETS, QStringLiteral("\"Sales, 2024"));
        h.dialog->SendCommand(MainWindow::IDC_CONVERT);
        QCOMPARE(h.shownTexts().size(), 1);
        QVERIFY(h.shownTexts().constFirst().startsWith(
            QStringLiteral("The Sheets box on the Layout page cannot be read")));
        QVERIFY(!h.dialog->convertPage().IsBusy());
        QCOMPARE(h.gate.entered(), 0);
    }

    // A whole run through the windows: the page's worker, the status, the progress,
    // the commands refused while it runs, and the finish dialog at its end.
    void runRefusesToCloseAndEndsWithTheFinishDialog()
    {
        Harness h;
        ScratchFolder out;
        ScratchFolder in;
        for (const char* name : {"zeta.xlsx", "alpha.xls", "broken.xlsx"})
            writeFile(in.file(QLatin1String(name)), "x");
        // Three rows; `broken.xlsx` fails in the converter, so two PDFs are made.
        h.addRows({in.file("zeta.xlsx"), in.file("alpha.xls"), in.file("broken.xlsx")});
        h.mainEdit(MainWindow::IDC_DESTINATION)->setText(out.path() + QLatin1Char('/'));
        // Only files written record a title, so two copies of it are expected.
        h.dialog->optionsPage().descriptionPage().SetDlgItemText(DescriptionPage::IDC_TITLE,
                                                                 QStringLiteral("Typed title"));
        // A tab other than the file list is shown: Convert brings the list back.
        QTest::mouseClick(&h.dialog->tabStrip(), Qt::LeftButton, {},
                          h.dialog->tabStrip().GetItemRect(1).center());

        // The gate is held before Convert, so the worker stops inside the first file and the run
        // stays under way.
        h.gate.hold();
        h.dialog->SendCommand(MainWindow::IDC_CONVERT);
        // Convert switches back to tab 0, the file list.
        QCOMPARE(h.dialog->currentTab(), 0);
        QVERIFY(h.dialog->convertPage().isVisible());
        // The worker is known to be inside the converter before anything is tried against it.
        QTRY_COMPARE(h.gate.entered(), 1);
        QVERIFY(h.dialog->convertPage().IsBusy());
        QVERIFY(h.statusText().startsWith(QLatin1String("Begin Convert")));

        // Alt+F4 (the window manager's close), Escape, the close button, Enter, a
        // drop, and the page's commands: all refused while the worker runs.
        h.dialog->close();
        QTest::keyClick(h.mainEdit(MainWindow::IDC_DESTINATION), Qt::Key_Escape);
        QTest::keyClick(h.mainEdit(MainWindow::IDC_DESTINATION), Qt::Key_Return);
        h.dialog->SendCommand(MainWindow::IDC_CLOSE);
        h.dialog->SendCommand(MainWindow::IDC_BROWSE);
        h.click(h.dialog->convertPage(), FileListPage::IDC_ADD);
        dropOn(h.list(), {in.file("zeta.xlsx")});
        QVERIFY(h.dialog->isVisible());
        QCOMPARE(h.shownTexts(), QStringList(7, QStringLiteral("Working now,Hold for a moment!")));
        // The drop added no row either.
        QCOMPARE(h.list().GetItemCount(), 3);

        // The status animation: dots are added every 500 ms.
        QTRY_VERIFY_WITH_TIMEOUT(h.statusText().startsWith(QLatin1String("Begin Convert.")), 2000);

        // Cleared before the release, so only the run's own messages are seen.
        MessageBoxes::Reset();
        MessageBoxes::AnswerInAdvance({});
        h.gate.release();
        QTRY_COMPARE(h.statusText(), QStringLiteral("Over!"));
        QTRY_VERIFY(!h.dialog->convertPage().IsBusy());
        QCOMPARE(h.list().GetItemCount(), 0);
        // Position and range are both 3: the failed file counts as done.
        QCOMPARE(h.dialog->progressBar().position.load(), 3);
        QCOMPARE(h.dialog->progressBar().range.load(), 3);
        // The one message is the failure of `broken`, named by the PDF it would have made.
        QCOMPARE(h.shownTexts(),
                 QStringList{out.path() + QStringLiteral("/broken.pdf convert failed!")});
        QCOMPARE(h.gate.seenTitles, (QStringList{"Typed title", "Typed title"}));

        // About a second later the finish dialog lists both PDFs, sorted, the first
        // selected; Close empties the list for the next run. It runs modally, so it is
        // read and closed from inside its own loop.
        CFinishDlg& finish = h.dialog->convertPage().finishDialog();
        QString title, headline, folder;
        QStringList names;
        // -2 marks "not yet read", since a dialog with nothing selected can report -1.
        int selected = -2;
        // The callback reads the dialog while it is open. It then opens the selected file through
        // the shell and cancels.
        FinishWatch watch(finish, [&](CFinishDlg&) {
            title = finish.windowTitle();
            headline = finish.GetDlgItemText(FinishDialog::IDC_HEADLINE);
            names = finish.ShownNames();
            selected = finish.SelectedIndex();
            folder = finish.finishFolder;
            finish.SendCommand(FinishDialog::IDC_OPEN_FILE);
            finish.SendCommand(IDCANCEL);
        });
        watch.start(20);
        // Waits up to 4 seconds for the dialog to appear and the callback to run.
        QTRY_VERIFY_WITH_TIMEOUT(selected != -2, 4000);
        QCOMPARE(title, QStringLiteral("Tabloria 5.0"));
        QCOMPARE(headline, QStringLiteral("Conversion Completes!"));
        QCOMPARE(names, (QStringList{"alpha.pdf", "zeta.pdf"}));
        QCOMPARE(selected, 0);
        QCOMPARE(folder, out.path() + QLatin1Char('/'));
        // Open File opened the first name, `alpha.pdf`, through the recording shell.
        QCOMPARE(shell.opened.value(0),
                 QUrl::fromLocalFile(out.path() + QStringLiteral("/alpha.pdf")));
        QTRY_VERIFY(!finish.isVisible());
        // Closing empties the names.
        QVERIFY(finish.resultNames.isEmpty());

        // Idle again: Escape ends the program.
        QTest::keyClick(h.mainEdit(MainWindow::IDC_DESTINATION), Qt::Key_Escape);
        QTRY_VERIFY(!h.dialog->isVisible());
    }

    void finishDialogCommands()
    {
        CFinishDlg finish;
        // A folder path over 300 characters checks that Open Folder passes the whole path.
        finish.finishFolder =
            QStringLiteral("/very/") + QString(300, QLatin1Char('p')) + QLatin1Char('/');
        // The names are given unsorted; the dialog shows them sorted.
        finish.resultNames = {"c.pdf", "a.pdf", "b.pdf"};
        finish.resultNotes.insert(QStringLiteral("b.pdf"),
                                  {QStringLiteral("Calibri replaced by Carlito (same widths)"),
                                   QStringLiteral("its macros were not run")});
        // A zero timer fires inside `DoModal`'s loop, once the dialog has started.
        QTimer::singleShot(0, [&] {
            QCOMPARE(finish.ShownNames(), (QStringList{"a.pdf", "b.pdf", "c.pdf"}));
            // The notes box shows the notes of the PDF chosen in the list.
            QVERIFY(finish.ShownNotes().startsWith(QStringLiteral("Nothing to note")));
            auto* list =
                qobject_cast<QListWidget*>(finish.GetDlgItem(FinishDialog::IDC_RESULT_LIST));
            // After sorting, row 1 is `b.pdf`; its two notes show joined by CR LF.
            list->setCurrentRow(1);
            QCOMPARE(finish.ShownNotes(), QStringLiteral("Calibri replaced by Carlito (same "
                                                         "widths)\r\nits macros were not run"));
            // Open Folder with no selection shows the first name; no path is cut.
            qobject_cast<QListWidget*>(finish.GetDlgItem(FinishDialog::IDC_RESULT_LIST))
                ->clearSelection();
            // With nothing selected, Open Folder shows the first sorted name, `a.pdf`, in the full
            // folder.
            finish.SendCommand(FinishDialog::IDC_OPEN_FOLDER);
            QCOMPARE(shell.shown, QStringList{finish.finishFolder + QStringLiteral("a.pdf")});
            // Open File with nothing selected shows a single error box with the stop icon, and the
            // dialog stays open.
            finish.SendCommand(FinishDialog::IDC_OPEN_FILE);
            const QList<ShownMessage> shown = MessageBoxes::Shown();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].text, QStringLiteral("please choose one file !"));
            QCOMPARE(shown[0].caption, QStringLiteral("ERROR"));
            QVERIFY(shown[0].icon == MessageIcon::Stop);
            QVERIFY(finish.isVisible());
            // Escape ends the modal loop; the checks after `DoModal` see names and notes cleared.
            QTest::keyClick(&finish, Qt::Key_Escape);
        });
        finish.DoModal();
        QVERIFY(finish.resultNames.isEmpty());
        QVERIFY(finish.resultNotes.isEmpty());
    }

    void aboutBox()
    {
        Harness h;
        CAboutDlg about(&*h.dialog);
        // A zero timer fires inside the about box's modal loop, where it can be read and closed.
        QTimer::singleShot(0, [&] {
            QCOMPARE(about.windowTitle(), QStringLiteral("About Tabloria 5.0"));
            QCOMPARE(about.size(), QSize(395, 270));
            QCOMPARE(about.GetDlgItemText(AboutBox::IDC_VERSION),
                     QStringLiteral("Tabloria Version 5.0"));
            QWidget* link = about.GetDlgItem(AboutBox::IDC_LINK);
            QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
            QVERIFY(link->font().underline());
            // The link opens the home page through the shell and leaves the box open.
            QTest::mouseClick(link, Qt::LeftButton);
            QCOMPARE(shell.opened, QList<QUrl>{HomePageUrl()});
            QVERIFY(about.isVisible());
            QVERIFY(!about.banner().isNull());
            QCOMPARE(about.GetDlgItem(AboutBox::IDC_OK)->geometry(), QRect(250, 207, 78, 20));
            // Clicking OK makes `DoModal` return `IDOK`.
            qobject_cast<QAbstractButton*>(about.GetDlgItem(AboutBox::IDC_OK))->click();
        });
        QCOMPARE(about.DoModal(), IDOK);
        // The toolbar and the system menu reach the same pages.
        h.dialog->SendCommand(MainWindow::IDC_HELP);
        h.dialog->SendCommand(MainWindow::IDC_HOME);
        // `mid(1)` skips the address the about box's link opened; Help and then Home follow.
        QCOMPARE(shell.opened.mid(1), (QList<QUrl>{HelpFileUrl(), HomePageUrl()}));
        // Both addresses point at local files that must exist.
        QVERIFY(QFileInfo::exists(HelpFileUrl().toLocalFile()));
        QVERIFY(QFileInfo::exists(HomePageUrl().toLocalFile()));
        // F1 in any control opens the help file.
        QTest::keyClick(h.mainEdit(MainWindow::IDC_DESTINATION), Qt::Key_F1);
        QCOMPARE(shell.opened.last(), HelpFileUrl());
        h.dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&*h.dialog));
        // Alt+Space on the window's handle opens the system menu, since the window has no frame of
        // its own. Its last item is the About entry, after a separator.
        QTest::keyClick(h.dialog->windowHandle(), Qt::Key_Space, Qt::AltModifier);
        QTRY_VERIFY(h.dialog->SystemMenu()->isVisible());
        h.dialog->SystemMenu()->hide();
        const QList<QAction*> items = h.dialog->SystemMenu()->actions();
        QVERIFY(items.size() >= 2 && items.at(items.size() - 2)->isSeparator());
        QCOMPARE(items.last()->text(), QStringLiteral("&About Zembrin..."));
    }

    void browsePutsTheFolderWithASlash()
    {
        Harness h;
        // The chosen folder gets a trailing '/'.
        shell.nextFolder = QStringLiteral("/srv/pdf");
        h.dialog->SendCommand(MainWindow::IDC_BROWSE);
        QCOMPARE(h.mainEdit(MainWindow::IDC_DESTINATION)->text(), QStringLiteral("/srv/pdf/"));
        // No folder chosen: the destination keeps its last value.
        shell.nextFolder = QString();
        h.dialog->SendCommand(MainWindow::IDC_BROWSE);
        QCOMPARE(h.mainEdit(MainWindow::IDC_DESTINATION)->text(), QStringLiteral("/srv/pdf/"));
    }

    // What `tabloria` makes of its arguments: full paths from the caller's folder,
    // file addresses, and the errors of the command line.
    void startArguments_data()
    {
        // The caller's folder is "/home/u/here". The action is carried as an int in the data
        // table.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QStringList>("files");
        using A = StartRequest::Action;
        QTest::newRow("none") << QStringList{} << int(A::Open) << QStringList{};
        // `../up/b.ods` resolves to "/home/u/up/b.ods"; absolute paths pass unchanged.
        QTest::newRow("relative and absolute")
            << QStringList{"book.xlsx", "../up/b.ods", "/abs/c.csv"} << int(A::Open)
            << QStringList{"/home/u/here/book.xlsx", "/home/u/up/b.ods", "/abs/c.csv"};
        QTest::newRow("file address")
            << QStringList{"file:///tmp/a%20b.xls"} << int(A::Open) << QStringList{"/tmp/a b.xls"};
        // After `--` a name that starts with dashes is a file, not an option.
        QTest::newRow("a name like an option, after --")
            << QStringList{"--", "--odd.xls"} << int(A::Open)
            << QStringList{"/home/u/here/--odd.xls"};
        QTest::newRow("convert") << QStringList{"--convert", "a.xls"} << int(A::Convert)
                                 << QStringList{"/home/u/here/a.xls"};
        // `--convert` without files is a usage error, and so is an unknown option; the files are
        // then empty.
        QTest::newRow("convert without files")
            << QStringList{"--convert"} << int(A::UsageError) << QStringList{};
        QTest::newRow("unknown option")
            << QStringList{"--frobnicate", "a.xls"} << int(A::UsageError) << QStringList{};
        QTest::newRow("help") << QStringList{"--help"} << int(A::ShowHelp) << QStringList{};
    }

    void startArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QStringList, files);
        const StartRequest request = ParseStartArguments(arguments, "/home/u/here");
        QCOMPARE(int(request.action), action);
        QCOMPARE(request.files, files);
        // A usage error must carry text to print.
        if (request.action == StartRequest::Action::UsageError)
            QVERIFY(!request.text.isEmpty());
    }

    // Files handed to the window (its command line, a second start) join the list as
    // Add file(s) adds them; what cannot join is named once.
    void openFilesAsAddFilesDoes()
    {
        Harness h;
        ScratchFolder first;
        ScratchFolder second;
        writeFile(first.file("a.xlsx"), QByteArray(2048, 'x'));
        writeFile(first.file("notes.txt"), "x");
        writeFile(first.file("LOUD.XLS"), "x");
        writeFile(second.file("b.ods"), "x");
        h.mainEdit(MainWindow::IDC_DESTINATION)->setText(QStringLiteral("/elsewhere/"));
        // Among these seven: a missing file, a text file, a capitalised extension, a folder and a
        // repeat of `a.xlsx`.
        h.dialog->OpenFiles({first.file("missing.xls"), first.file("a.xlsx"),
                             first.file("notes.txt"), second.file("b.ods"), first.file("LOUD.XLS"),
                             first.path(), first.file("a.xlsx")});
        // Two rows join: `a.xlsx` once and `b.ods`.
        QCOMPARE(h.rows(), (QStringList{first.file("a.xlsx"), second.file("b.ods")}));
        QCOMPARE(h.list().GetItemText(0, 1), QStringLiteral("2 KB"));
        QCOMPARE(h.list().GetItemText(1, 2), QStringLiteral("ods"));
        // The destination moves to the folder of `a.xlsx`.
        QCOMPARE(h.mainEdit(MainWindow::IDC_DESTINATION)->text(), first.path() + QLatin1Char('/'));
        QCOMPARE(h.statusText(), QStringLiteral("Ready"));
        // The four refused paths are named together in one message, in the order given.
        QCOMPARE(h.shownTexts(),
                 QStringList{NotAddedText({first.file("missing.xls"), first.file("notes.txt"),
                                           first.file("LOUD.XLS"), first.path()})});

        // A second start without files changes nothing; one with files already listed
        // moves the destination and adds no row.
        MessageBoxes::Reset();
        MessageBoxes::AnswerInAdvance({});
        // An empty list changes neither rows nor destination.
        h.dialog->OpenFiles({});
        QCOMPARE(h.mainEdit(MainWindow::IDC_DESTINATION)->text(), first.path() + QLatin1Char('/'));
        // `b.ods` is already listed: no row is added and no box is shown, yet the destination
        // moves to its folder.
        h.dialog->OpenFiles({second.file("b.ods")});
        QCOMPARE(h.list().GetItemCount(), 2);
        QCOMPARE(h.mainEdit(MainWindow::IDC_DESTINATION)->text(), second.path() + QLatin1Char('/'));
        QVERIFY(h.shownTexts().isEmpty());
    }

    // Files handed over during a run wait for its end, then join the emptied list.
    void handedFilesWaitForTheRun()
    {
        Harness h;
        ScratchFolder in;
        ScratchFolder out;
        writeFile(in.file("run.xls"), "x");
        writeFile(in.file("later.xlsx"), "x");
        h.dialog->OpenFiles({in.file("run.xls")});
        h.mainEdit(MainWindow::IDC_DESTINATION)->setText(out.path() + QLatin1Char('/'));
        // Held, so the run is still inside `run.xls` when more files arrive.
        h.gate.hold();
        h.dialog->SendCommand(MainWindow::IDC_CONVERT);
        QTRY_COMPARE(h.gate.entered(), 1);
        // During the run the file waits in `waitingFiles`, without a row and without a message.
        h.dialog->OpenFiles({in.file("later.xlsx")});
        QCOMPARE(h.rows(), QStringList{in.file("run.xls")});
        QCOMPARE(h.dialog->convertPage().waitingFiles(), QStringList{in.file("later.xlsx")});
        QVERIFY(h.shownTexts().isEmpty());
        h.gate.release();
        // After the run empties the list, the waiting file joins it and the waiting list is
        // cleared.
        QTRY_COMPARE(h.rows(), QStringList{in.file("later.xlsx")});
        QVERIFY(h.dialog->convertPage().waitingFiles().isEmpty());
        // The destination follows the joined file's folder, not the run's output folder.
        QCOMPARE(h.mainEdit(MainWindow::IDC_DESTINATION)->text(), in.path() + QLatin1Char('/'));
        // The waiting file was not converted by the run that was under way.
        QCOMPARE(h.gate.entered(), 1);
    }

    // The end of a run is told by a notification only to one who works elsewhere.
    void runEndNotifiesWhenTheWindowIsNotActive()
    {
        // The notice's wording for 0, 1 and 3 PDFs.
        QCOMPARE(RunOverNotice(0, "/o/"), (QStringList{"Conversion over", "No PDF was made."}));
        QCOMPARE(RunOverNotice(1, "/o/"),
                 (QStringList{"Conversion over", "1 PDF was made in /o/."}));
        QCOMPARE(RunOverNotice(3, "/o/"),
                 (QStringList{"Conversion over", "3 PDFs were made in /o/."}));

        Harness h;
        ScratchFolder in;
        ScratchFolder out;
        // Writes the files, lists them, sets the output folder and converts. The gate is never
        // held, so it then waits for the page to go idle and show "Over!".
        const auto run = [&](const QStringList& names) {
            for (const QString& name : names)
                writeFile(in.file(name), "x");
            h.addRows([&] {
                QStringList paths;
                for (const QString& name : names)
                    paths << in.file(name);
                return paths;
            }());
            h.mainEdit(MainWindow::IDC_DESTINATION)->setText(out.path() + QLatin1Char('/'));
            h.dialog->SendCommand(MainWindow::IDC_CONVERT);
            QTRY_VERIFY(!h.dialog->convertPage().IsBusy());
            QTRY_COMPARE(h.statusText(), QStringLiteral("Over!"));
        };
        // The finish dialog runs modally: it is read and closed from inside its loop.
        CFinishDlg& finish = h.dialog->convertPage().finishDialog();
        int finished = 0;
        bool finishActive = false;
        // The callback notes whether the finish dialog became the active window, closes it and
        // counts it.
        FinishWatch watch(finish, [&](CFinishDlg&) {
            finishActive = QTest::qWaitForWindowActive(&finish);
            finish.SendCommand(IDCANCEL);
            ++finished;
        });

        // Watched: no notification.
        h.dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&*h.dialog));
        // Counts runs that reach their end, one per `run` call.
        QSignalSpy over(&h.dialog->convertPage(), &CConvertDlg::runOver);
        watch.start(20);
        // One PDF made while the main window is active: no notification.
        run({"watched.xls"});
        QTRY_COMPARE(over.count(), 1);
        QVERIFY(shell.notices.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(finished, 1, 4000);

        // Another window has the focus: two PDFs made, and the finish dialog comes
        // to the front, active.
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        finishActive = false;
        watch.start(20);
        // `broken.xls` fails, so the notice counts two PDFs.
        run({"one.xls", "two.xlsx", "broken.xls"});
        QTRY_COMPARE(over.count(), 2);
        QCOMPARE(shell.notices,
                 QStringList{"Conversion over|2 PDFs were made in " + out.path() + "/."});
        QTRY_COMPARE_WITH_TIMEOUT(finished, 2, 4000);
        // The finish dialog became the active window even though another window had the focus.
        QVERIFY(finishActive);
    }

    // "Convert to PDF" from a file manager: a folder is asked for, opening on the
    // files' folder; the run converts there, and the window goes once the result
    // has been shown, or at once when nothing was chosen or nothing was made.
    void convertActionAsksForAFolderAndEnds_data()
    {
        // Each row gives the file handed over, whether a folder is chosen, and the PDFs expected
        // in that folder.
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QStringList>("pdfs");
        QTest::newRow("converted") << "a.xls" << true << QStringList{"a.pdf"};
        QTest::newRow("no folder chosen") << "a.xls" << false << QStringList{};
        QTest::newRow("nothing made") << "broken.xls" << true << QStringList{};
        // A text file is not a workbook: no folder is asked for and nothing is made.
        QTest::newRow("not a workbook") << "notes.txt" << true << QStringList{};
    }

    void convertActionAsksForAFolderAndEnds()
    {
        QFETCH(QString, file);
        QFETCH(bool, chosen);
        QFETCH(QStringList, pdfs);
        Harness h;
        ScratchFolder in;
        ScratchFolder out;
        writeFile(in.file(file), "x");
        // An empty folder acts as no choice.
        shell.nextFolder = chosen ? out.path() : QString();
        // A marker that stays unless the chooser is opened.
        shell.folderStart = "(not asked)";
        CFinishDlg& finish = h.dialog->convertPage().finishDialog();
        QStringList shown;
        FinishWatch watch(finish, [&](CFinishDlg&) {
            shown = finish.ShownNames();
            finish.SendCommand(IDCANCEL);
        });
        watch.start(20);
        // `ConvertAction` gets one file. In every row the window must be gone within 5 seconds.
        CZembrinApp::ConvertAction(*h.dialog, {in.file(file)});
        QTRY_VERIFY_WITH_TIMEOUT(!h.dialog->isVisible(), 5000);
        QCOMPARE(shown, pdfs);
        // The output folder holds exactly the expected PDFs and nothing else.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), pdfs);
        // For workbooks the chooser opens on the files' own folder.
        QCOMPARE(shell.folderStart, file.endsWith(".txt") ? "(not asked)" : in.path());
    }

    // The main window opens centred on the screen, not on a guess at a frame it
    // does not have.
    void mainWindowOpensCentred()
    {
        // Built without the harness, because `DoModal`, unlike `Create`, places the window.
        FakeProcessRunner runner;
        FakeSpooler spooler;
        FakePrompter prompter;
        ImmediatePacing pacing;
        AutomationRegistry registry;
        ScratchFolder work;
        ConverterServices services{runner,   spooler,     prompter, pacing,
                                   registry, work.path(), QString()};
        ConverterTable converters;
        FakeJobWatch jobs;
        ConversionRun run(std::make_unique<BorrowedRunParts>(converters, services, jobs));
        CZembrinDlg dialog(run);
        QRect shown;
        // The zero timer runs inside `DoModal`'s loop. It records where the window was shown, then
        // ends it.
        QTimer::singleShot(0, &dialog, [&] {
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            shown = dialog.frameGeometry();
            dialog.done(IDCANCEL);
        });
        dialog.DoModal();
        const QRect screen = dialog.screen()->availableGeometry();
        // The frame is the window's own 774 × 500, centred on the screen's available area.
        QCOMPARE(shown.size(), QSize(774, 500));
        QCOMPARE(shown.center(), screen.center());
    }

    // A second copy of the program ends at once with 0 and leaves the first running;
    // once the first has gone, the next start runs normally.
    void secondInstanceEndsAtOnce()
    {
        QProcess first;
        first.setWorkingDirectory(QFileInfo(QStringLiteral(TABLORIA_PROGRAM)).absolutePath());
        first.start(QStringLiteral(TABLORIA_PROGRAM), {});
        QVERIFY(first.waitForStarted());
        // The first copy gets 1.5 seconds to take the lock before the second starts.
        QTest::qWait(1500);
        QCOMPARE(first.state(), QProcess::Running);

        QProcess second;
        second.start(QStringLiteral(TABLORIA_PROGRAM), {});
        // The second copy must end on its own within 10 seconds.
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        first.kill();
        first.waitForFinished();
        // With the first copy gone the lock is free, so the third copy keeps running past 1.5
        // seconds.
        QProcess third;
        third.start(QStringLiteral(TABLORIA_PROGRAM), {});
        QVERIFY(third.waitForStarted());
        QVERIFY(!third.waitForFinished(1500));
        // The end of the session between runs closes the window as its close button does.
        third.terminate();
        // `terminate` asks the process to end on Unix. It must end normally with exit code 0, as
        // after its close button.
        QVERIFY(third.waitForFinished(5000));
        QCOMPARE(third.exitStatus(), QProcess::NormalExit);
        QCOMPARE(third.exitCode(), 0);
    }

private:
    // Its address is given to `SetShell` in `initTestCase`; each test's `init()` resets it in
    // place.
    RecordingShell shell;
};

// Creates the `QApplication` the widgets need, then runs every private slot as a test.
QTEST_MAIN(UiTest)
#include "UiTest.moc"

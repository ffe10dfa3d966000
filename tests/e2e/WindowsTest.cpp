// A whole run through the program's windows: workbooks added on the file list page,
// a title and an owner password set on the option pages, Convert pressed; the real
// worker, LibreOffice, CUPS, the printer "Pellucor" and Ghostscript do the rest.
#include "CConvertDlg.h"
#include "CPasswordDlg.h"
#include "CZembrinDlg.h"
#include "DescriptionPageIds.h"
#include "FileListPageIds.h"
#include "FinishWatch.h"
#include "MainWindowIds.h"
#include "MessageBoxes.h"
#include "PasswordBoxIds.h"
#include "PosixProcessRunner.h"
#include "SecurityPageIds.h"
#include "Shell.h"
#include "WindowsRun.h"

#include "E2eSupport.h"
#include "TestFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A Shell that opens nothing on the desktop. The file chooser returns whatever the test put in
// nextFiles, the folder chooser returns an empty string, open reports success, and showInFolder
// and notify do nothing.
class QuietShell final : public Shell
{
public:
    QStringList chooseFilesToOpen(QWidget*, const QString&) override { return nextFiles; }
    QString chooseFolder(QWidget*, const QString&) override { return {}; }
    bool open(const QUrl&) override { return true; }
    void showInFolder(const QString&) override {}
    void notify(const QString&, const QString&) override {}
    // Set this before clicking Add. It is returned as is and never cleared, so every later chooser
    // call gets the same list.
    QStringList nextFiles;
};

// Keeps the window messages the main window receives, in order.
class MessageLog final : public QObject
{
public:
    // Text of each WM_SETSTATUSTEXT message, decoded with StringFromParam, in arrival order.
    QStringList statuses;
    // wParam and lParam of each WM_SETPROGRESS message, in arrival order.
    QList<std::pair<quintptr, qintptr>> progress;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Only WindowMessageEvent events are examined; every other event type passes without being
        // recorded.
        if (e->type() == WindowMessageEvent::eventType()) {
            auto* m = static_cast<WindowMessageEvent*>(e);
            if (m->message == WM_SETSTATUSTEXT)
                statuses << StringFromParam(m->lParam);
            if (m->message == WM_SETPROGRESS)
                progress.append({m->wParam, m->lParam});
        }
        // Returning false lets the window still handle every event, so the log only watches and
        // never changes behaviour.
        return false;
    }
};

// The main window over the real machine, shown, with a desktop that only records
// and no answers waiting for message boxes.
struct OpenWindow
{
    OpenWindow()
    {
        // The shell is installed and the advance answers are emptied before the window is created,
        // so anything asked during creation reaches QuietShell, and message boxes get no queued
        // answers.
        SetShell(&shell);
        MessageBoxes::AnswerInAdvance({});
        // If Create fails the window stays hidden, and each test then stops at its
        // ASSERT_TRUE(window.isVisible()).
        if (window.Create(nullptr))
            window.show();
    }
    // Removes the shell so nothing reaches this object once it is destroyed.
    ~OpenWindow() { SetShell(nullptr); }

    QuietShell shell;
    // run must be declared before window. Members are built in declaration order and window takes
    // run.run(), so swapping the two would pass an unbuilt run; destruction in reverse order also
    // tears window down first.
    WindowsRun run;
    CZembrinDlg window{run.run()};
};

class WindowsTest : public E2eTest
{
protected:
    static void SetUpTestSuite()
    {
        // QApplication needs argc and argv that outlive it, hence the static storage. It is
        // created only once per process and never deleted, so later suites reuse it.
        static int argc = 1;
        static char name[] = "test_e2e_windows";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr)
            new QApplication(argc, argv);
        E2eTest::SetUpTestSuite();
    }

    void click(CDialog& dialog, int id)
    {
        // Precondition: id names an existing button on dialog. Nothing checks that the
        // qobject_cast succeeded.
        qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id))->click();
    }

    // Presses Convert and runs the window until finished() says the finish dialog
    // was read (four minutes at most), then waits for the run's worker.
    void convertUntil(CZembrinDlg& window, const std::function<bool()>& finished)
    {
        click(window, MainWindow::IDC_CONVERT);
        QElapsedTimer clock;
        clock.start();
        while (!finished() && clock.elapsed() < 240000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        // Called even when finished() is already true, so the worker is done before the test looks
        // at files or message boxes.
        window.convertPage().WaitForRun();
    }

    // Presses Convert and waits for the finish dialog, which runs modally: it is read
    // and closed from inside its loop. Returns the names it showed.
    QStringList convertToTheFinish(CZembrinDlg& window)
    {
        CFinishDlg& finish = window.convertPage().finishDialog();
        QStringList finishNames;
        // Once FinishWatch runs the callback, it copies the names the dialog shows and sends
        // IDCANCEL, which closes the dialog and ends its modal loop.
        FinishWatch watch(finish, [&](CFinishDlg&) {
            finishNames = finish.ShownNames();
            finish.SendCommand(IDCANCEL);
        });
        // Started before Convert is pressed, so it is already running when the modal finish dialog
        // opens.
        watch.start(50);
        // A non-empty name list is the only stop signal, so a finish dialog that shows no names
        // keeps the loop running until the time limit.
        convertUntil(window, [&] { return !finishNames.isEmpty(); });
        return finishNames;
    }
};

TEST_F(WindowsTest, TwoWorkbooksWithTitleAndOwnerPassword)
{
    REQUIRE_PELLUCOR();
    ScratchFolder folder;
    for (const char* name : {"one sheet.xlsx", "budget.xls"})
        ASSERT_TRUE(QFile::copy(fixture(name), folder.file(QString::fromUtf8(name))));
    OpenWindow open;
    QuietShell& shell = open.shell;
    CZembrinDlg& window = open.window;
    ASSERT_TRUE(window.isVisible());
    MessageLog log;
    // Installed before any click, so every status and progress message from adding and converting
    // is logged.
    window.installEventFilter(&log);

    // The Add button's file chooser returns this list.
    shell.nextFiles = {folder.file(QStringLiteral("one sheet.xlsx")),
                       folder.file(QStringLiteral("budget.xls"))};
    click(window.convertPage(), FileListPage::IDC_ADD);
    CAdvanceDlg& options = window.optionsPage();
    options.descriptionPage().SetDlgItemText(DescriptionPage::IDC_TITLE,
                                             QStringLiteral("Quarterly report"));
    click(options.securityPage(), SecurityPage::IDC_SECURITY);
    click(options.securityPage(), SecurityPage::IDC_OWNER_SWITCH);
    options.securityPage().SetDlgItemText(SecurityPage::IDC_OWNER_PASSWORD,
                                          QStringLiteral("owner secret"));

    const QStringList finishNames = convertToTheFinish(window);
    // The shell is removed right after the run, before anything else can reach it.
    SetShell(nullptr);

    // Any message box shown during the run counts as a failure. The log is then reset so the next
    // test starts empty.
    for (const ShownMessage& m : MessageBoxes::Shown())
        ADD_FAILURE() << "message box: " << m.text.toStdString();
    MessageBoxes::Reset();
    ASSERT_FALSE(log.statuses.isEmpty());
    EXPECT_EQ(log.statuses.first(), QStringLiteral("Ready"));
    EXPECT_EQ(log.statuses.at(1), QStringLiteral("Begin Convert"));
    EXPECT_EQ(log.statuses.last(), QStringLiteral("Over!"));
    // Exactly two WM_SETPROGRESS messages are expected, carrying 1 and 2 with 2, for the two
    // workbooks.
    EXPECT_EQ(log.progress, (QList<std::pair<quintptr, qintptr>>{{1, 2}, {2, 2}}));
    // The names are expected with budget first, although the files were added the other way round.
    EXPECT_EQ(finishNames,
              (QStringList{QStringLiteral("budget.pdf"), QStringLiteral("one sheet.pdf")}));
    // Converted files leave the list, so it is empty once the run has finished.
    EXPECT_EQ(window.convertPage().fileList().GetItemCount(), 0);

    for (const char* name : {"one sheet.pdf", "budget.pdf"}) {
        SCOPED_TRACE(name);
        const QString pdf = folder.file(QString::fromUtf8(name));
        // pdfinfo pads its labels with spaces, so the expected lines keep that exact spacing. The
        // trailing newline stops a longer title from also matching.
        const QString info = runTool({QStringLiteral("pdfinfo"), pdf}).output;
        EXPECT_TRUE(info.contains(QStringLiteral("Title:           Quarterly report\n")))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("Encrypted:       yes"))) << info.toStdString();
        // qpdf is given the owner password. Either its output shows that password or it says the
        // supplied password is the owner password, and either form passes; R = 2 is the revision
        // of the PDF standard security handler.
        const QString encryption =
            runTool({QStringLiteral("qpdf"), QStringLiteral("--password=owner secret"),
                     QStringLiteral("--show-encryption"), pdf})
                .output;
        EXPECT_TRUE(encryption.contains(QStringLiteral("R = 2\n"))) << encryption.toStdString();
        EXPECT_TRUE(encryption.contains(QStringLiteral("owner password: owner secret")) ||
                    encryption.contains(QStringLiteral("Supplied password is owner password")))
            << encryption.toStdString();
    }
}

// A workbook opened with Tabloria (its command line, or a second start) lands in the
// list with the destination in its folder, and Convert makes its PDF there.
TEST_F(WindowsTest, OpenedWorkbookConvertsInItsFolder)
{
    REQUIRE_PELLUCOR();
    ScratchFolder folder;
    const QString book = folder.file(QStringLiteral("budget.xls"));
    ASSERT_TRUE(QFile::copy(fixture("budget.xls"), book));
    OpenWindow open;
    CZembrinDlg& window = open.window;
    ASSERT_TRUE(window.isVisible());
    // Adding through OpenFiles instead of the Add button sets the destination to the book's own
    // folder, with a trailing slash.
    window.OpenFiles({book});
    EXPECT_EQ(window.convertPage().fileList().GetItemCount(), 1);
    EXPECT_EQ(window.GetDlgItemText(MainWindow::IDC_DESTINATION), folder.path() + QLatin1Char('/'));

    const QStringList finishNames = convertToTheFinish(window);
    SetShell(nullptr);

    for (const ShownMessage& m : MessageBoxes::Shown())
        ADD_FAILURE() << "message box: " << m.text.toStdString();
    MessageBoxes::Reset();
    EXPECT_EQ(finishNames, QStringList{QStringLiteral("budget.pdf")});
    const QString info =
        runTool({QStringLiteral("pdfinfo"), folder.file(QStringLiteral("budget.pdf"))}).output;
    // Only checks that pdfinfo can read a page count from the PDF; its content is not compared.
    EXPECT_TRUE(info.contains(QStringLiteral("Pages:"))) << info.toStdString();
}

// Three copies of a locked workbook: the box asks once for each; the right password
// converts the first, a wrong one fails the second and says so, Cancel skips the third.
TEST_F(WindowsTest, LockedWorkbooksAskForTheirPasswordInTheBox)
{
    REQUIRE_PELLUCOR();
    ScratchFolder folder;
    const QString password = folder.file(QStringLiteral("password"));
    // The password goes into a file, ending in a newline. The box is later typed the same password
    // without the newline.
    writeFile(password, "Sesam oeffne\n");
    ProcessRequest save;
    // The locked workbook is made by running the SAVE_PROTECTED program with the fixture, the
    // target, the filter name and the password file, with up to three minutes allowed.
    save.arguments = {QStringLiteral(SAVE_PROTECTED), fixture("budget.xls"),
                      folder.file(QStringLiteral("right.xls")), QStringLiteral("MS Excel 97"),
                      password};
    save.timeout = std::chrono::minutes(3);
    PosixProcessRunner runner;
    ASSERT_TRUE(runner.RunAndWait(save).succeeded());
    // wrong.xls and cancel.xls are byte copies of right.xls. All three therefore share one
    // password and differ only in what the test types.
    for (const char* copy : {"wrong.xls", "cancel.xls"})
        ASSERT_TRUE(QFile::copy(folder.file(QStringLiteral("right.xls")),
                                folder.file(QString::fromUtf8(copy))));
    OpenWindow open;
    QuietShell& shell = open.shell;
    CZembrinDlg& window = open.window;
    ASSERT_TRUE(window.isVisible());
    shell.nextFiles = {folder.file(QStringLiteral("right.xls")),
                       folder.file(QStringLiteral("wrong.xls")),
                       folder.file(QStringLiteral("cancel.xls"))};
    click(window.convertPage(), FileListPage::IDC_ADD);

    // The boxes and the finish dialog run modally: they are answered from inside
    // their loops.
    const QList<std::optional<QString>> typed = {QStringLiteral("Sesam oeffne"),
                                                 QStringLiteral("guess"), std::nullopt};
    // Counts the boxes answered so far and indexes typed, one entry per box in the order the boxes
    // appear.
    qsizetype answered = 0;
    CFinishDlg& finish = window.convertPage().finishDialog();
    QStringList finishNames;
    QTimer watch;
    // Each tick answers at most one visible password box and then returns. The finish dialog is
    // checked only on a tick with no box waiting, so it is read only after all the boxes.
    QObject::connect(&watch, &QTimer::timeout, &finish, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<CPasswordDlg*>(w);
            // A box beyond the three planned answers is left open, which stalls the run until the
            // time limit and leaves answered at 3.
            if (box == nullptr || !box->isVisible() || answered >= typed.size())
                continue;
            const std::optional<QString> answer = typed[answered++];
            if (answer) {
                qobject_cast<QLineEdit*>(box->GetDlgItem(PasswordBox::IDC_PASSWORD))
                    ->setText(*answer);
                box->SendCommand(IDOK);
            } else {
                box->SendCommand(IDCANCEL);
            }
            return;
        }
        if (finish.isVisible()) {
            finishNames = finish.ShownNames();
            finish.SendCommand(IDCANCEL);
        }
    });
    // Started before Convert so it runs inside the modal loop of every box and of the finish
    // dialog.
    watch.start(50);

    convertUntil(window, [&] { return !finishNames.isEmpty(); });
    // Stopped before the shell is removed, so no later tick touches the window.
    watch.stop();
    SetShell(nullptr);

    EXPECT_EQ(answered, 3);
    // Each file was asked about exactly once, in the order it was added.
    EXPECT_EQ(PasswordBoxes::Asked(), shell.nextFiles);
    EXPECT_EQ(finishNames, QStringList{QStringLiteral("right.pdf")});
    QStringList shown;
    for (const ShownMessage& m : MessageBoxes::Shown())
        shown << m.text;
    MessageBoxes::Reset();
    PasswordBoxes::Reset();
    // The order matters. The wrong password gives its own message and then the failure message for
    // wrong.pdf, while Cancel gives only the failure message for cancel.pdf.
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("The password does not open %1, so it was not converted.")
                               .arg(folder.file(QStringLiteral("wrong.xls"))),
                           ConvertFailedText(folder.file(QStringLiteral("wrong.pdf"))),
                           ConvertFailedText(folder.file(QStringLiteral("cancel.pdf")))}));
    const CommandOutput text =
        runTool({QStringLiteral("pdftotext"), folder.file(QStringLiteral("right.pdf")),
                 QStringLiteral("-")});
    // The text must contain a phrase from the fixture, showing the right password opened the
    // workbook's content.
    EXPECT_TRUE(text.output.contains(QStringLiteral("Old format budget")))
        << text.output.toStdString();
    // Neither failed file leaves a PDF behind.
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("wrong.pdf"))));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("cancel.pdf"))));
}

} // namespace

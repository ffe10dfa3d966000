/*
 * Checks the dialog framework against Qt. It covers templates that load from JSON resources with
 * their pixel sizes and control rectangles, unknown style flags that are refused or warned about,
 * data exchange in both directions, sends from other threads handled on the interface thread,
 * posted messages passing through pre-translation, timers, keys, colour hooks, and the message and
 * password boxes, answered in advance or asked from a worker. BoundPage and RecordingDialog are
 * small CDialog subclasses that bind members or record what reaches them. visiblePasswordBox lets
 * a QTimer find and answer a password box from inside its modal loop, and cleanup clears both box
 * logs after every test function.
 */
#include "CDialog.h"
#include "CPasswordDlg.h"
#include "DataExchange.h"
#include "FrameworkPrompter.h"
#include "MessageBoxes.h"
#include "PasswordBoxIds.h"
#include "WindowMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <optional>

namespace {

// A security-style page whose members are bound to its controls.
class BoundPage final : public CDialog
{
public:
    // Built on template 133, whose controls 1005, 1008, 1018 (with 1019 in its group) and 1020 are
    // the ones the exchange below binds.
    BoundPage() : CDialog(133) {}

    // security and owner hold checkbox states as ints, with 0 meaning unchecked. level is the
    // index of the checked radio in the group that starts at 1018.
    int security = 0;
    int owner = 0;
    int level = 0;
    QString password;

protected:
    // Called by UpdateData. pDX carries the direction, so this one list serves both members to
    // controls and controls to members.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Check(pDX, 1005, security);
        DDX_Check(pDX, 1008, owner);
        // The first button of the group is named, so level 1 means radio 1019.
        DDX_Radio(pDX, 1018, level);
        DDX_Text(pDX, 1020, password);
    }
};

// A button type of its own, bound as a member control in place of the template's button 1022.
class ReplacingButton final : public QPushButton
{
public:
    using QPushButton::QPushButton;
};

// Records what reaches it: commands, timers, messages and pre-translated messages.
class RecordingDialog final : public CDialog
{
public:
    explicit RecordingDialog(int templateId) : CDialog(templateId) {}

    ReplacingButton browse;
    QList<int> commands;
    QList<int> timers;
    QList<UINT> preTranslated;
    QList<QObject*> preTranslatedTargets;
    QString statusText;
    // Atomic because it is written by WindowProc and read by the test after a worker has sent; it
    // holds the thread that last ran WindowProc.
    std::atomic<Qt::HANDLE> handledOn{nullptr};

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // Templates without control 1022 skip the binding, so the same class also serves templates
        // 130 and 136.
        if (GetDlgItem(1022) != nullptr)
            DDX_Control(pDX, 1022, browse);
    }
    void OnCommand(int id, int notifyCode) override
    {
        commands.append(id);
        // Passed on to CDialog so default handling still runs; in
        // escapeCancelsAndEnterPressesTheDefaultButton, IDCANCEL then ends DoModal.
        CDialog::OnCommand(id, notifyCode);
    }
    void OnTimer(int id) override { timers.append(id); }
    bool PreTranslateMessage(MSG* pMsg) override
    {
        preTranslated.append(pMsg->message);
        preTranslatedTargets.append(pMsg->hwnd);
        // Returning false lets every message go on to normal handling.
        return false;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        handledOn = QThread::currentThreadId();
        if (message == WM_SETSTATUSTEXT)
            statusText = StringFromParam(lParam);
        if (message == WM_SETPROGRESS)
            return static_cast<LRESULT>(wParam) * 100 + lParam;
        return 0;
    }
};

} // namespace

// Returns the first visible CPasswordDlg among the top-level widgets, or null when none is open.
CPasswordDlg* visiblePasswordBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<CPasswordDlg*>(w); box != nullptr && box->isVisible())
            return box;
    return nullptr;
}

class FrameworkTest : public QObject
{
    Q_OBJECT

private slots:
    // A template with a flag the framework does not know fails to load here, where the
    // program would only warn.
    void initTestCase() { SetUnknownStyleFlagPolicy(UnknownStyleFlag::Refuse); }

    // Runs after each test function, so queued answers and recorded boxes do not carry over into
    // the next one.
    void cleanup()
    {
        MessageBoxes::Reset();
        PasswordBoxes::Reset();
    }

    void everyTemplateLoads_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QSize>("pixels");
        // 8-point dialogs: 6 x 13 base units; the about box: 7 x 15.
        QTest::newRow("main window") << 102 << QSize(674, 535);
        QTest::newRow("file list page") << 130 << QSize(786, 640);
        QTest::newRow("security") << 133 << QSize(623, 247);
        QTest::newRow("advanced") << 134 << QSize(623, 263);
        QTest::newRow("description") << 135 << QSize(630, 229);
        QTest::newRow("finish") << 136 << QSize(372, 245);
        QTest::newRow("layout") << 138 << QSize(623, 229);
        QTest::newRow("password") << 137 << QSize(372, 143);
        QTest::newRow("options") << 160 << QSize(903, 293);
        QTest::newRow("about") << 100 << QSize(380, 308);
    }
    void everyTemplateLoads()
    {
        QFETCH(int, id);
        QFETCH(QSize, pixels);
        // An empty result means the template failed to load, which initTestCase made strict for
        // unknown flags.
        const std::optional<DialogTemplate> t = LoadDialogTemplate(id);
        QVERIFY(t.has_value());
        QCOMPARE(t->id, id);
        QCOMPARE(t->mapDialogSize(t->size), pixels);
        for (const ControlTemplate& c : t->controls)
            QVERIFY2(!c.rect.isNull() || c.rect.width() == 0, qPrintable(QString::number(c.id)));
    }

    void everyTemplateUnderResHasOnlyKnownFlags()
    {
        const QDir dialogs(QStringLiteral(":/res/dialogs"));
        const QStringList names = dialogs.entryList({QStringLiteral("*.json")});
        // At least nine JSON templates must be found, so a missing or empty resource folder fails
        // instead of passing with nothing checked.
        QVERIFY(names.size() >= 9);
        for (const QString& name : names) {
            QFile file(dialogs.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QString error;
            QVERIFY2(ParseDialogTemplate(file.readAll(), &error, UnknownStyleFlag::Refuse),
                     qPrintable(name + QLatin1String(": ") + error));
        }
    }

    void unknownFlagIsNamed_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("where");
        // One row for each place a flag can sit: the dialog, a control with an id, and a control
        // without one. The message names the template id and then either the control id or its
        // class.
        QTest::newRow("the dialog's")
            << QByteArray(R"({"id": 901, "size": [10, 10], "style": ["child", "resizable"],
                             "controls": [{"id": 1005, "class": "button", "style": ["checkbox"]}]})")
            << QStringLiteral("dialog template 901: unknown style flag \"resizable\"");
        // Flags are case-sensitive: "Checkbox" is refused while "checkbox" is accepted.
        QTest::newRow("a control's")
            << QByteArray(R"({"id": 902, "size": [10, 10], "style": ["child"],
                             "controls": [{"id": 1005, "class": "button",
                                           "style": ["checkbox", "Checkbox"]}]})")
            << QStringLiteral("dialog template 902, control 1005: unknown style flag \"Checkbox\"");
        QTest::newRow("an unnamed control's")
            << QByteArray(R"({"id": 903, "size": [10, 10], "style": ["child"],
                             "controls": [{"class": "static", "style": ["sunken"]},
                                          {"id": 1005, "class": "button", "style": ["checkbox"]}]})")
            << QStringLiteral("dialog template 903, a static without identifier: unknown style "
                              "flag \"sunken\"");
    }
    void unknownFlagIsNamed()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, where);
        QString error;
        QVERIFY(!ParseDialogTemplate(json, &error, UnknownStyleFlag::Refuse));
        QCOMPARE(error, where);

        // The program keeps the window and drops only the flag.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(where + QLatin1String("; ignored")));
        const std::optional<DialogTemplate> kept =
            ParseDialogTemplate(json, &error, UnknownStyleFlag::WarnAndIgnore);
        QVERIFY(kept.has_value());
        // Known flags survive on both the dialog and the control, and the dropped flag adds
        // nothing, so the control is not a Radio.
        QVERIFY(kept->has(StyleFlag::Child));
        QVERIFY(kept->controls.last().has(StyleFlag::CheckBox));
        QVERIFY(!kept->controls.last().has(StyleFlag::Radio));
    }

    void controlsSitAtTheirPixelRectangles_data()
    {
        QTest::addColumn<int>("templateId");
        QTest::addColumn<int>("controlId");
        QTest::addColumn<QRect>("pixels");
        QTest::newRow("file list") << 130 << 1009 << QRect(6, 39, 554, 128);
        QTest::newRow("Add file(s)") << 130 << 1011 << QRect(585, 39, 75, 23);
        QTest::newRow("separator, one unit high") << 130 << 1028 << QRect(9, 390, 603, 2);
        QTest::newRow("user password") << 133 << 1020 << QRect(27, 55, 152, 23);
        QTest::newRow("keywords") << 135 << 1037 << QRect(300, 11, 261, 121);
        QTest::newRow("about OK, 9-point units") << 100 << 1078 << QRect(245, 268, 88, 26);
    }
    void controlsSitAtTheirPixelRectangles()
    {
        QFETCH(int, templateId);
        QFETCH(int, controlId);
        QFETCH(QRect, pixels);
        // The dialog is created as a child of a host widget that is never shown; the geometry is
        // checked without showing it.
        QWidget host;
        CDialog dialog(templateId);
        QVERIFY(dialog.Create(&host));
        QWidget* control = dialog.GetDlgItem(controlId);
        QVERIFY(control != nullptr);
        QCOMPARE(control->geometry(), pixels);
        // Every template control gets its decimal id as its object name.
        QCOMPARE(control->objectName(), QString::number(controlId));
    }

    void dataExchangeGoesBothWays()
    {
        QWidget host;
        BoundPage page;
        QVERIFY(page.Create(&host));
        // owner stays 0, so pushing to the controls checks 1005, leaves 1008 clear and checks
        // radio 1019 for level 1.
        page.security = 1;
        page.level = 1;
        page.password = QStringLiteral("s3cret");
        // UpdateData(false) moves the members into the controls, and UpdateData(true) further down
        // reads them back.
        page.UpdateData(false);
        QVERIFY(qobject_cast<QCheckBox*>(page.GetDlgItem(1005))->isChecked());
        QVERIFY(!qobject_cast<QCheckBox*>(page.GetDlgItem(1008))->isChecked());
        QVERIFY(qobject_cast<QRadioButton*>(page.GetDlgItem(1019))->isChecked());
        QVERIFY(!qobject_cast<QRadioButton*>(page.GetDlgItem(1018))->isChecked());
        QCOMPARE(qobject_cast<QLineEdit*>(page.GetDlgItem(1020))->text(), QStringLiteral("s3cret"));
        // The password control hides typing, so its echo mode is QLineEdit::Password.
        QCOMPARE(qobject_cast<QLineEdit*>(page.GetDlgItem(1020))->echoMode(), QLineEdit::Password);

        qobject_cast<QCheckBox*>(page.GetDlgItem(1008))->setChecked(true);
        qobject_cast<QRadioButton*>(page.GetDlgItem(1018))->setChecked(true);
        qobject_cast<QLineEdit*>(page.GetDlgItem(1020))->setText(QStringLiteral("other"));
        page.UpdateData(true);
        QCOMPARE(page.owner, 1);
        QCOMPARE(page.level, 0);
        QCOMPARE(page.password, QStringLiteral("other"));
        // One radio group: checking one clears the other.
        QVERIFY(!qobject_cast<QRadioButton*>(page.GetDlgItem(1019))->isChecked());
    }

    void multiLineTextKeepsCrLfLineBreaks()
    {
        QWidget host;
        CDialog page(135);
        QVERIFY(page.Create(&host));
        qobject_cast<QPlainTextEdit*>(page.GetDlgItem(1037))
            ->setPlainText(QStringLiteral("one\ntwo"));
        QString keywords;
        // Reading turns the edit's \n into \r\n. Writing back turns \r\n into \n again, so a round
        // trip leaves the control unchanged.
        CDataExchange in(&page, true);
        DDX_Text(&in, 1037, keywords);
        QCOMPARE(keywords, QStringLiteral("one\r\ntwo"));
        CDataExchange out(&page, false);
        DDX_Text(&out, 1037, keywords);
        QCOMPARE(qobject_cast<QPlainTextEdit*>(page.GetDlgItem(1037))->toPlainText(),
                 QStringLiteral("one\ntwo"));
    }

    void controlMemberTakesThePlaceOfTheTemplateControl()
    {
        QWidget host;
        RecordingDialog main(102);
        QVERIFY(main.Create(&host));
        // The member browse is the control reached by id 1022. It sits at the template's rectangle
        // mapped from dialog units and carries the template's text.
        QCOMPARE(main.GetDlgItem(1022), &main.browse);
        QCOMPARE(main.browse.geometry(), main.MapDialogRect(QRect(340, 223, 63, 14)));
        QCOMPARE(main.browse.text(), QStringLiteral("Browse"));
        // Counting widgets named 1022 shows the template's own button was replaced rather than
        // kept beside the member.
        int named = 0;
        for (QWidget* w : main.findChildren<QWidget*>())
            named += w->objectName() == QStringLiteral("1022") ? 1 : 0;
        QCOMPARE(named, 1);
        main.UpdateData(false); // a second exchange leaves the member in place
        QCOMPARE(main.GetDlgItem(1022), &main.browse);
        host.show();
        // Clicking the member reaches OnCommand with 1022, just as the template button would.
        QTest::mouseClick(&main.browse, Qt::LeftButton);
        QCOMPARE(main.commands, QList<int>{1022});
    }

    void sendFromAnotherThreadIsHandledOnTheInterfaceThread()
    {
        QWidget host;
        RecordingDialog main(102);
        QVERIFY(main.Create(&host));
        const Qt::HANDLE uiThread = QThread::currentThreadId();
        std::atomic<bool> sent{false};
        LRESULT answer = 0;
        QString seenBySender;
        // Each send from the worker returns only after WindowProc has run on the interface thread.
        // The sender therefore sees statusText already set and gets 3 * 100 + 10 = 310 back.
        QThread* worker = QThread::create([&] {
            const QString text = QStringLiteral("Begin Convert");
            SendMessageW(&main, WM_SETSTATUSTEXT, 0, StringParam(text));
            seenBySender = main.statusText; // handled before the send returned
            answer = SendMessageW(&main, WM_SETPROGRESS, 3, 10);
            sent = true;
        });
        worker->start();
        // The interface thread handles the sends inside the event loop that QTRY_VERIFY spins;
        // wait() is called only after sent is true.
        QTRY_VERIFY(sent.load());
        worker->wait();
        delete worker;
        QCOMPARE(seenBySender, QStringLiteral("Begin Convert"));
        QCOMPARE(answer, LRESULT(310));
        QCOMPARE(main.handledOn.load(), uiThread);
        // From the interface thread itself the send is a direct call.
        QCOMPARE(SendMessageW(&main, WM_SETPROGRESS, 1, 2), LRESULT(102));
    }

    void postQueuesAndPassesThroughPreTranslation()
    {
        QWidget host;
        RecordingDialog page(130);
        QVERIFY(page.Create(&host));
        PostMessage(&page, WM_FILESDROPPED, 0, 0);
        // The posted message is queued, so nothing is pre-translated yet; it reaches
        // PreTranslateMessage only once QTRY_VERIFY runs the event loop.
        QVERIFY(!page.preTranslated.contains(WM_FILESDROPPED));
        QTRY_VERIFY(page.preTranslated.contains(WM_FILESDROPPED));
    }

    void mousePressReachesPreTranslationOnce()
    {
        RecordingDialog page(130);
        // Created as a top-level window and shown, because a mouse press needs an exposed window.
        QVERIFY(page.Create(nullptr));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QWidget* heading = page.GetDlgItem(1074);
        QTest::mousePress(heading, Qt::LeftButton, {}, QPoint(3, 3));
        // A single WM_LBUTTONDOWN is recorded for one press, and its target is the heading 1074
        // itself.
        QCOMPARE(page.preTranslated.count(WM_LBUTTONDOWN), 1);
        QCOMPARE(page.preTranslatedTargets.last(), heading);
        QTest::mouseRelease(heading, Qt::LeftButton, {}, QPoint(3, 3));
    }

    void timersRunByIdentifier()
    {
        QWidget host;
        RecordingDialog page(130);
        QVERIFY(page.Create(&host));
        // Timer 1 runs every 5 ms; at least two ticks show that it repeats.
        page.SetTimer(1, 5);
        QTRY_VERIFY(page.timers.count(1) >= 2);
        QVERIFY(!page.timers.contains(2));
        // Killing and setting timers from a worker thread still takes effect: afterwards timer 1
        // is stopped and timer 2 fires on the dialog.
        QThread* worker = QThread::create([&] {
            page.KillTimer(1);
            page.SetTimer(2, 5);
        });
        worker->start();
        QTRY_VERIFY(worker->isFinished());
        delete worker;
        QVERIFY(!page.IsTimerRunning(1));
        QTRY_VERIFY(page.timers.contains(2));
    }

    void escapeCancelsAndEnterPressesTheDefaultButton()
    {
        RecordingDialog finish(136);
        // A zero-delay single shot sends the keys from inside DoModal's loop. Return presses
        // default button 1046, and Escape sends IDCANCEL, which ends the modal run.
        QTimer::singleShot(0, &finish, [&] {
            QTest::keyClick(&finish, Qt::Key_Return);
            QTest::keyClick(&finish, Qt::Key_Escape);
        });
        QCOMPARE(finish.DoModal(), IDCANCEL);
        QCOMPARE(finish.commands, (QList<int>{1046, IDCANCEL}));
        QCOMPARE(finish.windowTitle(), QString());
    }

    void boxesAreAnsweredInAdvance()
    {
        // One queued Yes, which the first box takes.
        MessageBoxes::AnswerInAdvance({MessageAnswer::Yes});
        QCOMPARE(ShowMessageBox(QStringLiteral("Replace it?"), MessageButtons::YesNo),
                 MessageAnswer::Yes);
        // Nothing left: questions get No, OK boxes Ok.
        QCOMPARE(ShowMessageBox(QStringLiteral("Again?"), MessageButtons::YesNo),
                 MessageAnswer::No);
        ShowMessageBox(QStringLiteral("please choose one file !"), MessageButtons::Ok,
                       MessageIcon::Stop, QStringLiteral("ERROR"));
        ShowMessageBox(QStringLiteral("No File!"));
        const QList<ShownMessage> shown = MessageBoxes::Shown();
        // All four boxes are recorded, whether answered from the queue or not. Without a caption a
        // box shows Tabloria; without an icon, a Yes/No box shows Question and a plain box
        // Exclamation.
        QCOMPARE(shown.size(), 4);
        QCOMPARE(shown[0].caption, QStringLiteral("Tabloria"));
        QCOMPARE(shown[0].icon, MessageIcon::Question);
        QCOMPARE(shown[2].caption, QStringLiteral("ERROR"));
        QCOMPARE(shown[2].icon, MessageIcon::Stop);
        QCOMPARE(shown[3].icon, MessageIcon::Exclamation);
    }

    void prompterAsksFromTheWorker()
    {
        MessageBoxes::AnswerInAdvance({MessageAnswer::No});
        FrameworkPrompter prompter;
        // The worker calls FrameworkPrompter through the Prompter interface.
        Prompter& seam = prompter;
        MessageAnswer answer = MessageAnswer::Ok;
        QThread* worker = QThread::create([&] {
            answer = seam.showMessage(QStringLiteral("Overwrite?"), MessageButtons::YesNo);
        });
        worker->start();
        QTRY_VERIFY(worker->isFinished());
        delete worker;
        // The worker's answer is the queued No, and the box's text was still recorded.
        QCOMPARE(answer, MessageAnswer::No);
        QCOMPARE(MessageBoxes::Shown().value(0).text, QStringLiteral("Overwrite?"));
    }

    // The password box, asked from a worker: the file's name, an edit that shows no
    // typing, OK and Cancel. The typed password leaves with the answer only.
    void passwordBoxAsksFromTheWorker_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void passwordBoxAsksFromTheWorker()
    {
        QFETCH(bool, confirm);
        FrameworkPrompter prompter;
        Prompter& seam = prompter;
        // Empty until the worker returns. The Result then holds either the typed text or a status
        // whose message asks for the password.
        std::optional<Result<QString>> answer;
        QThread* worker = QThread::create(
            [&] { answer = seam.askPassword(QStringLiteral("/data/Sales 2009.xls")); });
        // The box runs modally: it is read and answered from inside its own loop.
        QString title;
        QString text;
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            // The first visible box stops the timer, so it is answered only once; the keys go into
            // the edit before OK or Cancel is sent.
            CPasswordDlg* box = visiblePasswordBox();
            if (box == nullptr)
                return;
            watch.stop();
            title = box->windowTitle();
            text = box->GetDlgItemText(PasswordBox::IDC_PASSWORD_TEXT);
            auto* edit = qobject_cast<QLineEdit*>(box->GetDlgItem(PasswordBox::IDC_PASSWORD));
            echo = edit->echoMode();
            QTest::keyClicks(edit, QStringLiteral("geheim 1"));
            box->SendCommand(confirm ? IDOK : IDCANCEL);
        });
        // Started before the worker, so it is already polling when the box opens.
        watch.start(20);
        worker->start();
        QTRY_VERIFY(worker->isFinished());
        delete worker;
        QCOMPARE(title, QStringLiteral("Tabloria"));
        // Only the file name appears in the text, not its folder.
        QVERIFY2(text.startsWith(QStringLiteral("Sales 2009.xls is protected by a password.")),
                 qPrintable(text));
        QCOMPARE(echo, QLineEdit::Password);
        QVERIFY(answer.has_value());
        QCOMPARE(answer->ok(), confirm);
        if (confirm)
            QCOMPARE(answer->value(), QStringLiteral("geheim 1"));
        else
            QVERIFY(answer->status().message().contains(QStringLiteral("type its password")));
        // Asked records the full path of each file.
        QCOMPARE(PasswordBoxes::Asked(), QStringList{QStringLiteral("/data/Sales 2009.xls")});
    }

    void passwordBoxesAreAnsweredInAdvance()
    {
        // Two queued answers: a password, then nullopt, which counts as Cancel. Once the queue is
        // empty, /c.xls also gets no password.
        PasswordBoxes::AnswerInAdvance({QStringLiteral("first"), std::nullopt});
        QCOMPARE(AskPasswordBox(QStringLiteral("/a.xls")),
                 std::optional<QString>(QStringLiteral("first")));
        QCOMPARE(AskPasswordBox(QStringLiteral("/b.xls")), std::optional<QString>());
        QCOMPARE(AskPasswordBox(QStringLiteral("/c.xls")), std::optional<QString>());
        QCOMPARE(PasswordBoxes::Asked(),
                 (QStringList{QStringLiteral("/a.xls"), QStringLiteral("/b.xls"),
                              QStringLiteral("/c.xls")}));
        // Advance answers open no box at all.
        QVERIFY(visiblePasswordBox() == nullptr);
    }

    void controlColourHookSetsBrushesTextAndFonts()
    {
        class Coloured final : public CDialog
        {
        public:
            Coloured() : CDialog(130) {}

        protected:
            // The dialog background gets a solid brush. Control 1074 gets red 20-point text on a
            // Null brush with transparency, and every other control gets the default brush.
            CtlColorBrush OnCtlColor(CtlColorDC& dc, QWidget* control, CtlColor kind) override
            {
                if (kind == CtlColor::Dlg)
                    return CtlColorBrush::Solid(QColor(224, 234, 246));
                if (control->objectName() == QStringLiteral("1074")) {
                    dc.textColor = Qt::red;
                    dc.font = QFont(QStringLiteral("DejaVu Sans"), 20);
                    dc.transparent = true;
                    return CtlColorBrush::Null();
                }
                return CtlColorBrush::Default();
            }
        };
        QWidget host;
        Coloured page;
        QVERIFY(page.Create(&host));
        // A solid Dlg brush sets the Window colour and turns auto fill on. The Null brush with
        // transparent set leaves auto fill off on the heading.
        QCOMPARE(page.palette().color(QPalette::Window), QColor(224, 234, 246));
        QVERIFY(page.autoFillBackground());
        QWidget* heading = page.GetDlgItem(1074);
        QCOMPARE(heading->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(heading->font().pointSize(), 20);
        QVERIFY(!heading->autoFillBackground());
    }
};

// QTEST_MAIN supplies main and the application object. The moc include is needed because the
// Q_OBJECT class FrameworkTest is defined in this .cpp file.
QTEST_MAIN(FrameworkTest)
#include "FrameworkTest.moc"

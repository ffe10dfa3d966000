/*
 * Runs ConvertExcel against a recording automation server, a logging spooler and a scripted CUPS
 * job watch, then compares the one shared event log with the exact order of calls, waits, printer
 * switches and releases. Each test sets failures, passwords or layout settings on the fixture's
 * fakes, calls convert() once or twice, and checks the result, what the prompter showed and the
 * log. Because of the server's child table, the Application, Workbooks and Workbook objects appear
 * by name. Its print member schedules the printer's output half a second after the call.
 */
#include "ConvertExcel.h"

#include "ConverterFixture.h"

namespace {

using namespace std::chrono_literals;

class ConvertExcelTest : public ConverterFixture
{
public:
    ConvertExcelTest()
    {
        // Member 0x23C of Application gives a Workbooks object, and both 0xB5 and 0x783 of
        // Workbooks give a Workbook. Without these entries later calls would have no object to be
        // made on, and no "release" lines would be logged.
        server.children = {{{QStringLiteral("Application"), 0x23C}, QStringLiteral("Workbooks")},
                           {{QStringLiteral("Workbooks"), 0xB5}, QStringLiteral("Workbook")},
                           {{QStringLiteral("Workbooks"), 0x783}, QStringLiteral("Workbook")}};
        server.registerIn(registry);
        // The printer: the job is 8 in CUPS at once, and done half a second later.
        server.onCall[0x6EC] = [this] {
            // Job 8 enters with both flags false, unlike the {8, true, true} that printerFinishes
            // records at elapsed + 500 ms along with the PostScript and job record. So the new
            // print exists only after the converter has waited.
            newestJob({8, false, false});
            jobs.actions.insert(
                {jobs.elapsed + 500ms, [this] { printerFinishes(8, "%!PS new workbook"); }});
            return Variant();
        };
    }

    ConverterResult convert()
    {
        ConverterServices s = services();
        return ConvertExcel(target, source, s, jobs);
    }

    QString source = QStringLiteral("/data/Sales 2009.xlsx");
    // The server takes the base fixture's log, which already exists because base-class members are
    // built first. hexMembers is true, so member ids read as lowercase hex such as "0x6ec" in the
    // expected lists.
    RecordingServer server{log, QStringLiteral("Excel.Application"), true};
};

// This is the expected log line for the Workbook's 0x6ec print call. %1 is filled with the
// PostScript path the converter must pass, which is work + "/tmp.ps" in these tests.
const QString PrintOutCall =
    QStringLiteral("Workbook method 0x6ec (VT_ERROR 0x80020004, VT_ERROR 0x80020004, VT_I4 1, "
                   "VT_I2 0, VT_ERROR 0x80020004, "
                   "VT_ERROR 0x80020004, VT_ERROR 0x80020004, VT_BSTR \"%1\")");

TEST_F(ConvertExcelTest, CallsTheServerInItsFixedOrder)
{
    // A stale job-3 print sits in the work folder first. The ghostscript line must still read
    // "%!PS new workbook", which shows that only the fresh print reached the PDF.
    leaveOldPrint();
    const ConverterResult result = convert();
    EXPECT_TRUE(result.written) << result.failure.toStdString();
    EXPECT_EQ(result.outputPath, target.destinationFolder + QStringLiteral("/Sales 2009.pdf"));
    EXPECT_EQ(readFile(result.outputPath), "%PDF-1.4 from gs\n%%EOF\n");
    // Pellucor becomes the default before the workbook opens, and four 500 ms waits come before
    // the PDF step. Office is set back and read again before Ghostscript runs, and objects are
    // released innermost first.
    const QStringList expected{
        QStringLiteral("create Excel.Application"),
        QStringLiteral("Application property put 0x22e (VT_BOOL false)"),
        QStringLiteral("get default printer"),
        QStringLiteral("set default printer Pellucor"),
        QStringLiteral("Application property get 0x23c ()"),
        QStringLiteral("Workbooks method 0xb5 (VT_BSTR \"/data/Sales 2009.xlsx\")"),
        PrintOutCall.arg(work + QStringLiteral("/tmp.ps")),
        QStringLiteral("wait 500 ms"),
        QStringLiteral("wait 500 ms"),
        QStringLiteral("wait 500 ms"),
        QStringLiteral("wait 500 ms"),
        // Without a lane the PDF step runs at once: the bookmarks and links come first.
        QStringLiteral("Workbook method 0x10003 ()"),
        QStringLiteral("set default printer Office"),
        QStringLiteral("get default printer"),
        QStringLiteral("ghostscript on %!PS new workbook"),
        QStringLiteral("Workbook method 0x10002 ()"),
        QStringLiteral("Application method 0x12e ()"),
        QStringLiteral("release Workbook"),
        QStringLiteral("release Workbooks"),
        QStringLiteral("release Application"),
    };
    EXPECT_EQ(log, expected) << logText().toStdString();
    EXPECT_TRUE(prompter.shown.isEmpty()) << shownTexts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ConvertExcelTest, ServerThatCannotStartLeavesThePrinterAlone)
{
    // With startFails the factory logs the creation and then fails, so nothing may follow it in
    // the log: the printer is neither read nor changed.
    server.startFails = true;
    const ConverterResult result = convert();
    EXPECT_FALSE(result.written);
    EXPECT_EQ(log, QStringList{QStringLiteral("create Excel.Application")});
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("无法启动Excel服务器!")});
}

TEST_F(ConvertExcelTest, FailedCoInitializeIsShownAndTheConversionGoesOn)
{
    registry.initFails = true;
    EXPECT_TRUE(convert().written);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Failed to call Coinitialize()")});
}

TEST_F(ConvertExcelTest, MissingWorkbooksIsShownThenTheServerQuitsAndThePrinterIsBack)
{
    server.failing = {0x23C};
    const ConverterResult result = convert();
    EXPECT_FALSE(result.written);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_TRUE(prompter.shown.first().text.contains(QStringLiteral("no list of workbooks")));
    // mid(4) skips the create, the 0x22e put, the printer read and the switch to Pellucor. What
    // remains shows that the server is quit and released before Office is restored.
    EXPECT_EQ(log.mid(4), (QStringList{QStringLiteral("Application property get 0x23c ()"),
                                       QStringLiteral("Application method 0x12e ()"),
                                       QStringLiteral("release Application"),
                                       QStringLiteral("set default printer Office"),
                                       QStringLiteral("get default printer")}));
}

TEST_F(ConvertExcelTest, PellucorThatCannotBeTheDefaultPrintsNothing)
{
    // A refused name leaves spooler.current unchanged, so Office must still be the default, and no
    // workbook may be opened.
    spooler.refused = {QStringLiteral("Pellucor")};
    const ConverterResult result = convert();
    EXPECT_FALSE(result.written);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_TRUE(prompter.shown.first().text.contains(QStringLiteral("not known to CUPS")));
    EXPECT_FALSE(logText().contains(QStringLiteral("0xb5")));
    EXPECT_TRUE(log.contains(QStringLiteral("Application method 0x12e ()")));
    EXPECT_EQ(spooler.current, SavedPrinter(QStringLiteral("Office")));
}

TEST_F(ConvertExcelTest, UnsafeWorkFolderIsShownAndNothingPrints)
{
    QDir().mkpath(work);
    // Unlike the owner-only mode of leaveOldPrint, this mode lets other users read and enter the
    // folder. The converter must refuse it: no workbook is opened and Office is the default
    // afterwards.
    QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadOther | QFile::ExeOther);
    EXPECT_FALSE(convert().written);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_FALSE(logText().contains(QStringLiteral("0xb5")));
    EXPECT_EQ(spooler.current, SavedPrinter(QStringLiteral("Office")));
}

// A protected workbook: Add says it needs a password, the user gives it once, and
// Open takes it to the server with the file.
TEST_F(ConvertExcelTest, ProtectedWorkbookIsOpenedWithThePasswordGivenOnce)
{
    // The single queued code is taken by the first 0xB5 call, so any later 0xB5 call would
    // succeed.
    server.failingWith[0xB5] = {E_PASSWORD_NEEDED};
    prompter.passwords = {QStringLiteral("s3cret")};
    const ConverterResult result = convert();
    EXPECT_TRUE(result.written) << result.failure.toStdString();
    EXPECT_EQ(prompter.passwordsAskedFor, QStringList{source});
    EXPECT_TRUE(prompter.shown.isEmpty()) << shownTexts().join(QLatin1Char('\n')).toStdString();
    const qsizetype add =
        log.indexOf(QStringLiteral("Workbooks method 0xb5 (VT_BSTR \"%1\")").arg(source));
    ASSERT_GE(add, 0) << logText().toStdString();
    // The 0x783 call must follow the failed 0xB5 directly, carrying the path first and the
    // password last, and the print call must come right after it.
    EXPECT_EQ(log.at(add + 1),
              QStringLiteral("Workbooks method 0x783 (VT_BSTR \"%1\", VT_ERROR 0x80020004, VT_BOOL "
                             "true, VT_ERROR 0x80020004, VT_BSTR \"s3cret\")")
                  .arg(source));
    EXPECT_EQ(log.at(add + 2), PrintOutCall.arg(work + QStringLiteral("/tmp.ps")));
}

TEST_F(ConvertExcelTest, ProtectedWorkbookWithoutAPasswordFailsAndSaysHowToGiveOne)
{
    // No password is queued, so the prompter gives none. The file must then fail with that text,
    // with no 0x783 or print call.
    server.failingWith[0xB5] = {E_PASSWORD_NEEDED};
    const ConverterResult result = convert();
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.failure,
              source + QStringLiteral(" is protected by a password: no password was given"));
    EXPECT_EQ(prompter.passwordsAskedFor, QStringList{source});
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_FALSE(logText().contains(QStringLiteral("0x783")));
    EXPECT_FALSE(logText().contains(QStringLiteral("0x6ec")));
    EXPECT_TRUE(log.contains(QStringLiteral("Application method 0x12e ()")));
    EXPECT_EQ(spooler.current, SavedPrinter(QStringLiteral("Office")));
}

TEST_F(ConvertExcelTest, WrongPasswordFailsTheFileAndSaysSo)
{
    server.failingWith[0xB5] = {E_PASSWORD_NEEDED};
    // Here 0x783 also fails once with the wrong-password code. passwordsAskedFor holding one entry
    // shows a rejected password is not asked for again.
    server.failingWith[0x783] = {E_PASSWORD_WRONG};
    prompter.passwords = {QStringLiteral("guess")};
    const ConverterResult result = convert();
    EXPECT_FALSE(result.written);
    const QString said =
        QStringLiteral("The password does not open %1, so it was not converted.").arg(source);
    EXPECT_EQ(result.failure, said);
    EXPECT_EQ(shownTexts(), QStringList{said});
    EXPECT_EQ(prompter.passwordsAskedFor, QStringList{source}); // asked once, not again
    EXPECT_FALSE(logText().contains(QStringLiteral("0x6ec")));
    EXPECT_EQ(spooler.current, SavedPrinter(QStringLiteral("Office")));
}

// Any other failure of Add is the file's reason, and nobody is asked for a password.
TEST_F(ConvertExcelTest, WorkbookThatDoesNotLoadAsksForNoPassword)
{
    server.failing = {0xB5};
    const ConverterResult result = convert();
    EXPECT_FALSE(result.written);
    // The failure is the fake's own text for DISP_E_EXCEPTION, passed through unchanged with the
    // member in hex.
    EXPECT_EQ(result.failure, QStringLiteral("member 0xb5 failed"));
    EXPECT_TRUE(prompter.passwordsAskedFor.isEmpty());
}

// The user's layout shapes the workbook before it prints; a layout the workbook
// cannot take (a sheet it lacks) fails the file before anything prints, and the
// printer is the user's again.
TEST_F(ConvertExcelTest, LayoutShapesTheWorkbookBeforeItPrints)
{
    // Each setting becomes one argument of the 0x10001 call. "2 pages wide" becomes VT_I4 2,
    // "Letter" is lowercased, the sheets are NUL-terminated in one string, and wholeSheets 1
    // becomes VT_BOOL true.
    target.settings.fitWidth = QStringLiteral("2 pages wide");
    target.settings.paper = QStringLiteral("Letter");
    target.settings.sheets = {QStringLiteral("Rates"), QStringLiteral("2-3")};
    target.settings.wholeSheets = 1;
    // The sheets go as one string, each entry ended by a NUL.
    const QChar nul(0);
    const QString layoutCall =
        QStringLiteral("Workbook method 0x10001 (VT_I4 2, VT_BSTR \"letter\", "
                       "VT_ERROR 0x80020004, VT_BSTR \"Rates") +
        nul + QStringLiteral("2-3") + nul + QStringLiteral("\", VT_BOOL true)");
    leaveOldPrint();
    EXPECT_TRUE(convert().written);
    const qsizetype layout = log.indexOf(layoutCall);
    ASSERT_GE(layout, 0) << logText().toStdString();
    EXPECT_EQ(log.at(layout + 1), PrintOutCall.arg(work + QStringLiteral("/tmp.ps")));

    // The second run reuses the same fixture, so the log is cleared to hold only its calls.
    // Failing 0x10001 must stop the file before any 0x6ec print, yet still set Office back.
    log.clear();
    server.failing = {0x10001};
    const ConverterResult failed = convert();
    EXPECT_FALSE(failed.written);
    EXPECT_EQ(failed.failure, QStringLiteral("member 0x10001 failed"));
    EXPECT_FALSE(logText().contains(QStringLiteral("0x6ec"))) << logText().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("set default printer Office")))
        << logText().toStdString();
}

} // namespace

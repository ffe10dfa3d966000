// The call sequences of the word processor and presentation converters, and how
// each of the three office converters ends a file when a call fails, against
// recording servers registered under the servers' program identifiers.
#include "ConvertExcel.h"
#include "ConvertPowerPoint.h"
#include "ConvertWord.h"

#include "AutomationRegistry.h"
#include "ConverterFixture.h"
#include "ExcelApplication.h"
#include "PowerPointApplication.h"
#include "WordApplication.h"

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The word processor and presentation converters' documents are printed as job 8.
class OfficeConverterTest : public ConverterFixture
{
protected:
    // Marks print job 8 as finished with the given PostScript. The default text is the one the
    // expected logs search for after "ghostscript on".
    void printerFinishes(const QByteArray& postScript = "%!PS new document")
    {
        ConverterFixture::printerFinishes(8, postScript);
    }
};

class ConvertWordTest : public OfficeConverterTest
{
protected:
    ConvertWordTest()
    {
        // Maps a member called on a parent object to the name of the child object it yields. Calls
        // on the child and its release then appear in the log under that name, as in "Documents
        // method 15" and "release Document".
        server.children = {
            {{QStringLiteral("Application"), WordMember::Documents}, QStringLiteral("Documents")},
            {{QStringLiteral("Documents"), WordMember::Open}, QStringLiteral("Document")}};
        // PrintOut makes job 8 the newest job and starts the countdown that the status member
        // reads.
        server.onCall[WordMember::PrintOut] = [this] {
            newestJob({8, false, false});
            printsLeft = 2;
            return Variant();
        };
        // Two polls still see the job; the printer is done by the third.
        server.onCall[WordMember::BackgroundPrintingStatus] = [this] {
            // Trace: PrintOut sets 2, so the first poll drops it to 1 and answers 1. The second
            // drops it to 0, finishes the printer and answers 0, which gives two reads around one
            // wait.
            if (printsLeft > 0 && --printsLeft == 0)
                printerFinishes();
            return Variant::fromI4(printsLeft);
        };
        // Registration has to follow the handler setup, because the converter looks the server up
        // through the registry by its program identifier.
        server.registerIn(registry);
    }

    ConverterResult convert(const QString& source)
    {
        // A fresh set of services is taken for each conversion. The converter gets the shared fake
        // job watch, whose elapsed time the tests read afterwards.
        ConverterServices s = services();
        return ConvertWord(target, source, s, jobs);
    }

    // The server writes into the fixture's log, so server calls and printer and Ghostscript steps
    // land in one ordered list.
    RecordingServer server{log, QStringLiteral("Word.Application")};
    // Counts how many more status polls still see the job. The tests set it through their PrintOut
    // handlers.
    int printsLeft = 0;
};

// Renders the recorded open call. The source path is the first argument and the open format the
// tenth, and the rest are fixed.
QString wordOpenCall(const QString& path, int format)
{
    return QStringLiteral(
               "Documents method 15 (VT_BYREF VT_BSTR \"%1\", VT_BYREF VT_I2 0, VT_BYREF VT_I2 -1, "
               "VT_BYREF VT_I2 0, VT_BYREF VT_ERROR 0x80020004, VT_BYREF VT_ERROR 0x80020004, "
               "VT_BYREF VT_I2 0, VT_BYREF VT_ERROR 0x80020004, VT_BYREF VT_ERROR 0x80020004, "
               "VT_BYREF VT_I4 %2, VT_BYREF VT_ERROR 0x80020004, VT_BYREF VT_I2 -1)")
        .arg(path)
        .arg(format);
}

// Renders the recorded PrintOut call, where the spool file path is the fourth argument.
QString wordPrintOutCall(const QString& spoolFile)
{
    return QStringLiteral("Document method 444 (VT_BYREF VT_I2 0, VT_BYREF VT_ERROR 0x80020004, "
                          "VT_BYREF VT_I4 0, "
                          "VT_BYREF VT_BSTR \"%1\", VT_BYREF VT_ERROR 0x80020004, VT_BYREF "
                          "VT_ERROR 0x80020004, "
                          "VT_BYREF VT_I4 0, VT_BYREF VT_I4 1, VT_BYREF VT_ERROR 0x80020004, "
                          "VT_BYREF VT_I4 0, "
                          "VT_BYREF VT_I2 -1, VT_BYREF VT_I2 -1, VT_BYREF VT_ERROR 0x80020004, "
                          "VT_BYREF VT_I2 0, "
                          "VT_BYREF VT_I4 0, VT_BYREF VT_I4 0, VT_BYREF VT_I4 0, VT_BYREF VT_I4 0)")
        .arg(spoolFile);
}

// Renders the recorded quit call. Every ending in this file checks that it comes before the
// releases.
const QString WordQuitCall = QStringLiteral(
    "Application method 1105 (VT_BYREF VT_I2 0, VT_BYREF VT_I2 0, VT_BYREF VT_I2 0)");

TEST_F(ConvertWordTest, CallsTheServerInOrderAndWaitsForBackgroundPrinting)
{
    // An earlier print is left behind, so the test shows that the PDF is made from this document's
    // PostScript.
    leaveOldPrint();
    const QString source = QStringLiteral("/data/Annual report.docx");
    const ConverterResult result = convert(source);
    EXPECT_TRUE(result.written) << result.failure.toStdString();
    EXPECT_EQ(result.outputPath, target.destinationFolder + QStringLiteral("/Annual report.pdf"));
    // Expected order: start the server, set a property, read the default printer, put Pellucor as
    // the server's own printer, open, print to the spool file, then poll with a one-second wait.
    // Last come restoring the Office printer, Ghostscript, quit and the releases from parent to
    // child.
    const QStringList expected{
        QStringLiteral("create Word.Application"),
        QStringLiteral("Application property put 23 (VT_BOOL false)"),
        QStringLiteral("get default printer"),
        QStringLiteral("Application property put 66 (VT_BSTR \"Pellucor\")"),
        QStringLiteral("Application property get 6 ()"),
        wordOpenCall(source, 0),
        wordPrintOutCall(work + QStringLiteral("/tmp.ps")),
        QStringLiteral("Application property get 86 ()"),
        QStringLiteral("Application property get 86 ()"),
        QStringLiteral("wait 1000 ms"),
        QStringLiteral("set default printer Office"),
        QStringLiteral("get default printer"),
        QStringLiteral("ghostscript on %!PS new document"),
        WordQuitCall,
        QStringLiteral("release Application"),
        QStringLiteral("release Documents"),
        QStringLiteral("release Document"),
    };
    EXPECT_EQ(log, expected) << logText().toStdString();
    EXPECT_TRUE(prompter.shown.isEmpty()) << shownTexts().join(QLatin1Char('\n')).toStdString();
    // The word processor prints on its active printer: the default is never Pellucor.
    EXPECT_FALSE(log.contains(QStringLiteral("set default printer Pellucor")));
}

TEST_F(ConvertWordTest, PollsOncePerSecondUntilNothingIsLeft)
{
    server.onCall[WordMember::PrintOut] = [this] {
        // This PrintOut registers no job, so only the countdown controls polling and the printer
        // is finished by the last poll.
        printsLeft = 5;
        return Variant();
    };
    ASSERT_TRUE(convert(QStringLiteral("/data/long.doc")).written);
    // Read once, then read and sleep while the value read is above 0.
    EXPECT_EQ(log.count(QStringLiteral("Application property get 86 ()")), 5);
    EXPECT_EQ(log.count(QStringLiteral("wait 1000 ms")), 4);
    const qsizetype lastWait = log.lastIndexOf(QStringLiteral("wait 1000 ms"));
    // Ghostscript starts only after the last wait, so it never runs while printing may still be
    // going on.
    EXPECT_LT(lastWait, log.indexOf(QStringLiteral("ghostscript on %!PS new document")));
}

TEST_F(ConvertWordTest, BackgroundPrintingThatNeverEndsIsGivenUp)
{
    // The status always answers 1, so polling stops only when the time limit is reached.
    server.onCall[WordMember::BackgroundPrintingStatus] = [] { return Variant::fromI4(1); };
    const ConverterResult result = convert(QStringLiteral("/data/stuck.doc"));
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(result.failure.contains(QStringLiteral("did not finish")))
        << result.failure.toStdString();
    // The fake watch's elapsed time shows that the converter waited at least the full limit before
    // giving up.
    EXPECT_GE(jobs.elapsed, BackgroundPrintingLimit);
    EXPECT_FALSE(logText().contains(QStringLiteral("ghostscript")));
    // Even on the timeout, the last six steps restore the printer, quit, and release all three
    // objects.
    EXPECT_EQ(
        log.mid(log.size() - 6),
        (QStringList{QStringLiteral("set default printer Office"),
                     QStringLiteral("get default printer"), WordQuitCall,
                     QStringLiteral("release Application"), QStringLiteral("release Documents"),
                     QStringLiteral("release Document")}));
}

// A printer that is not ready, or a default printer that cannot be read, ends the
// file before anything is opened: shown once, the server quit and let go.
TEST_F(ConvertWordTest, PrinterFaultsEndTheFileBeforeOpening)
{
    // Each row sets one printer fault and the exact failure expected. The unreadable-printer text
    // names the source file and the print service's silence.
    const struct
    {
        const char* name;
        bool unreadable;
        QString fault;
        QString failure;
    } rows[] = {
        {"printer not ready", false, QStringLiteral("The printer \"Pellucor\" is paused"),
         QStringLiteral("The printer \"Pellucor\" is paused (/data/a.doc was not printed)")},
        {"default printer unreadable", true, QString(),
         QStringLiteral("The default printer could not be read, so /data/a.doc was not printed: "
                        "the print service did not answer")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The log and the shown messages are cleared so that each row is checked on its own.
        log.clear();
        prompter.shown.clear();
        spooler.unreadable = row.unreadable;
        spooler.printerFault = row.fault;
        const ConverterResult result = convert(QStringLiteral("/data/a.doc"));
        EXPECT_FALSE(result.written);
        EXPECT_EQ(result.failure, row.failure);
        EXPECT_EQ(shownTexts(), QStringList{row.failure});
        // Nothing is opened: no call on Documents appears, and the printer is never switched.
        EXPECT_FALSE(logText().contains(QStringLiteral("Documents"))) << logText().toStdString();
        EXPECT_FALSE(logText().contains(QStringLiteral("set default printer")));
        // Only the application object exists at this point, so quitting it and releasing it end
        // the log.
        EXPECT_EQ(log.mid(log.size() - 2),
                  (QStringList{WordQuitCall, QStringLiteral("release Application")}));
    }
}

TEST_F(ConvertWordTest, ExtensionChoosesTheOpenFormat)
{
    const struct
    {
        const char* path;
        int format;
    } rows[] = {{"/d/a.doc", 0}, {"/d/a.docx", 0},   {"/d/a.dot", 0}, {"/d/a.htm", 7},
                {"/d/a.tml", 7}, {"/d/a.html", 7},   {"/d/a.xml", 8}, {"/d/a.txt", 4},
                {"/d/a.rtf", 3}, {"/d.x/a.b.txt", 4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        log.clear();
        // The job watch is reset, and a job is arranged before each run, so every row can finish
        // writing.
        jobs = FakeJobWatch();
        newestJob({7, true, true});
        const QString path = QString::fromLatin1(row.path);
        EXPECT_EQ(WordOpenFormatFor(path), std::optional<qint32>(row.format));
        EXPECT_TRUE(convert(path).written);
        EXPECT_TRUE(log.contains(wordOpenCall(path, row.format))) << logText().toStdString();
    }
}

TEST_F(ConvertWordTest, UnsupportedFilesStartNothing)
{
    // Upper-case extensions, names without an extension, a dot only in the folder, a spreadsheet
    // file, a PDF and a bare trailing dot are all refused.
    for (const char* path : {"/d/report.DOC", "/d/no dot here", "/d.folder/README", "/d/book.XLS",
                             "/d/a.pdf", "/d/a."}) {
        SCOPED_TRACE(path);
        log.clear();
        prompter.shown.clear();
        const QString source = QString::fromUtf8(path);
        EXPECT_EQ(WordOpenFormatFor(source), std::nullopt);
        const ConverterResult result = convert(source);
        EXPECT_FALSE(result.written);
        EXPECT_FALSE(result.failure.isEmpty());
        // An empty log means the server is never started and the printer is never touched for an
        // unsupported file.
        EXPECT_TRUE(log.isEmpty()) << logText().toStdString();
        ASSERT_EQ(prompter.shown.size(), 1);
        // The message text, its single Ok button and its standard icon are checked exactly as the
        // converter shows them.
        EXPECT_EQ(prompter.shown.first().text,
                  QStringLiteral("Not Suppot File %1,Convert next file?").arg(source));
        EXPECT_EQ(prompter.shown.first().buttons, MessageButtons::Ok);
        EXPECT_EQ(prompter.shown.first().icon, MessageIcon::Standard);
    }
}

TEST_F(ConvertWordTest, UnsupportedFileComesBeforeTheCoInitializeMessage)
{
    // Initialisation is made to fail, to show which message comes first for an unsupported file.
    registry.initFails = true;
    convert(QStringLiteral("/d/report.DOC"));
    // The unsupported file ends the run before initialisation, so only its own message appears.
    EXPECT_EQ(shownTexts(),
              QStringList{QStringLiteral("Not Suppot File /d/report.DOC,Convert next file?")});
    prompter.shown.clear();
    // A failed initialisation is shown, but the conversion still goes on and writes the PDF.
    EXPECT_TRUE(convert(QStringLiteral("/d/report.doc")).written);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Failed to call Coinitialize()")});
}

TEST_F(ConvertWordTest, MissingServerIsShownAndThePrinterIsUntouched)
{
    server.startFails = true;
    const ConverterResult result = convert(QStringLiteral("/d/a.docx"));
    EXPECT_FALSE(result.written);
    // Only the start attempt is logged, so the default printer is never read or changed.
    EXPECT_EQ(log, QStringList{QStringLiteral("create Word.Application")});
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Couldn't get Word object.")});
}

TEST_F(ConvertWordTest, PrintThatNeverReachesThePrinterGivesNoPdf)
{
    // The handlers are replaced: PrintOut makes no job, and the status reports nothing left, so
    // polling ends at once without any printed output.
    server.onCall[WordMember::PrintOut] = [] { return Variant(); };
    server.onCall[WordMember::BackgroundPrintingStatus] = [] { return Variant::fromI4(0); };
    // The PostScript of an earlier print is still there, yet it must not be turned into this
    // file's PDF.
    leaveOldPrint();
    const ConverterResult result = convert(QStringLiteral("/d/a.docx"));
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(result.failure.contains(QStringLiteral("no print job reached")))
        << result.failure.toStdString();
    EXPECT_FALSE(QFile::exists(result.outputPath));
    EXPECT_FALSE(logText().contains(QStringLiteral("ghostscript")));
    EXPECT_TRUE(log.contains(WordQuitCall));
    // The default printer is back to Office even though no job arrived.
    EXPECT_EQ(spooler.current, SavedPrinter(QStringLiteral("Office")));
}

class ConvertPowerPointTest : public OfficeConverterTest
{
protected:
    ConvertPowerPointTest()
    {
        // Both children hang off the application. The open presentation is fetched from it
        // separately, not from the opened one.
        server.children = {{{QStringLiteral("Application"), PowerPointMember::Presentations},
                            QStringLiteral("Presentations")},
                           {{QStringLiteral("Application"), PowerPointMember::ActivePresentation},
                            QStringLiteral("Presentation")}};
        // The job is in CUPS at once and done a second later.
        server.onCall[PowerPointMember::PrintOut] = [this] {
            newestJob({8, false, false});
            // A timed action on the fake watch finishes the printer one second after the print
            // call, measured on the watch's own clock.
            jobs.actions.insert({jobs.elapsed + 1s, [this] { printerFinishes("%!PS slides"); }});
            return Variant();
        };
        server.registerIn(registry);
    }

    // The default source has a blank in its name, which the expected output path keeps.
    ConverterResult convert(const QString& source = QStringLiteral("/data/Pitch deck.pptx"))
    {
        ConverterServices s = services();
        return ConvertPowerPoint(target, source, s, jobs);
    }

    RecordingServer server{log, QStringLiteral("PowerPoint.Application")};
};

TEST_F(ConvertPowerPointTest, CallsTheServerInOrder)
{
    leaveOldPrint();
    const ConverterResult result = convert();
    EXPECT_TRUE(result.written) << result.failure.toStdString();
    EXPECT_EQ(result.outputPath, target.destinationFolder + QStringLiteral("/Pitch deck.pdf"));
    // Unlike the word processor, this converter switches the system default printer to Pellucor
    // before opening. It polls in 500 ms steps, six of them in this run, before restoring Office.
    const QStringList expected{
        QStringLiteral("create PowerPoint.Application"),
        QStringLiteral("Application property put 2030 (VT_I4 1)"),
        QStringLiteral("get default printer"),
        QStringLiteral("set default printer Pellucor"),
        QStringLiteral("Application property get 2001 ()"),
        QStringLiteral("Presentations method 2004 (VT_BSTR \"/data/Pitch deck.pptx\", VT_I4 -1, "
                       "VT_I4 -1, VT_I4 -1)"),
        QStringLiteral("Application property get 2005 ()"),
        QStringLiteral("Presentation method 2034 (VT_I4 -1, VT_I4 -1, VT_BSTR \"%1/tmp.ps\", VT_I4 "
                       "1, VT_I4 -1)")
            .arg(work),
        QStringLiteral("wait 500 ms"),
        QStringLiteral("wait 500 ms"),
        QStringLiteral("wait 500 ms"),
        QStringLiteral("wait 500 ms"),
        QStringLiteral("wait 500 ms"),
        QStringLiteral("wait 500 ms"),
        QStringLiteral("set default printer Office"),
        QStringLiteral("get default printer"),
        QStringLiteral("ghostscript on %!PS slides"),
        QStringLiteral("Application method 2021 ()"),
        QStringLiteral("release Application"),
        QStringLiteral("release Presentations"),
        QStringLiteral("release Presentation"),
    };
    EXPECT_EQ(log, expected) << logText().toStdString();
    EXPECT_TRUE(prompter.shown.isEmpty()) << shownTexts().join(QLatin1Char('\n')).toStdString();
    // The fixed wait alone is not trusted: the job's record ended the wait.
    EXPECT_GE(jobs.elapsed, 1s);
}

TEST_F(ConvertPowerPointTest, MissingServerIsShownAndThePrinterIsUntouched)
{
    registry.initFails = true;
    server.startFails = true;
    EXPECT_FALSE(convert().written);
    EXPECT_EQ(log, QStringList{QStringLiteral("create PowerPoint.Application")});
    // Both failures are shown in this order: the failed initialisation first, then the failed
    // server start.
    EXPECT_EQ(shownTexts(), (QStringList{QStringLiteral("Failed to call Coinitialize()"),
                                         QStringLiteral("创建PowerPoint服务失败!")}));
}

// Chooses which converter, server identity and source file a failing-call row uses.
enum class OfficeConverter
{
    Spreadsheet,
    WordProcessor,
    Presentation
};

struct FailingCall
{
    // Used as the test name suffix and when printing the row, so each name has to be unique.
    const char* name;
    OfficeConverter converter;
    DispId failing;                    // the member that fails; 0 for none
    bool silentPrinter;                // PrintOut answers, but no job reaches the printer
    const char* reason;                // part of the converter's failure
    bool shown;                        // the failure is shown in a message box
    std::vector<const char*> releases; // the objects released after Quit, in order
};

// Google Test calls this to describe a parameter in its messages, so a failing row is named
// instead of dumped as bytes.
void PrintTo(const FailingCall& call, std::ostream* out)
{
    *out << call.name;
}

// A call that fails in any way ends the file: no PDF (not even from the previous
// document's PostScript), the default printer back, the server told to quit and
// every object released. The spreadsheet converter reports its failures without a
// message box; the other two show them.
class FailingCallTest : public OfficeConverterTest, public testing::WithParamInterface<FailingCall>
{
protected:
    FailingCallTest()
    {
        switch (GetParam().converter) {
        case OfficeConverter::Spreadsheet:
            // The spreadsheet server is built with its program identifier and an extra true flag.
            // Its Workbooks child yields a Workbook through Add.
            server = std::make_unique<RecordingServer>(log, ExcelProgId, true);
            server->children = {
                {{QStringLiteral("Application"), ExcelMember::Workbooks},
                 QStringLiteral("Workbooks")},
                {{QStringLiteral("Workbooks"), ExcelMember::Add}, QStringLiteral("Workbook")}};
            source = QStringLiteral("/data/Sales 2009.xlsx");
            // Each converter's quit call differs, and the shared ending check needs the right one.
            quitCall = QStringLiteral("Application method 0x12e ()");
            break;
        case OfficeConverter::WordProcessor:
            server = std::make_unique<RecordingServer>(log, QStringLiteral("Word.Application"));
            server->children = {
                {{QStringLiteral("Application"), WordMember::Documents},
                 QStringLiteral("Documents")},
                {{QStringLiteral("Documents"), WordMember::Open}, QStringLiteral("Document")}};
            source = QStringLiteral("/d/broken.docx");
            quitCall = WordQuitCall;
            break;
        case OfficeConverter::Presentation:
            server =
                std::make_unique<RecordingServer>(log, QStringLiteral("PowerPoint.Application"));
            server->children = {
                {{QStringLiteral("Application"), PowerPointMember::Presentations},
                 QStringLiteral("Presentations")},
                {{QStringLiteral("Application"), PowerPointMember::ActivePresentation},
                 QStringLiteral("Presentation")}};
            source = QStringLiteral("/data/Pitch deck.pptx");
            quitCall = QStringLiteral("Application method 2021 ()");
            break;
        }
        // A zero DispId means no member fails. That row's failure comes from the printer instead.
        if (GetParam().failing != 0)
            server->failing = {GetParam().failing};
        // The server is registered only after its children and failing member are set.
        server->registerIn(registry);
    }

    ConverterResult convert()
    {
        ConverterServices s = services();
        switch (GetParam().converter) {
        case OfficeConverter::Spreadsheet:
            return ConvertExcel(target, source, s, jobs);
        case OfficeConverter::WordProcessor:
            return ConvertWord(target, source, s, jobs);
        case OfficeConverter::Presentation:
            return ConvertPowerPoint(target, source, s, jobs);
        }
        // Every enumerator returns inside the switch. This return only gives the function a value
        // on paths the switch cannot reach.
        return {};
    }

    std::unique_ptr<RecordingServer> server;
    QString source;
    QString quitCall;
};

TEST_P(FailingCallTest, EndsTheFileCleanly)
{
    const FailingCall& row = GetParam();
    // An earlier print is left around so that a PDF made from its PostScript would be caught.
    leaveOldPrint();

    const ConverterResult result = convert();
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(result.failure.contains(QString::fromUtf8(row.reason)))
        << result.failure.toStdString();
    // Only rows marked shown may have a message box, and its text must be exactly the returned
    // failure.
    EXPECT_EQ(shownTexts(), row.shown ? QStringList{result.failure} : QStringList());
    EXPECT_FALSE(QFile::exists(result.outputPath));
    // The spool file and the job record in the work folder must be gone after a failed file as
    // well.
    EXPECT_FALSE(QFile::exists(PostScriptSpoolFile(work)));
    EXPECT_FALSE(QFile::exists(PostScriptJobRecord(work)));
    EXPECT_FALSE(logText().contains(QStringLiteral("ghostscript")));
    // Only a print that never reached the printer was waited for.
    EXPECT_EQ(
        std::count_if(log.cbegin(), log.cend(),
                      [](const QString& line) { return line.startsWith(QStringLiteral("wait ")); }),
        row.silentPrinter ? 4 : 0)
        << logText().toStdString();
    // The expected ending: restore Office, read the default printer back, quit, then release each
    // object in the row's order.
    QStringList ending{QStringLiteral("set default printer Office"),
                       QStringLiteral("get default printer"), quitCall};
    for (const char* object : row.releases)
        ending.append(QStringLiteral("release ") + QString::fromLatin1(object));
    EXPECT_EQ(log.mid(log.size() - ending.size()), ending) << logText().toStdString();
    EXPECT_EQ(spooler.current, SavedPrinter(QStringLiteral("Office")));
}

// The release lists show how far each converter got before the failure. An object whose fetch
// failed is missing, the spreadsheet converter releases child before parent, and the other two
// release parent before child.
const FailingCall FailingCalls[] = {
    {"SpreadsheetAddFails",
     OfficeConverter::Spreadsheet,
     ExcelMember::Add,
     false,
     "member 0xb5 failed",
     false,
     {"Workbooks", "Application"}},
    {"SpreadsheetPrintOutFails",
     OfficeConverter::Spreadsheet,
     ExcelMember::PrintOut,
     false,
     "member 0x6ec failed",
     false,
     {"Workbook", "Workbooks", "Application"}},
    {"SpreadsheetJobNeverReachesThePrinter",
     OfficeConverter::Spreadsheet,
     0,
     true,
     "no print job reached",
     false,
     {"Workbook", "Workbooks", "Application"}},
    {"WordProcessorActivePrinterRefused",
     OfficeConverter::WordProcessor,
     WordMember::ActivePrinter,
     false,
     "could not be chosen",
     true,
     {"Application"}},
    {"WordProcessorWithoutDocuments",
     OfficeConverter::WordProcessor,
     WordMember::Documents,
     false,
     "no list of documents",
     true,
     {"Application"}},
    {"WordProcessorOpenFails",
     OfficeConverter::WordProcessor,
     WordMember::Open,
     false,
     "could not open /d/broken.docx: member 15 failed",
     true,
     {"Application", "Documents"}},
    {"WordProcessorPrintOutRefused",
     OfficeConverter::WordProcessor,
     WordMember::PrintOut,
     false,
     "could not print /d/broken.docx: member 444 failed",
     true,
     {"Application", "Documents", "Document"}},
    {"WordProcessorStatusUnreadable",
     OfficeConverter::WordProcessor,
     WordMember::BackgroundPrintingStatus,
     false,
     "could not tell whether",
     true,
     {"Application", "Documents", "Document"}},
    {"PresentationWithoutPresentations",
     OfficeConverter::Presentation,
     PowerPointMember::Presentations,
     false,
     "no list of presentations",
     true,
     {"Application"}},
    {"PresentationOpenFails",
     OfficeConverter::Presentation,
     PowerPointMember::Open,
     false,
     "could not open /data/Pitch deck.pptx: member 2004 failed",
     true,
     {"Application", "Presentations"}},
    {"PresentationWithoutActivePresentation",
     OfficeConverter::Presentation,
     PowerPointMember::ActivePresentation,
     false,
     "no open presentation",
     true,
     {"Application", "Presentations"}},
    {"PresentationPrintOutRefused",
     OfficeConverter::Presentation,
     PowerPointMember::PrintOut,
     false,
     "could not print /data/Pitch deck.pptx: member 2034 failed",
     true,
     {"Application", "Presentations", "Presentation"}},
};

// The name generator turns each row's name into the test name, so every name must be a valid
// identifier.
INSTANTIATE_TEST_SUITE_P(OfficeConverters, FailingCallTest, testing::ValuesIn(FailingCalls),
                         [](const testing::TestParamInfo<FailingCall>& call) {
                             return std::string(call.param.name);
                         });

} // namespace

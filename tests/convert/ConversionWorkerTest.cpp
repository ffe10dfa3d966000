/*
 * Tests ConversionWorker, which passes each source path of a RunRequest to a converter chosen by
 * the file's extension and reports every step through events. The fixture's FakeRunMachine
 * supplies the destination folder, converters, services and pacing, and records each converter use
 * in `used`. events.calls is read as the ordered log of what the worker reported. The tests cover
 * exact extension dispatch, going on after a failure, the question before replacing an existing
 * PDF, and running on a thread through StartConversionRun. LaneConversionWorkerTest adds
 * converters whose PDF step overlaps the next file's print.
 */
#include "ConversionWorker.h"

#include "AutomationRegistry.h"
#include "Fakes.h"
#include "OutputNaming.h"
#include "RecordingEvents.h"
#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class ConversionWorkerTest : public testing::Test
{
protected:
    // The constructor body runs after every member is initialised, the `dest` reference included,
    // so reading it here is valid; tests may replace the folder later.
    ConversionWorkerTest() { request.target.destinationFolder = dest; }

    // Runs the whole request synchronously on the test's thread.
    void run() { ConversionWorker(events, request, converters, services); }

    RecordingEvents events;
    RunRequest request;
    FakeRunMachine machine;
    // These references are declared after machine, so they bind to its already built members;
    // tests read and set the machine's state through them.
    const QString& dest = machine.destination;
    ConverterTable& converters = machine.converters;
    QStringList& used = machine.used;
    RecordingPacing& pacing = machine.pacing;
    ConverterServices& services = machine.services;
};

TEST_F(ConversionWorkerTest, FailureInTheMiddleDoesNotStopTheRun)
{
    // Five files, the third of which the fake converters fail.
    request.sourcePaths = {QStringLiteral("/in/a.xlsx"), QStringLiteral("/in/b.docx"),
                           QStringLiteral("/in/corrupt.xls"), QStringLiteral("/in/c.pptx"),
                           QStringLiteral("/in/d.png")};
    run();

    // The failing file still reaches its converter; `used` records each call as "converter file".
    EXPECT_EQ(used,
              (QStringList{QStringLiteral("excel a.xlsx"), QStringLiteral("word b.docx"),
                           QStringLiteral("excel corrupt.xls"), QStringLiteral("powerpoint c.pptx"),
                           QStringLiteral("image d.png")}));
    // Only successful files give a result name, so four for five files.
    EXPECT_EQ(events.resultNames, (QStringList{QStringLiteral("a.pdf"), QStringLiteral("b.pdf"),
                                               QStringLiteral("c.pdf"), QStringLiteral("d.pdf")}));
    EXPECT_EQ(events.failures,
              QStringList{QStringLiteral("corrupt.xls: the file is not a workbook")});
    // Each file is announced as "file n/5" before its outcome, and the end counts successes
    // against the total: 4 of 5.
    EXPECT_EQ(events.calls, (QStringList{
                                QStringLiteral("started 5"),
                                QStringLiteral("file 1/5 a.xlsx"),
                                QStringLiteral("converted a.xlsx"),
                                QStringLiteral("file 2/5 b.docx"),
                                QStringLiteral("converted b.docx"),
                                QStringLiteral("file 3/5 corrupt.xls"),
                                QStringLiteral("failed corrupt.xls"),
                                QStringLiteral("file 4/5 c.pptx"),
                                QStringLiteral("converted c.pptx"),
                                QStringLiteral("file 5/5 d.png"),
                                QStringLiteral("converted d.png"),
                                QStringLiteral("files done"),
                                QStringLiteral("ended 4 of 5"),
                            }));
    // The values the worker asked the pacing to wait, in order: seven here for five files, against
    // five for three files in the lane test below.
    EXPECT_EQ(pacing.waits, (std::vector<int>{100, 500, 500, 500, 500, 500, 500}));
}

TEST_F(ConversionWorkerTest, DispatchComparesExtensionsExactly)
{
    // Matching is case-sensitive: A.XLS and d.GIF fall to the word converter, as does a name with
    // no extension.
    request.sourcePaths = {QStringLiteral("/in/A.XLS"), QStringLiteral("/in/b.ppt"),
                           QStringLiteral("/in/c.jpg"), QStringLiteral("/in/d.GIF"),
                           QStringLiteral("/in/e.bmp"), QStringLiteral("/in/f.gif"),
                           QStringLiteral("/in/noext"), QStringLiteral("/in/g.xls")};
    run();
    EXPECT_EQ(used, (QStringList{QStringLiteral("word A.XLS"), QStringLiteral("powerpoint b.ppt"),
                                 QStringLiteral("image c.jpg"), QStringLiteral("word d.GIF"),
                                 QStringLiteral("image e.bmp"), QStringLiteral("image f.gif"),
                                 QStringLiteral("word noext"), QStringLiteral("excel g.xls")}));
    // A name without an extension still gets ".pdf" appended to form its output name.
    EXPECT_TRUE(QFileInfo::exists(dest + QStringLiteral("/noext.pdf")));
}

// Every kind of workbook goes to the spreadsheet converter, by its extension exactly:
// an upper-case one goes to the word processor, as every other upper-case extension.
TEST_F(ConversionWorkerTest, EveryKindOfWorkbookGoesToTheSpreadsheetConverter)
{
    QStringList expected;
    for (const char* extension :
         {"xls", "xlsx", "xlsm", "xlsb", "xlt", "xltx", "xltm", "ods", "ots", "fods", "csv"}) {
        // For "xls" this builds book-xls.xls, and the upper-case twin below is BOOK-XLS.XLS.
        const QString name = QStringLiteral("book-%1.%1").arg(QLatin1String(extension));
        request.sourcePaths << QStringLiteral("/in/") + name;
        expected << QStringLiteral("excel ") + name;
        const QString upper =
            QStringLiteral("BOOK-%1.%1").arg(QString::fromLatin1(extension).toUpper());
        request.sourcePaths << QStringLiteral("/in/") + upper;
        expected << QStringLiteral("word ") + upper;
    }
    // `used` must alternate: each lower-case workbook to excel, followed by its upper-case twin to
    // word.
    run();
    EXPECT_EQ(used, expected);
}

TEST_F(ConversionWorkerTest, AnsweringNoEverywhereKeepsEveryPdf)
{
    writeFile(dest + QStringLiteral("/a.pdf"), "old a");
    writeFile(dest + QStringLiteral("/b.pdf"), "old b");
    // No replaceAnswers are set, and the test expects both questions to be declined.
    request.sourcePaths = {QStringLiteral("/in/a.xlsx"), QStringLiteral("/in/b.xls")};
    run();

    // Both PDFs existed and were kept, so neither converter ran.
    EXPECT_TRUE(used.isEmpty());
    EXPECT_TRUE(events.resultNames.isEmpty());
    EXPECT_TRUE(events.failures.isEmpty());
    // The last four calls are the question for b.pdf, its keeping, the end of the files and a run
    // end of 0 of 2.
    EXPECT_EQ(
        events.calls.mid(events.calls.size() - 4),
        (QStringList{QStringLiteral("ask ") + ReplaceQuestionText(dest + QStringLiteral("/b.pdf")),
                     QStringLiteral("kept b.pdf"), QStringLiteral("files done"),
                     QStringLiteral("ended 0 of 2")}));
    // The question for a.pdf comes earlier in the log; prepend builds the same "ask " line.
    EXPECT_TRUE(events.calls.contains(
        ReplaceQuestionText(dest + QStringLiteral("/a.pdf")).prepend(QStringLiteral("ask "))));
    // A kept PDF keeps its old content.
    EXPECT_EQ(readFile(dest + QStringLiteral("/a.pdf")), "old a");
}

TEST_F(ConversionWorkerTest, ReplacedPdfThatFailsToConvertIsNotCountedAndStays)
{
    writeFile(dest + QStringLiteral("/corrupt.pdf"), "old");
    request.sourcePaths = {QStringLiteral("/in/corrupt.xlsx")};
    // The one true answer accepts the replacement; the conversion then fails.
    events.replaceAnswers = {true};
    run();
    EXPECT_TRUE(events.resultNames.isEmpty());
    EXPECT_EQ(events.failures.size(), 1);
    // A failed conversion leaves the existing PDF with its old content and counts nothing.
    EXPECT_EQ(readFile(dest + QStringLiteral("/corrupt.pdf")), "old");
    EXPECT_EQ(events.calls.last(), QStringLiteral("ended 0 of 1"));
}

TEST_F(ConversionWorkerTest, SameBaseNameInTwoFoldersAsksBeforeReplacing)
{
    // Both sources map to Book.pdf: the first writes it, and the second finds it and asks once.
    request.sourcePaths = {QStringLiteral("/in/a/Book.xls"), QStringLiteral("/in/b/Book.xlsx")};
    events.replaceAnswers = {true};
    // The expected question uses dest without the slash, so the output path comes out the same
    // either way.
    request.target.destinationFolder = dest + QLatin1Char('/'); // a trailing slash changes nothing
    run();
    EXPECT_EQ(events.calls.filter(QStringLiteral("ask ")),
              QStringList{QStringLiteral("ask ") +
                          ReplaceQuestionText(dest + QStringLiteral("/Book.pdf"))});
    // With the answer true both files convert, each reported as Book.pdf.
    EXPECT_EQ(events.resultNames,
              (QStringList{QStringLiteral("Book.pdf"), QStringLiteral("Book.pdf")}));
}

TEST_F(ConversionWorkerTest, StartRunsTheRequestOnAThreadOfItsOwn)
{
    request.sourcePaths = {QStringLiteral("/in/a.xlsx")};
    // The converter copies the settings it receives, so the title shows they reached the worker's
    // thread.
    request.target.settings.title = QStringLiteral("Captured");
    ConversionSettings seen;
    std::thread::id ranOn;
    converters.excel = [&](const ConversionTarget& t, const QString&, ConverterServices&) {
        seen = t.settings;
        ranOn = std::this_thread::get_id();
        return ConverterResult{};
    };
    bool finished = false;
    std::thread worker =
        StartConversionRun(events, request, converters, services, [&finished] { finished = true; });
    // `finished` is already true once join returns, so the callback runs on the worker thread
    // before it ends.
    worker.join();
    EXPECT_TRUE(finished);
    EXPECT_EQ(seen.title, QStringLiteral("Captured"));
    EXPECT_NE(ranOn, std::this_thread::get_id());
    // The converter returns an empty ConverterResult, and the run reports 0 of 1.
    EXPECT_EQ(events.calls.last(), QStringLiteral("ended 0 of 1"));
}

// Converters whose PDF step goes on on the run's lane, as the real ones do in a run:
// the step of each file but the last waits (up to 5 s) for the next file's print,
// then writes "<name>.pdf" and says so through its notes. With quickSteps, a step
// does not wait, and its converter returns only once the step has ended.
class LaneConversionWorkerTest : public ConversionWorkerTest
{
protected:
    // Replaces the fixture's excel converter; the lambda captures `this` to share the fields below
    // with its step.
    LaneConversionWorkerTest()
    {
        converters.excel = [this](const ConversionTarget& target, const QString& source,
                                  ConverterServices& s) {
            const QString name = QFileInfo(source).fileName();
            // `printed` is written on the worker's thread; its size is copied into the atomic so
            // the step's thread can read it.
            printed.append(name);
            printedCount = static_cast<int>(printed.size());
            ConverterResult result;
            result.outputPath = OutputPath(target.destinationFolder, source);
            // Without a PDF-step lane in the services, the converter fails with "no lane".
            if (s.pdfSteps == nullptr) {
                result.failure = QStringLiteral("no lane");
                return result;
            }
            // This file's 1-based position in the print order, e.g. 1 for the first file.
            const int printedBefore = printedCount;
            const auto files = static_cast<int>(request.sourcePaths.size());
            // The lambda runs on the lane, and the handle it returns becomes result.pdfStep for
            // the worker to follow.
            result.pdfStep = s.pdfSteps->start(
                [this, name, printedBefore, files, path = result.outputPath](Prompter& notes) {
                    // Each step but the last waits for the next file's print, up to a limit.
                    for (int i = 0; i < 500 && !quickSteps && printedBefore < files &&
                                    printedCount == printedBefore;
                         ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    // Only the first file's step records whether the second print happened before
                    // it went on.
                    if (printedBefore == 1)
                        firstStepSawTheNextPrint = printedCount > 1;
                    // The step reports through the Prompter the lane hands it, not the converter's
                    // services.
                    notes.showMessage(QStringLiteral("made ") + name);
                    writeFile(path, "%PDF");
                    PdfStepResult made;
                    made.outputPath = path;
                    made.written = true;
                    return made;
                });
            // With quickSteps the converter spins until its step is done, so the step ends before
            // the worker sees the result.
            while (quickSteps && !result.pdfStep.done())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return result;
        };
    }

    // Set by a test before run() to stop steps from waiting.
    bool quickSteps = false;
    QStringList printed; // on the worker's thread
    std::atomic<int> printedCount{0};
    std::atomic<bool> firstStepSawTheNextPrint{false};
};

// The next file prints while the PDF of the one before is made; the files still end
// in their order, each after what its step had to say.
TEST_F(LaneConversionWorkerTest, TheNextFilePrintsWhileThePdfIsMade)
{
    request.sourcePaths = {QStringLiteral("/in/a.xlsx"), QStringLiteral("/in/b.xlsx"),
                           QStringLiteral("/in/c.xlsx")};
    // Each step but the last waits until the next file prints.
    run();

    EXPECT_TRUE(firstStepSawTheNextPrint);
    // b starts before a is reported converted, because a's step waited for b's print.
    EXPECT_EQ(events.calls, (QStringList{
                                QStringLiteral("started 3"),
                                QStringLiteral("file 1/3 a.xlsx"),
                                QStringLiteral("file 2/3 b.xlsx"),
                                QStringLiteral("converted a.xlsx"),
                                QStringLiteral("file 3/3 c.xlsx"),
                                QStringLiteral("converted b.xlsx"),
                                QStringLiteral("converted c.xlsx"),
                                QStringLiteral("files done"),
                                QStringLiteral("ended 3 of 3"),
                            }));
    QStringList notes;
    // Step messages reach machine.prompter, in file order.
    for (const FakePrompter::Shown& shown : machine.prompter.shown)
        notes << shown.text;
    EXPECT_EQ(notes, (QStringList{QStringLiteral("made a.xlsx"), QStringLiteral("made b.xlsx"),
                                  QStringLiteral("made c.xlsx")}));
    // Five pacing waits for three files, against seven for five in the first test.
    EXPECT_EQ(pacing.waits, (std::vector<int>{100, 500, 500, 500, 500}));
}

// A file whose PDF the file before is still making waits for it: the question whether
// to replace that PDF comes once it exists, after the end of the file before.
TEST_F(LaneConversionWorkerTest, APdfStillBeingMadeIsWaitedForBeforeTheQuestion)
{
    request.sourcePaths = {QStringLiteral("/in/a/Book.xlsx"), QStringLiteral("/in/b/Book.xlsx")};
    events.replaceAnswers = {false};
    // The first step waits its full 5 s, since the second file cannot print before the question;
    // the answer no means the second is never printed.
    run();

    EXPECT_EQ(printed, QStringList{QStringLiteral("Book.xlsx")});
    EXPECT_EQ(events.calls,
              (QStringList{
                  QStringLiteral("started 2"), QStringLiteral("file 1/2 Book.xlsx"),
                  QStringLiteral("converted Book.xlsx"), QStringLiteral("file 2/2 Book.xlsx"),
                  QStringLiteral("ask ") + ReplaceQuestionText(dest + QStringLiteral("/Book.pdf")),
                  QStringLiteral("kept Book.pdf"), QStringLiteral("files done"),
                  QStringLiteral("ended 1 of 2")}));
}

// Replacing without asking (the command line's --overwrite) needs no wait: a run
// into a folder of earlier PDFs goes on as fast as into an empty one.
TEST_F(LaneConversionWorkerTest, ReplacingWithoutAskingKeepsThePdfStepsGoing)
{
    writeFile(dest + QStringLiteral("/a.pdf"), "old a");
    writeFile(dest + QStringLiteral("/b.pdf"), "old b");
    request.sourcePaths = {QStringLiteral("/in/a.xlsx"), QStringLiteral("/in/b.xlsx")};
    // No question is asked, so the next file prints without waiting for the PDF before it.
    request.replaceWithoutAsking = true;
    run();

    EXPECT_TRUE(firstStepSawTheNextPrint);
    EXPECT_TRUE(events.calls.filter(QStringLiteral("ask ")).isEmpty());
    EXPECT_EQ(events.resultNames, (QStringList{QStringLiteral("a.pdf"), QStringLiteral("b.pdf")}));
    // b.pdf now holds what its step wrote.
    EXPECT_EQ(readFile(dest + QStringLiteral("/b.pdf")), "%PDF");
}

// A PDF made by the time the next file comes ends first: the windows, which pause
// between files, show each file's end before the next one starts, as they always did.
TEST_F(LaneConversionWorkerTest, APdfMadeByThenEndsBeforeTheNextFileStarts)
{
    // Each step ends before its converter returns, so a's end precedes b's start.
    quickSteps = true;
    request.sourcePaths = {QStringLiteral("/in/a.xlsx"), QStringLiteral("/in/b.xlsx")};
    run();
    EXPECT_EQ(events.calls,
              (QStringList{QStringLiteral("started 2"), QStringLiteral("file 1/2 a.xlsx"),
                           QStringLiteral("converted a.xlsx"), QStringLiteral("file 2/2 b.xlsx"),
                           QStringLiteral("converted b.xlsx"), QStringLiteral("files done"),
                           QStringLiteral("ended 2 of 2")}));
}

} // namespace

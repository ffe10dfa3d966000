/*
 * Checks the sequence of page calls that `PageRunEvents` makes while a `ConversionWorker` converts
 * a list, including the main window's messages. `RecordingRunPage` implements every `RunPage` call
 * by appending one text line, so a whole run compares as one string list. `askYesNo` records the
 * question and answers with `replace`. The fixture sets the run's destination to the fake
 * machine's folder. `run()` wraps the page in `PageRunEvents` and constructs a worker over the
 * fake converters and services. The checks read the recorded lines straight after that call
 * returns.
 */
#include "PageRunEvents.h"

#include "ConversionWorker.h"
#include "Fakes.h"
#include "TestFiles.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The file list page, recording each call as one line in order.
class RecordingRunPage final : public RunPage
{
public:
    void deleteAllRows() override { calls << QStringLiteral("delete all rows"); }
    // Recorded as `busy 1` or `busy 0`.
    void setBusy(bool busy) override { calls << QStringLiteral("busy %1").arg(busy ? 1 : 0); }
    void setConverting(bool converting) override
    {
        calls << QStringLiteral("converting %1").arg(converting ? 1 : 0);
    }
    void setStatusText(const QString& text) override { calls << QStringLiteral("status ") + text; }
    void setProgress(int position, int range, bool showBar) override
    {
        // Each call becomes "bar position/range", with " hidden" appended when the bar is not
        // shown. For example, `setProgress(3, 5, false)` gives "bar 3/5 hidden".
        calls << QStringLiteral("bar %1/%2%3")
                     .arg(position)
                     .arg(range)
                     .arg(showBar ? QString() : QStringLiteral(" hidden"));
    }
    void redrawPage() override { calls << QStringLiteral("redraw"); }
    void sendStatusText(const QString& text) override
    {
        calls << QStringLiteral("WM_SETSTATUSTEXT ") + text;
    }
    void sendProgress(int finished, int total) override
    {
        calls << QStringLiteral("WM_SETPROGRESS %1 %2").arg(finished).arg(total);
    }
    void startTimer(int id, int periodMs) override
    {
        calls << QStringLiteral("start timer %1 %2").arg(id).arg(periodMs);
    }
    void stopTimer(int id) override { calls << QStringLiteral("stop timer %1").arg(id); }
    void appendResult(const QString& name, const QStringList& notes) override
    {
        calls << QStringLiteral("result ") + name;
        // The notes go to a list of their own, so each call stays one line in `calls`.
        resultNotes << notes;
    }
    bool askYesNo(const QString& question) override
    {
        calls << QStringLiteral("ask ") + question;
        // Every question gets the same answer. The default `false` keeps an existing PDF.
        return replace;
    }
    void showMessage(const QString& text) override { calls << QStringLiteral("box ") + text; }

    // Set to true before `run()` to answer yes to every replace question.
    bool replace = false;
    QStringList calls;
    QList<QStringList> resultNotes;
};

// A whole run over converters that write a PDF unless the file's name says "corrupt",
// as the file list page shows it.
class PageRunEventsTest : public testing::Test
{
protected:
    // `dest` refers to `machine.destination`, so the request and the checks name the same folder.
    PageRunEventsTest() { request.target.destinationFolder = dest; }

    void run()
    {
        PageRunEvents events(page);
        // The worker is built over the machine's converters and services; the recorded events come
        // only through `events`.
        ConversionWorker(events, request, machine.converters, machine.services);
    }

    RecordingRunPage page;
    RunRequest request;
    FakeRunMachine machine;
    // A reference into `machine`. It must stay declared after `machine` so that it binds to a
    // member already built.
    const QString& dest = machine.destination;
};

// The third of five files fails: it shows a message box instead of a result row. The bar and the
// main window's progress still advance for it, so the count reaches 5/5.
TEST_F(PageRunEventsTest, AFailureInTheMiddleShowsAsTheWindowsShowIt)
{
    request.sourcePaths = {QStringLiteral("/in/a.xlsx"), QStringLiteral("/in/b.docx"),
                           QStringLiteral("/in/corrupt.xls"), QStringLiteral("/in/c.pptx"),
                           QStringLiteral("/in/d.png")};
    // Stopping timer 1 and starting timer 2 at 1000 ms, and the status and clean-up lines, all
    // come after the last file.
    run();
    EXPECT_EQ(page.calls,
              (QStringList{
                  QStringLiteral("busy 1"),
                  QStringLiteral("result a.pdf"),
                  QStringLiteral("bar 1/5"),
                  QStringLiteral("WM_SETPROGRESS 1 5"),
                  QStringLiteral("result b.pdf"),
                  QStringLiteral("bar 2/5"),
                  QStringLiteral("WM_SETPROGRESS 2 5"),
                  QStringLiteral("box ") + ConvertFailedText(dest + QStringLiteral("/corrupt.pdf")),
                  QStringLiteral("bar 3/5"),
                  QStringLiteral("WM_SETPROGRESS 3 5"),
                  QStringLiteral("result c.pdf"),
                  QStringLiteral("bar 4/5"),
                  QStringLiteral("WM_SETPROGRESS 4 5"),
                  QStringLiteral("result d.pdf"),
                  QStringLiteral("bar 5/5"),
                  QStringLiteral("WM_SETPROGRESS 5 5"),
                  QStringLiteral("delete all rows"),
                  QStringLiteral("stop timer 1"),
                  QStringLiteral("redraw"),
                  QStringLiteral("busy 0"),
                  QStringLiteral("converting 0"),
                  QStringLiteral("status Over!"),
                  QStringLiteral("WM_SETSTATUSTEXT Over!"),
                  QStringLiteral("start timer 2 1000"),
              }));
    // The fake pacing records each pause the run asked for, in milliseconds: one of 100, then six
    // of 500 for these five files.
    EXPECT_EQ(machine.pacing.waits, (std::vector<int>{100, 500, 500, 500, 500, 500, 500}));
}

// Without a PDF made the finish dialog never opens: the bar stays full and the main
// window's bar goes back to the start.
TEST_F(PageRunEventsTest, ARunThatMadeNoPdfEndsWithAFullBarAndNoFinishDialog)
{
    // An older `a.pdf` already exists, so the worker asks before replacing it. `replace` is false,
    // so the old file stays and no PDF is made.
    writeFile(dest + QStringLiteral("/a.pdf"), "old a");
    request.sourcePaths = {QStringLiteral("/in/a.xlsx"), QStringLiteral("/in/corrupt.xls")};
    run();
    // The kept file: no box, no result.
    EXPECT_EQ(page.calls.mid(2, 2),
              (QStringList{QStringLiteral("bar 1/2"), QStringLiteral("WM_SETPROGRESS 1 2")}));
    // The question is the second call, right after the page turns busy.
    EXPECT_EQ(page.calls.first(2),
              (QStringList{QStringLiteral("busy 1"),
                           QStringLiteral("ask ") +
                               ReplaceQuestionText(dest + QStringLiteral("/a.pdf"))}));
    // Here the status line goes out before the last bar calls: the page's bar shows 2/2 and the
    // main window's progress is sent as 0 of 2.
    EXPECT_EQ(page.calls.mid(page.calls.size() - 3),
              (QStringList{QStringLiteral("WM_SETSTATUSTEXT Over!"), QStringLiteral("bar 2/2"),
                           QStringLiteral("WM_SETPROGRESS 0 2")}));
    // No timer of either number is started when no PDF was made.
    EXPECT_TRUE(page.calls.filter(QStringLiteral("start timer")).isEmpty());
}

} // namespace

// Whole runs through the real converters: pictures through Qt's printing, a list of
// mixed files through the worker, and the command-line program.
#include "ConversionRun.h"
#include "ConvertImage.h"
#include "Pacing.h"
#include "PrintContract.h"
#include "QtPicturePrinter.h"
#include "StandardRun.h"

#include "E2eSupport.h"
#include "Fakes.h"
#include "RecordingEvents.h"
#include "TestFiles.h"

#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Each test gets its own scratch folder with a "pdf" folder in it as the destination. prompter and
// pacing are declared before run, so they are built before StandardRunParts takes them; moving
// them below run would hand it members that are not yet constructed.
class RunTest : public E2eTest
{
protected:
    void SetUp() override
    {
        E2eTest::SetUp();
        // The destination is created up front; the converters write into it and the tests read the
        // PDFs back from there.
        dest = scratch.file(QStringLiteral("pdf"));
        QDir().mkpath(dest);
    }

    ScratchFolder scratch;
    QString dest;
    FakePrompter prompter;
    ImmediatePacing pacing;
    // The run as both programs build it.
    ConversionRun run{StandardRunParts(prompter, pacing)};
    QtPicturePrinter pictures;
    CupsPrintJobWatch jobs;
};

// Prints red.png through Qt's printing and the CUPS queue, then checks that the red area on the
// page has the expected size in printer pixels and starts at the printable area's corner.
TEST_F(RunTest, PictureCoversThreeTimesItsSizeAtTheTopLeft)
{
    ConversionTarget target;
    target.destinationFolder = dest;
    const ConverterResult result =
        ConvertImage(target, fixture("red.png"), run.services(), pictures, jobs);
    // On failure the converter's own reason is shown, since nothing after this point can run
    // without the PDF.
    ASSERT_TRUE(result.written) << result.failure.toStdString();

    const CommandOutput info = runTool({QStringLiteral("pdfinfo"), result.outputPath});
    EXPECT_TRUE(info.output.contains(QStringLiteral("Pages:           1\n")))
        << info.output.toStdString();

    // Render at the printer's own resolution, so that one printer pixel is one pixel.
    const int dpi =
        QPrinter(QPrinterInfo::printerInfo(PostScriptPrinterName), QPrinter::HighResolution)
            .resolution();
    // pdftoppm crops to 3 by 2 inches from the page corner, for example 1800 by 1200 pixels at 600
    // dpi, which is enough to hold the red area plus its margin.
    const QString png = scratch.file(QStringLiteral("page"));
    // Only the top-left corner: the whole page at that resolution is a very large picture.
    ASSERT_EQ(runTool({QStringLiteral("pdftoppm"), QStringLiteral("-r"), QString::number(dpi),
                       QStringLiteral("-x"), QStringLiteral("0"), QStringLiteral("-y"),
                       QStringLiteral("0"), QStringLiteral("-W"), QString::number(dpi * 3),
                       QStringLiteral("-H"), QString::number(dpi * 2), QStringLiteral("-png"),
                       QStringLiteral("-singlefile"), result.outputPath, png})
                  .exitCode,
              0);
    // With -singlefile, pdftoppm adds ".png" to the name it is given, so the path is completed
    // here.
    const QImage page(png + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    // A null QRect united with a pixel rectangle becomes that rectangle, so red grows into the
    // bounding box of every red pixel. If no pixel is red, red stays empty and the size checks
    // below fail.
    QRect red;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // The loose thresholds let through pixels whose colour is softened by rendering.
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                red |= QRect(x, y, 1, 1);
        }
    SCOPED_TRACE(testing::Message() << "dpi " << dpi << ", red area " << red.x() << "," << red.y()
                                    << " " << red.width() << "x" << red.height());
    EXPECT_NEAR(red.width(), 600, 3);
    EXPECT_NEAR(red.height(), 300, 3);
    // The top-left corner of the printable area: the queue's paper has 12 pt margins.
    const double margin = 12.0 / 72.0 * dpi;
    // At 600 dpi the 12 pt margin comes to 12 / 72 * 600 = 100 pixels, so the red area should
    // begin near 100,100.
    EXPECT_NEAR(red.x(), margin, 3);
    EXPECT_NEAR(red.y(), margin, 3);
}

// Five files with a corrupt workbook third: the run must carry on past the failure and still write
// the other four.
TEST_F(RunTest, MixedListWithACorruptFileInTheMiddle)
{
    RecordingEvents events;
    RunRequest request;
    request.sourcePaths = {fixture("one sheet.xlsx"), fixture("letter.docx"),
                           fixture("corrupt.xlsx"), fixture("deck.pptx"), fixture("red.png")};
    request.target.destinationFolder = dest;
    // The whole life of a run, as the programs go through it.
    ASSERT_TRUE(run.lock().ok());
    run.start(events, request);
    run.finish();

    // Results keep the input order with the failed file left out, and each name is the input's
    // base name with ".pdf".
    EXPECT_EQ(events.resultNames,
              (QStringList{QStringLiteral("one sheet.pdf"), QStringLiteral("letter.pdf"),
                           QStringLiteral("deck.pdf"), QStringLiteral("red.pdf")}));
    ASSERT_EQ(events.failures.size(), 1);
    EXPECT_TRUE(events.failures.first().startsWith(QStringLiteral("corrupt.xlsx: ")))
        << events.failures.first().toStdString();
    EXPECT_FALSE(QFile::exists(dest + QStringLiteral("/corrupt.pdf")));
    // Exactly one failure event, and only for the corrupt file.
    EXPECT_EQ(events.calls.filter(QStringLiteral("failed ")),
              QStringList{QStringLiteral("failed corrupt.xlsx")});
    // The run must end with these two events, in this order; "4 of 5" counts written files against
    // requested ones.
    EXPECT_EQ(events.calls.mid(events.calls.size() - 2),
              (QStringList{QStringLiteral("files done"), QStringLiteral("ended 4 of 5")}));
    // pdfinfo exits nonzero on a file it cannot parse, so each written PDF is checked to be
    // readable.
    for (const QString& name : events.resultNames) {
        const CommandOutput text =
            runTool({QStringLiteral("pdfinfo"), dest + QLatin1Char('/') + name});
        EXPECT_EQ(text.exitCode, 0) << name.toStdString();
    }
    const CommandOutput text =
        runTool({QStringLiteral("pdftotext"), dest + QStringLiteral("/one sheet.pdf"),
                 QStringLiteral("-")});
    EXPECT_TRUE(text.output.contains(QStringLiteral("Quarterly sums")))
        << text.output.toStdString();
}

} // namespace

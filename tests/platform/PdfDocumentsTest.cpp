// The hidden text of the office's PDF drawn again into the PDF Ghostscript made.
// "Ghostscript's" PDFs here are made by hand: the same page without the strings a
// clip hides. What the result holds is read with pdftotext, never with our code.
#include "PdfDocuments.h"

#include "TestFiles.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A PDF of one page of mediaBox that draws content in Courier (every glyph 600
// thousandths wide), with a form "/Fm1" that draws formContent.
QByteArray pdfOf(const QByteArray& content, const QByteArray& mediaBox = "0 0 612 792",
                 const QByteArray& formContent = {})
{
    QByteArray widths;
    for (int code = 32; code < 127; ++code)
        widths += "600 ";
    const QByteArray form = formContent.isEmpty() ? QByteArray("q Q\n") : formContent;
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [" + mediaBox +
            "] /Resources << /Font << /F1 4 0 R >> /XObject << /Fm1 7 0 R >> >> /Contents 5 0 R "
            ">>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding "
        "/FirstChar 32 /LastChar 126 /Widths [" +
            widths + "] /FontDescriptor 6 0 R >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
            "endstream",
        "<< /Type /FontDescriptor /FontName /Courier /Flags 33 /FontBBox [-23 -250 715 805] "
        "/ItalicAngle 0 /Ascent 629 /Descent -157 /CapHeight 562 /StemV 51 >>",
        "<< /Type /XObject /Subtype /Form /BBox [0 0 612 792] /Matrix [1 0 0 1 0 0] /Resources "
        "<< /Font << /F1 4 0 R >> >> /Length " +
            QByteArray::number(form.size()) + " >>\nstream\n" + form + "endstream"};
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer << /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QStringList wordsOf(const QString& pdf)
{
    return QString(runTool({QStringLiteral("pdftotext"), pdf, QStringLiteral("-")}).output)
        .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

struct HiddenCase
{
    const char* name;
    QByteArray printed;             // the office's page
    QByteArray written;             // Ghostscript's: the same without the hidden strings
    QByteArray writtenBox;          // Ghostscript's media box
    QByteArray printedForm;         // what the office's form draws
    int pages;                      // how many pages get text back
    std::vector<const char*> words; // each found exactly once afterwards
};

class HiddenTextTest : public testing::TestWithParam<HiddenCase>
{
};

TEST_P(HiddenTextTest, HiddenStringsComeBackOnceAndNothingElse)
{
    const HiddenCase& c = GetParam();
    ScratchFolder scratch;
    const QString printed = scratch.file(QStringLiteral("printed.pdf"));
    const QString written = scratch.file(QStringLiteral("written.pdf"));
    writeFile(printed, pdfOf(c.printed, "0 0 612 792", c.printedForm));
    writeFile(written, pdfOf(c.written, c.writtenBox));

    const Result<int> restored = PdfDocuments::restoreHiddenText(printed, written);
    ASSERT_TRUE(restored.ok()) << restored.status().message().toStdString();
    EXPECT_EQ(restored.value(), c.pages);
    const QStringList words = wordsOf(written);
    for (const char* word : c.words)
        EXPECT_EQ(words.count(QLatin1String(word)), 1)
            << word << " in " << words.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(words.size(), static_cast<qsizetype>(c.words.size()))
        << words.join(QLatin1Char(' ')).toStdString();
}

// The clip is 200 x 20 points at (50, 700); Courier at 12 points is 7.2 wide a glyph.
INSTANTIATE_TEST_SUITE_P(
    Cases, HiddenTextTest,
    testing::Values(
        HiddenCase{"WhollyOutsideComesBackPartlyOutsideStays",
                   "q 50 700 200 20 re W n BT /F1 12 Tf 60 705 Td (Inside) Tj 0 40 Td (Above) Tj "
                   "ET BT /F1 12 Tf 240 705 Td (Edge) Tj ET Q\n",
                   "q 50 700 200 20 re W n BT /F1 12 Tf 60 705 Td (Inside) Tj ET BT /F1 12 Tf "
                   "240 705 Td (Edge) Tj ET Q\n",
                   "0 0 612 792",
                   {},
                   1,
                   {"Inside", "Above", "Edge"}},
        // One TJ whose strings leave the clip one by one: the hidden ones come back
        // at their places, so the word reads whole.
        HiddenCase{"StringsOfOneOperatorJoinUp",
                   "q 50 700 200 20 re W n BT /F1 12 Tf 200 705 Td [(Comple) 0 (te) 0 (ly) "
                   "-400 ( gone)] TJ ET Q\n",
                   "q 50 700 200 20 re W n BT /F1 12 Tf 200 705 Td [(Comple) 0 (te)] TJ ET Q\n",
                   "0 0 612 792",
                   {},
                   1,
                   {"Completely", "gone"}},
        HiddenCase{"TextOfAFormComesBack",
                   "q 50 700 200 20 re W n /Fm1 Do Q\n",
                   "q Q\n",
                   "0 0 612 792",
                   "BT /F1 12 Tf 60 600 Td (Below) Tj ET\n",
                   1,
                   {"Below"}},
        HiddenCase{"TheOriginOfGhostscriptsPageIsFollowed",
                   "q 50 700 200 20 re W n BT /F1 12 Tf 60 660 Td (Under) Tj ET Q\n",
                   "q Q\n",
                   "100 100 712 892",
                   {},
                   1,
                   {"Under"}},
        HiddenCase{"APageOfAnotherSizeIsLeftAlone",
                   "q 50 700 200 20 re W n BT /F1 12 Tf 60 660 Td (Under) Tj ET Q\n",
                   "q Q\n",
                   "0 0 792 612",
                   {},
                   0,
                   {}},
        HiddenCase{"InvisibleTextIsLeftToGhostscript",
                   "q 50 700 200 20 re W n BT 3 Tr /F1 12 Tf 60 660 Td (Unseen) Tj ET Q\n",
                   "q Q\n",
                   "0 0 612 792",
                   {},
                   0,
                   {}}),
    [](const testing::TestParamInfo<HiddenCase>& row) { return row.param.name; });

} // namespace

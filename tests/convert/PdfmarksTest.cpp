/*
 * Tests the text the PDF step hands to Ghostscript. DocumentInfoText builds the DOCINFO pdfmark
 * from title, author, subject and keywords. PostScriptString quotes a single value, and
 * DistillerParametersText builds the setdistillerparams dictionary from the compression choices.
 * PdfmarksText joins the document info and the distiller parameters with line feeds between them.
 * A PDF/A version changes both parts.
 */
#include "Pdfmarks.h"

#include <gtest/gtest.h>

namespace {

// The distiller dictionary for default settings, shared by the tests that build the whole text.
const QString DefaultParameters = QStringLiteral(
    "<<\n/CompressPages true\n/UseFlateCompression true\n"
    "/AutoFilterColorImages false\n/AutoFilterGrayImages false\n/EncodeColorImages true\n"
    "/EncodeGrayImages true\n/EncodeMonoImages true\n/ColorImageFilter /FlateEncode\n"
    "/GrayImageFilter /FlateEncode\n/MonoImageFilter /FlateEncode\n"
    "/ColorImageDict \n<</QFactor 1.5 /HSamples [2 1 1 2] /VSamples [2 1 1 2] /Blend 1 "
    "/ColorTransform 1 >>\n"
    "/GrayImageDict \n<</QFactor 1.5 /HSamples [2 1 1 2] /VSamples [2 1 1 2] /Blend 1 "
    "/ColorTransform 1 >>\n"
    ">> setdistillerparams");

// Without document info, only the four line feeds come before the parameters.
TEST(PdfmarksTest, DefaultsGiveFourLineFeedsAndTheFlateParameters)
{
    EXPECT_EQ(PdfmarksText(ConversionSettings{}), QStringLiteral("\n\n\n\n") + DefaultParameters);
}

// Only the entries that are set appear, in the order Title, Author, Subject, Keywords, whatever
// order they were set in. The Title entry keeps a space before its line feed, and CR LF inside the
// keywords passes through unchanged.
TEST(PdfmarksTest, DocumentInfoKeepsItsOrderAndSpacing)
{
    ConversionSettings keywordsOnly;
    keywordsOnly.keywords = QStringLiteral("k");
    EXPECT_EQ(DocumentInfoText(keywordsOnly), QStringLiteral("[ /Keywords (k)\n/DOCINFO pdfmark"));

    ConversionSettings titleOnly;
    titleOnly.title = QStringLiteral("t");
    EXPECT_EQ(DocumentInfoText(titleOnly), QStringLiteral("[ /Title (t) \n/DOCINFO pdfmark"));

    ConversionSettings all;
    all.title = QStringLiteral("T");
    all.subject = QStringLiteral("S");
    all.author = QStringLiteral("A");
    all.keywords = QStringLiteral("one\r\ntwo");
    EXPECT_EQ(PdfmarksText(all),
              QStringLiteral("[ /Title (T) \n /Author (A)\n /Subject (S)\n /Keywords (one\r\ntwo)\n"
                             "/DOCINFO pdfmark\n\n\n\n") +
                  DefaultParameters);
}

// Parentheses and backslashes get a backslash. A value with any non-ASCII character becomes a hex
// string of UTF-16 after FEFF, with its ASCII characters included unescaped and a character beyond
// the basic plane written as two code units.
TEST(PdfmarksTest, ValuesBecomeSafePostScriptStrings)
{
    EXPECT_EQ(PostScriptString(QStringLiteral("Plain")), QStringLiteral("(Plain)"));
    EXPECT_EQ(PostScriptString(QStringLiteral("a (b")), QStringLiteral("(a \\(b)"));
    EXPECT_EQ(PostScriptString(QStringLiteral("x) \\n")), QStringLiteral("(x\\) \\\\n)"));
    EXPECT_EQ(PostScriptString(QStringLiteral("报表")), QStringLiteral("<FEFF62A58868>"));
    EXPECT_EQ(PostScriptString(QStringLiteral("é (")), QStringLiteral("<FEFF00E900200028>"));
    EXPECT_EQ(PostScriptString(QString::fromUtf16(u"\U0001F600")),
              QStringLiteral("<FEFFD83DDE00>"));
    // Whatever the values hold, the file itself is ASCII.
    ConversionSettings s;
    s.title = QStringLiteral("年度 (报告");
    // Every byte of the file must be below 0x80.
    for (char c : PdfmarksBytes(s))
        EXPECT_LT(static_cast<unsigned char>(c), 0x80);
}

struct ParameterCase
{
    const char* documentCompression;
    const char* imageCompression;
    const char* jpegQuality;
    std::vector<const char*> expectedLines;
};

class DistillerParametersTest : public testing::TestWithParam<ParameterCase>
{
};

// Every expected line must appear, and the dictionary must open and close the same way whatever
// the choices are.
TEST_P(DistillerParametersTest, HoldsTheChosenFiltersAndQuality)
{
    const ParameterCase& c = GetParam();
    ConversionSettings s;
    s.documentCompression = QString::fromUtf8(c.documentCompression);
    s.imageCompression = QString::fromUtf8(c.imageCompression);
    s.jpegQuality = QString::fromUtf8(c.jpegQuality);
    const QString text = DistillerParametersText(s);
    for (const char* line : c.expectedLines)
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\nin\n"
                                                            << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("<<\n/CompressPages true\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral(">>\n>> setdistillerparams")));
}

// LZW turns Flate off, JPEG selects DCTEncode, and Automatic turns the automatic filters on with
// ACS dictionaries. Each quality name gives the QFactor shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, DistillerParametersTest,
    testing::Values(
        ParameterCase{
            "LZW",
            "JPEG",
            "Maximum",
            {"/UseFlateCompression false\n/AutoFilterColorImages false\n",
             "/ColorImageFilter /DCTEncode\n/GrayImageFilter /DCTEncode\n/ColorImageDict \n"
             "<</QFactor 0.1 /HSamples [1 1 1 1] /VSamples [1 1 1 1] /Blend 1 /ColorTransform 1 "
             ">>"}},
        ParameterCase{"Flate",
                      "Automatic",
                      "Low",
                      {"/AutoFilterColorImages true\n/AutoFilterGrayImages true\n",
                       "/ColorACSImageDict \n<</QFactor 0.8 /HSamples [2 1 1 2]",
                       "/GrayACSImageDict \n<</QFactor 0.8"}},
        ParameterCase{"Flate",
                      "JPEG",
                      "Medium",
                      {"<</QFactor 0.55 /HSamples [2 1 1 2] /VSamples [2 1 1 2]"}}));

// Ghostscript's PDF/A mode takes only ASCII into the document information, and
// PDF/A allows no LZW.
TEST(PdfmarksTest, PdfaGetsAsciiDescriptionAndFlate)
{
    ConversionSettings s;
    // Under PDF/A, accented letters lose their accents, characters with no ASCII form become "?",
    // and parentheses are still escaped. LZW gives way to Flate.
    s.pdfVersion = PdfaVersionItem;
    s.title = QStringLiteral("Jahresübersicht (Ä)");
    s.author = QStringLiteral("年度 Zoë");
    s.documentCompression = QStringLiteral("LZW");
    EXPECT_EQ(
        DocumentInfoText(s),
        QStringLiteral("[ /Title (Jahresubersicht \\(A\\)) \n /Author (?? Zoe)\n/DOCINFO pdfmark"));
    EXPECT_TRUE(DistillerParametersText(s).contains(QStringLiteral("/UseFlateCompression true")));

    // With a version that is not PDF/A, the same values get hex strings and LZW is kept.
    s.pdfVersion = QStringLiteral("V1.5(Acrobat 4.xx)");
    EXPECT_TRUE(DocumentInfoText(s).contains(QStringLiteral("<FEFF")));
    EXPECT_TRUE(DistillerParametersText(s).contains(QStringLiteral("/UseFlateCompression false")));
}

} // namespace

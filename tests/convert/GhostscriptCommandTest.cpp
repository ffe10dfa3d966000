/*
 * Builds the Ghostscript pdfwrite command from conversion settings and checks its two renderings:
 * the one-line text for logs and the argument list handed to the process. Together these tests pin
 * the order of the pieces: the program, the fixed switches, the compatibility level, the security
 * options, the output file, then the optional leading PostScript after -c, and the spool and
 * pdfmarks files after -f. Helper functions are tested on their own. PermissionValue and
 * CompatibilityLevel derive single values, ArgumentFileLine quotes one argument for an argument
 * file, and AesProtection gives the protection applied after Ghostscript instead of its own
 * encryption.
 */
#include "GhostscriptCommand.h"
#include "Pdfmarks.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The classic form: an old Ghostscript with .setpdfwrite and the parameters only in
// the pdfmarks file, rendered with the paths of the worked example.
GhostscriptCommand classicCommand(const ConversionSettings& s)
{
    // Switching off the leading distiller parameters and the opaque-transparency switch makes the
    // output match the classic single line, where the parameters live only in the pdfmarks file
    // and nothing follows the compatibility level but the output file.
    GhostscriptCommandOptions classic;
    classic.facts.program = QStringLiteral("F\\gs\\gs8.64\\bin\\gswin32c");
    classic.facts.hasSetPdfWrite = true;
    classic.distillerParametersFirst = false;
    classic.opaqueBelowPdf14 = false;
    // The output and spool paths hold a blank, so the rendered text has to show them quoted while
    // the argument list keeps them bare.
    return BuildGhostscriptCommand(s, QStringLiteral("E:\\PDF\\Sales 2009.pdf"),
                                   QStringLiteral("C:\\tmp.ps"), QStringLiteral("C:\\pdfmarks"),
                                   classic);
}

TEST(GhostscriptCommandTest, WorkedExampleRendersPieceByPiece)
{
    // Default settings have security off, so no security options appear and the level comes out as
    // 1.3.
    const QString text = classicCommand(ConversionSettings{}).commandLineText();
    // The doubled blanks belong to the rendered form, so the expected text has to match blank for
    // blank.
    EXPECT_EQ(text.toStdString(),
              "F\\gs\\gs8.64\\bin\\gswin32c  "
              "-dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -dCompatibilityLevel=1.3 "
              "-sOutputFile=\"E:\\PDF\\Sales 2009.pdf\" "
              " -c .setpdfwrite -f  \"C:\\tmp.ps\""
              " \"C:\\pdfmarks\"");
}

TEST(GhostscriptCommandTest, UserPasswordAtLowGivesTheFortyBitOptions)
{
    ConversionSettings s;
    // Security takes effect only with a password switched on, so both flags are set here next to
    // the password text.
    s.securityEnabled = 1;
    s.userPasswordEnabled = 1;
    s.userPassword = QStringLiteral("secret");
    const QString text = classicCommand(s).commandLineText();
    // The encryption level stays at its default of 0, which gives revision 2 with a 40-bit key,
    // and with no box checked the permissions stay at -4. Two blanks separate the 40-bit options
    // from the password.
    EXPECT_TRUE(text.contains(
        QStringLiteral("=1.3 -sUserPassword=\"secret\"  -dEncryptionR=2 -dKeyLength=40 "
                       "-dPermissions=-4  -sOutputFile=")))
        << text.toStdString();
}

TEST(GhostscriptCommandTest, OwnerComesBeforeUserAndHighHasNoLeadingBlank)
{
    ConversionSettings s;
    s.securityEnabled = 1;
    s.userPasswordEnabled = 1;
    s.ownerPasswordEnabled = 1;
    s.userPassword = QStringLiteral("u");
    s.ownerPassword = QStringLiteral("o");
    // Level 1 is the 128-bit key. The printing box then takes the permissions from their level-1
    // base to -2048, as the permission table below also shows.
    s.encryptionLevel = 1;
    s.printingBox = 1;
    // The level digit is read from this text, so 1.5 is expected. The 128-bit key raises only 1.3,
    // so it leaves 1.5 unchanged.
    s.pdfVersion = QStringLiteral("V1.5(Acrobat 4.xx)");
    const QString text = classicCommand(s).commandLineText();
    // The owner password comes first and the user password second. Only one blank precedes
    // -dEncryptionR=3, unlike the two before the 40-bit options.
    EXPECT_TRUE(text.contains(
        QStringLiteral("=1.5 -sOwnerPassword=\"o\" -sUserPassword=\"u\" "
                       "-dEncryptionR=3 -dKeyLength=128 -dPermissions=-2048  -sOutputFile=")))
        << text.toStdString();
}

// Holds one row of the permission table: the encryption level, the four box flags (1 = checked),
// and the value PermissionValue must return.
struct PermissionCase
{
    int level;
    int copying, forms, changing, printing;
    int expected;
};

class PermissionValueTest : public testing::TestWithParam<PermissionCase>
{
};

TEST_P(PermissionValueTest, SubtractsTheAmountsOfTheCheckedBoxes)
{
    const PermissionCase& c = GetParam();
    ConversionSettings s;
    // Only the level and the boxes are set. Security and passwords stay off, because
    // PermissionValue is computed from these five fields regardless of them.
    s.encryptionLevel = c.level;
    s.copyingBox = c.copying;
    s.formFillingBox = c.forms;
    s.changingBox = c.changing;
    s.printingBox = c.printing;
    EXPECT_EQ(PermissionValue(s), c.expected);
}

// Worked values: at level 0 with no box the result is -4. Form filling alone gives -36, so that
// box subtracts 32, and all four boxes together subtract 60, giving -64. At level 1, copying alone
// gives -500, printing alone gives -2048, and all four give -3784.
INSTANTIATE_TEST_SUITE_P(
    Cases, PermissionValueTest,
    testing::Values(PermissionCase{0, 0, 0, 0, 0, -4}, PermissionCase{0, 1, 1, 1, 1, -64},
                    PermissionCase{1, 1, 0, 0, 0, -500}, PermissionCase{1, 1, 1, 1, 1, -3784},
                    PermissionCase{1, 0, 0, 0, 1, -2048}, PermissionCase{0, 0, 1, 0, 0, -36}));

TEST(GhostscriptCommandTest, SecurityNeedsASwitchedOnPassword)
{
    ConversionSettings s;
    s.securityEnabled = 1;
    // A checked box and the 128-bit level are not enough. Without an enabled password, no
    // encryption, permission or password argument may appear.
    s.copyingBox = 1;
    s.encryptionLevel = 1;
    const QStringList args = classicCommand(s).arguments();
    for (const QString& a : args)
        EXPECT_FALSE(a.startsWith(QStringLiteral("-dEncryptionR")) ||
                     a.startsWith(QStringLiteral("-dPermissions")) ||
                     a.contains(QStringLiteral("Password")))
            << a.toStdString();

    // The reverse case also yields nothing: a switched-on owner password while the security switch
    // is off.
    s.securityEnabled = 0;
    s.ownerPasswordEnabled = 1;
    s.ownerPassword = QStringLiteral("o");
    EXPECT_FALSE(
        classicCommand(s).arguments().join(QLatin1Char(' ')).contains(QStringLiteral("Password")));
}

TEST(GhostscriptCommandTest, CompatibilityLevelComesFromTheDigitAtIndexThree)
{
    // The character at index 3 of "V1.3(...)" is '3', which becomes "1.3".
    EXPECT_EQ(CompatibilityLevel(QStringLiteral("V1.3(Acrobat 4.xx)")), QStringLiteral("1.3"));
    EXPECT_EQ(CompatibilityLevel(QStringLiteral("V1.4(Acrobat 4.xx)")), QStringLiteral("1.4"));
    EXPECT_EQ(CompatibilityLevel(QStringLiteral("V1.5(Acrobat 4.xx)")), QStringLiteral("1.5"));
    // Only the digits 3, 4 and 5 map to a level. A 6 there gives an empty string, as does an empty
    // version text.
    EXPECT_EQ(CompatibilityLevel(QStringLiteral("V1.6(Acrobat 4.xx)")), QString());
    EXPECT_EQ(CompatibilityLevel(QString()), QString());
}

TEST(GhostscriptCommandTest, HighEncryptionRaisesLevelOnePointThree)
{
    ConversionSettings s;
    s.securityEnabled = 1;
    s.ownerPasswordEnabled = 1;
    s.ownerPassword = QStringLiteral("o");
    s.encryptionLevel = 1;
    // With the 128-bit key, a 1.3 setting is raised to 1.4 in the command's compatibilityLevel
    // field.
    EXPECT_EQ(classicCommand(s).compatibilityLevel, QStringLiteral("1.4"));
    s.encryptionLevel = 0;
    // The 40-bit key keeps 1.3.
    EXPECT_EQ(classicCommand(s).compatibilityLevel, QStringLiteral("1.3"));
}

// Below PDF 1.4 transparency is drawn opaque, so that no page becomes one picture
// without its text; from 1.4 on, and at the 128-bit key's raised level, it stays.
TEST(GhostscriptCommandTest, OnlyPdf13DrawsTransparencyOpaque)
{
    // Each row gives a version text, an encryption level and whether -dNOTRANSPARENCY must appear.
    // The last row shows that the 128-bit raise to 1.4 also drops the switch.
    const struct
    {
        const char* version;
        int encryptionLevel;
        bool opaque;
    } rows[] = {{"V1.3(Acrobat 4.xx)", 0, true},
                {"V1.4(Acrobat 5.xx)", 0, false},
                {"V1.5(Acrobat 6.xx)", 0, false},
                {"V1.3(Acrobat 4.xx)", 1, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.version);
        ConversionSettings s;
        s.pdfVersion = QString::fromLatin1(row.version);
        s.securityEnabled = 1;
        s.ownerPasswordEnabled = 1;
        s.ownerPassword = QStringLiteral("o");
        s.encryptionLevel = row.encryptionLevel;
        // Default options are used, and with them the 1.3 rows get -dNOTRANSPARENCY.
        const GhostscriptCommand cmd =
            BuildGhostscriptCommand(s, QStringLiteral("/o.pdf"), QStringLiteral("/w/tmp.ps"),
                                    QStringLiteral("/w/pdfmarks"), GhostscriptCommandOptions{});
        const QStringList args = cmd.arguments();
        EXPECT_EQ(args.contains(QStringLiteral("-dNOTRANSPARENCY")), row.opaque);
        if (row.opaque) {
            // The switch has to sit directly after the compatibility level argument, not merely
            // somewhere in the list.
            EXPECT_EQ(args.indexOf(QStringLiteral("-dNOTRANSPARENCY")),
                      args.indexOf(QStringLiteral("-dCompatibilityLevel=1.3")) + 1);
        }
    }
}

// Only the releases whose new PDF interpreter loses ligature text, and that still
// carry the old one, are told to use the old one.
TEST(GhostscriptCommandTest, OnlyReleasesWithBothInterpretersUseTheOldOne)
{
    // Pairs of a revision number and whether -dNEWPDF=false is expected. Of the revisions tried,
    // 9560 through 10012 get it, while 9550 just below and 10020 just above do not.
    for (const auto& [revision, legacy] : std::vector<std::pair<int, bool>>{{864, false},
                                                                            {9550, false},
                                                                            {9560, true},
                                                                            {10000, true},
                                                                            {10012, true},
                                                                            {10020, false},
                                                                            {10051, false}}) {
        GhostscriptCommandOptions options;
        // Only the facts derived from the revision change between rows. Settings and paths are the
        // same every time.
        options.facts = GhostscriptFactsOf(revision, false);
        const QStringList args =
            BuildGhostscriptCommand(ConversionSettings{}, QStringLiteral("/o.pdf"),
                                    QStringLiteral("/w/tmp.ps"), QStringLiteral("/w/pdfmarks"),
                                    options)
                .arguments();
        EXPECT_EQ(args.contains(QStringLiteral("-dNEWPDF=false")), legacy) << revision;
    }
}

TEST(GhostscriptCommandTest, ArgumentsCarryAnyTextAsOneArgumentEach)
{
    ConversionSettings s;
    s.securityEnabled = 1;
    s.ownerPasswordEnabled = 1;
    s.userPasswordEnabled = 1;
    s.ownerPassword = QStringLiteral("own \"er\" $(rm -rf /)");
    s.userPassword = QStringLiteral("a b");
    // Default options put the distiller parameters ahead of the spool file and add no
    // .setpdfwrite.
    GhostscriptCommandOptions modern; // no .setpdfwrite, parameters first
    modern.facts.program = QStringLiteral("/usr/bin/gs");
    // The output path holds a percent sign, quotes and a blank, and the owner password holds
    // quotes and shell-style text. Each must arrive as one argument, unchanged apart from the
    // output file's percent rule.
    const GhostscriptCommand cmd =
        BuildGhostscriptCommand(s, QStringLiteral("/out/100% 'x'.pdf"), QStringLiteral("/w/tmp.ps"),
                                QStringLiteral("/w/pdfmarks"), modern);
    const QStringList args = cmd.arguments();
    EXPECT_EQ(args.first(), QStringLiteral("/usr/bin/gs"));
    // No quoting is added, because the list goes to the process as separate arguments and no shell
    // splits it.
    EXPECT_TRUE(args.contains(QStringLiteral("-sOwnerPassword=own \"er\" $(rm -rf /)")));
    EXPECT_TRUE(args.contains(QStringLiteral("-sUserPassword=a b")));
    // The percent sign is doubled, because Ghostscript reads a single % in OutputFile as a
    // page-number format.
    EXPECT_TRUE(args.contains(QStringLiteral("-sOutputFile=/out/100%% 'x'.pdf")));
    EXPECT_FALSE(args.contains(QStringLiteral(".setpdfwrite")));
    // The distiller parameters run before the spool file, the pdfmarks file after it.
    const qsizetype c = args.indexOf(QStringLiteral("-c"));
    ASSERT_GE(c, 0);
    // All the code after -c is one argument. With the default Flate compression it turns JPEG
    // pass-through off before setdistillerparams.
    EXPECT_TRUE(
        args[c + 1].endsWith(QStringLiteral("/PassThroughJPEGImages false\n>> setdistillerparams")))
        << "Flate, the default, keeps no JPEG data";
    // After the code come -f, the spool file and the pdfmarks file, in that order and with nothing
    // else.
    EXPECT_EQ(args.mid(c + 2), (QStringList{QStringLiteral("-f"), QStringLiteral("/w/tmp.ps"),
                                            QStringLiteral("/w/pdfmarks")}));
}

// The security arguments go through an argument file, whose lines Ghostscript reads
// back as exactly these arguments (a real Ghostscript opens the PDFs made this way
// in the integration tests).
TEST(GhostscriptCommandTest, ArgumentFileLinesQuoteWhatGhostscriptWouldSplitOrEat)
{
    // Quoting rules shown by the rows: a value with blanks, tabs, parentheses or non-ASCII text is
    // wrapped in quotes, and quotes inside it get a backslash. A leading quote in an unquoted
    // value is escaped. Plain backslashes stay, but a backslash before a quote is doubled. Every
    // line ends with a blank and a newline, and an empty value keeps just the equals sign.
    const struct
    {
        const char* argument;
        const char* line;
    } cases[] = {
        {"-sOwnerPassword=plain", "-sOwnerPassword=plain \n"},
        {"-sOwnerPassword=two words", "-sOwnerPassword=\"two words\" \n"},
        {"-sOwnerPassword=tab\there", "-sOwnerPassword=\"tab\there\" \n"},
        {"-sOwnerPassword=say \"hi\"", "-sOwnerPassword=\"say \\\"hi\\\"\" \n"},
        {"-sOwnerPassword=\"lead", "-sOwnerPassword=\\\"lead \n"},
        {"-sOwnerPassword=back\\slash", "-sOwnerPassword=back\\slash \n"},
        {"-sOwnerPassword=ends\\", "-sOwnerPassword=ends\\ \n"},
        {"-sOwnerPassword=a\\\"b", "-sOwnerPassword=a\\\\\"b \n"},
        {"-sOwnerPassword=(paren) )(", "-sOwnerPassword=\"(paren) )(\" \n"},
        {"-sOwnerPassword=#hash", "-sOwnerPassword=#hash \n"},
        {"-sOwnerPassword=Kennwort für 年度", "-sOwnerPassword=\"Kennwort für 年度\" \n"},
        {"-sOwnerPassword=", "-sOwnerPassword= \n"},
        // What quoting cannot carry goes as the hex of its bytes.
        {"-sUserPassword=blank and\\", "-dUserPassword=<626c616e6b20616e645c>\n"},
        {"-sUserPassword=line\nbreak", "-dUserPassword=<6c696e650a627265616b>\n"},
        {"-dPermissions=-3784", "-dPermissions=-3784 \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        // The argument goes in as UTF-8 and comes back as the raw bytes of the file line, so the
        // non-ASCII row checks the encoding too.
        EXPECT_EQ(ArgumentFileLine(QString::fromUtf8(c.argument)), QByteArray(c.line));
    }
}

TEST(GhostscriptCommandTest, SecurityArgumentsLeaveTheCommandLineForTheArgumentFile)
{
    ConversionSettings s;
    s.securityEnabled = 1;
    s.ownerPasswordEnabled = 1;
    s.userPasswordEnabled = 1;
    s.ownerPassword = QStringLiteral("secret owner");
    s.userPassword = QStringLiteral("opensesame");
    s.encryptionLevel = 1;
    s.printingBox = 1;
    const GhostscriptCommand cmd =
        BuildGhostscriptCommand(s, QStringLiteral("/o/x.pdf"), QStringLiteral("/w/tmp.ps"),
                                QStringLiteral("/w/pdfmarks"), {});
    // Given an argument file path, arguments() must keep the passwords out of the process's
    // argument list.
    const QStringList args = cmd.arguments(QStringLiteral("/w/ghostscript.args"));
    EXPECT_FALSE(args.join(QLatin1Char(' ')).contains(QStringLiteral("secret")));
    EXPECT_FALSE(args.join(QLatin1Char(' ')).contains(QStringLiteral("opensesame")));
    // The expected list is built from the plain one. The five security arguments (owner, user,
    // revision, key length, permissions) sit next to each other in that order, so removing five
    // from the owner password's index and inserting the @ reference there gives the file form.
    QStringList expected = cmd.arguments();
    const qsizetype first = expected.indexOf(QStringLiteral("-sOwnerPassword=secret owner"));
    ASSERT_GE(first, 0);
    expected.remove(first, 5);
    expected.insert(first, QStringLiteral("@/w/ghostscript.args"));
    EXPECT_EQ(args, expected);
    // The file holds those same five arguments, one ArgumentFileLine each: the blank-holding owner
    // password quoted, the user password bare.
    EXPECT_EQ(cmd.securityArgumentFile(),
              QByteArray("-sOwnerPassword=\"secret owner\" \n-sUserPassword=opensesame \n"
                         "-dEncryptionR=3 \n-dKeyLength=128 \n-dPermissions=-2048 \n"));
    // The text for logs and tests stays the classic one line.
    EXPECT_TRUE(cmd.commandLineText().contains(QStringLiteral(
        "-sOwnerPassword=\"secret owner\" -sUserPassword=\"opensesame\" -dEncryptionR=3")));

    s.securityEnabled = 0;
    const GhostscriptCommand open =
        BuildGhostscriptCommand(s, QStringLiteral("/o/x.pdf"), QStringLiteral("/w/tmp.ps"),
                                QStringLiteral("/w/pdfmarks"), {});
    EXPECT_FALSE(open.hasSecurityArguments());
    EXPECT_EQ(open.arguments(QStringLiteral("/w/ghostscript.args")), open.arguments());
}

// Ghostscript copies JPEG data through unless told not to: with "Flate" the
// parameters run ahead of the spool file say so; the pdfmarks file stays as it is.
// Whatever the choice, they keep Ghostscript from turning pages by their text.
TEST(GhostscriptCommandTest, OnlyFlateStopsJpegPassThroughAndNoPageIsTurned)
{
    // The three choices compared. Only "Flate" may add the pass-through line, but every choice
    // gets the page-rotation line.
    for (const char* images : {"Flate", "JPEG", "Automatic"}) {
        SCOPED_TRACE(images);
        ConversionSettings s;
        s.imageCompression = QString::fromLatin1(images);
        const GhostscriptCommand cmd =
            BuildGhostscriptCommand(s, QStringLiteral("/o/x.pdf"), QStringLiteral("/w/tmp.ps"),
                                    QStringLiteral("/w/pdfmarks"), {});
        // leadingParameters is the code run after -c, ahead of the spool file. It is checked on
        // its own, apart from the pdfmarks text.
        EXPECT_EQ(cmd.leadingParameters.contains(QStringLiteral("/PassThroughJPEGImages false")),
                  s.imageCompression == QLatin1String("Flate"));
        EXPECT_TRUE(cmd.leadingParameters.contains(QStringLiteral("/AutoRotatePages /None\n")));
        // The pdfmarks parameters carry neither setting, so the two can never disagree.
        EXPECT_FALSE(DistillerParametersText(s).contains(QStringLiteral("PassThrough")));
        EXPECT_FALSE(DistillerParametersText(s).contains(QStringLiteral("AutoRotate")));
    }
}

// AES-256 is done after Ghostscript: Ghostscript gets no password and no key, and
// the protection carries the passwords and the rights each box leaves.
TEST(GhostscriptCommandTest, AesKeepsEverySecretOffGhostscript)
{
    ConversionSettings s;
    s.securityEnabled = 1;
    s.ownerPasswordEnabled = 1;
    s.ownerPassword = QStringLiteral("o");
    // AesEncryption is a third level beside 0 and 1. Ghostscript itself is not asked to encrypt at
    // this level.
    s.encryptionLevel = ConversionSettings::AesEncryption;
    s.copyingBox = 1;
    s.changingBox = 1;
    const GhostscriptCommand cmd =
        BuildGhostscriptCommand(s, QStringLiteral("/w/unencrypted.pdf"),
                                QStringLiteral("/w/tmp.ps"), QStringLiteral("/w/pdfmarks"), {});
    // No password or key reaches Ghostscript, and the level is not raised the way the 128-bit key
    // raises it.
    EXPECT_FALSE(cmd.hasSecurityArguments());
    EXPECT_EQ(cmd.compatibilityLevel, QStringLiteral("1.3"));
    // Fields: user password (empty here), owner password, then four rights flags. With copying and
    // changing checked, the second and fourth flags stay true.
    EXPECT_EQ(AesProtection(s),
              (PdfProtection{QString(), QStringLiteral("o"), false, true, false, true}));

    s.userPasswordEnabled = 1;
    s.userPassword = QStringLiteral("u");
    s.formFillingBox = 1;
    s.printingBox = 1;
    // Adding the user password and the other two boxes clears the remaining flags, so all four
    // rights are false.
    EXPECT_EQ(AesProtection(s), (PdfProtection{QStringLiteral("u"), QStringLiteral("o"), false,
                                               false, false, false}));

    // Not AES, or nothing to encrypt with: no protection.
    for (auto change : {+[](ConversionSettings& c) { c.encryptionLevel = 1; },
                        +[](ConversionSettings& c) { c.securityEnabled = 0; },
                        +[](ConversionSettings& c) {
                            c.ownerPasswordEnabled = 0;
                            c.userPasswordEnabled = 0;
                        }}) {
        // Each change is applied to a copy of the full AES setup, so exactly one condition fails
        // per run.
        ConversionSettings other = s;
        change(other);
        EXPECT_FALSE(AesProtection(other).has_value());
    }
}

// PDF/A-2b: level 1.7, Ghostscript's PDF/A mode, read access to the profile
// only, and the output intent made ahead of the spool file.
TEST(GhostscriptCommandTest, PdfaAsksForPdfaTwoWithAnSrgbOutputIntent)
{
    ConversionSettings s;
    s.pdfVersion = PdfaVersionItem;
    GhostscriptCommandOptions options;
    // The profile path holds a blank and parentheses to test both the read permission and the
    // PostScript string.
    options.facts.srgbProfile = QStringLiteral("/icc/s (rgb).icc");
    const GhostscriptCommand cmd =
        BuildGhostscriptCommand(s, QStringLiteral("/o/x.pdf"), QStringLiteral("/w/tmp.ps"),
                                QStringLiteral("/w/pdfmarks"), options);
    const QStringList args = cmd.arguments();
    // PDF/A asks for level 1.7, and no -dNOTRANSPARENCY is added at that level.
    EXPECT_TRUE(args.contains(QStringLiteral("-dCompatibilityLevel=1.7")));
    EXPECT_FALSE(args.contains(QStringLiteral("-dNOTRANSPARENCY")));
    for (const char* a : {"-dPDFA=2", "-sColorConversionStrategy=RGB", "-dEmbedAllFonts=true",
                          "--permit-file-read=/icc/s (rgb).icc"})
        EXPECT_TRUE(args.contains(QString::fromLatin1(a))) << a;
    const qsizetype c = args.indexOf(QStringLiteral("-c"));
    const qsizetype f = args.indexOf(QStringLiteral("-f"));
    ASSERT_TRUE(c >= 0 && f > c);
    // The PostScript between -c and -f is joined back into one text, so the check holds however it
    // is split into arguments.
    const QString code = args.mid(c + 1, f - c - 1).join(QLatin1Char(' '));
    // Inside the PostScript string literal the parentheses of the path get backslashes. The read
    // permission above keeps the path raw.
    EXPECT_TRUE(code.contains(QStringLiteral("(/icc/s \\(rgb\\).icc) (r) file")))
        << code.toStdString();
    EXPECT_TRUE(code.contains(QStringLiteral("/OutputIntents")));
    // The leading code ends at -f, and only the spool file and the pdfmarks file follow it.
    EXPECT_EQ(args.mid(f + 1),
              (QStringList{QStringLiteral("/w/tmp.ps"), QStringLiteral("/w/pdfmarks")}));

    s.pdfVersion = QStringLiteral("V1.4(Acrobat 4.xx)");
    const QString plain =
        BuildGhostscriptCommand(s, QStringLiteral("/o/x.pdf"), QStringLiteral("/w/tmp.ps"),
                                QStringLiteral("/w/pdfmarks"), options)
            .arguments()
            .join(QLatin1Char(' '));
    // An ordinary version turns PDF/A off completely. The profile known in the options is then
    // neither read nor permitted.
    EXPECT_FALSE(plain.contains(QStringLiteral("PDFA")) || plain.contains(QStringLiteral("icc")));
}

} // namespace

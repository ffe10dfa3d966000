/*
 * Turns conversion settings into one Ghostscript pdfwrite run, held as parts.
 * BuildGhostscriptCommand fills them in: the compatibility level, the PDF/A profile, distiller
 * parameters to run ahead of the spool file, and the RC4 passwords, key length and permission
 * value. AES-256 is left to AesProtection and a later encryption step. arguments() renders the
 * parts as an argument list and can move the security ones into a file written by
 * securityArgumentFile() through ArgumentFileLine. commandLineText() renders the same parts as one
 * line of text.
 */
#include "GhostscriptCommand.h"

#include "Pdfmarks.h"

#include <QFile>

namespace {

// Ghostscript reads "%d" and friends in an output name as a page-number format;
// "%%" stands for one '%'.
QString escapePercent(QString path)
{
    // Replaces on the copy passed in, so `out%d.pdf` becomes `out%%d.pdf`.
    return path.replace(QLatin1Char('%'), QStringLiteral("%%"));
}

// A path as a PostScript string: its bytes, with '\\', '(' and ')' escaped.
QString postScriptPath(const QString& path)
{
    QString text = QStringLiteral("(");
    // Each byte of the local 8-bit name becomes one character, so `/a(b).icc` gives
    // `(/a\(b\).icc)`.
    for (const char c : QFile::encodeName(path)) {
        if (c == '\\' || c == '(' || c == ')')
            text += QLatin1Char('\\');
        text += QLatin1Char(c);
    }
    return text + QLatin1Char(')');
}

// The read permission lets the output-intent code open the profile, which `-dSAFER` would
// otherwise forbid.
QStringList pdfaArguments(const QString& profile)
{
    // Policy 1 leaves out what PDF/A cannot hold and goes on: the printed document's
    // own information (its title in UTF-16, which Ghostscript cannot put into the
    // XMP metadata) gives way to ours, and the file stays PDF/A.
    return {QStringLiteral("-dPDFA=2"), QStringLiteral("-dPDFACompatibilityPolicy=1"),
            QStringLiteral("-sColorConversionStrategy=RGB"), QStringLiteral("-dEmbedAllFonts=true"),
            QStringLiteral("--permit-file-read=") + profile};
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

GhostscriptFacts GhostscriptFactsOf(int revision, bool hasSetPdfWrite)
{
    GhostscriptFacts facts;
    facts.hasSetPdfWrite = hasSetPdfWrite;
    // Revisions 9560 up to but not including 10020 qualify, so 10010 gives true and 10020 false;
    // program and srgbProfile keep their defaults.
    facts.hasLegacyPdfInterpreter = revision >= 9560 && revision < 10020;
    return facts;
}

QString CompatibilityLevel(const QString& pdfVersion)
{
    QString level;
    // Each digit is tried against the first place it occurs, and only one can be at index 3.
    // `V1.5(Acrobat 4.xx)` gives `1.5`, since its `4` first occurs at 13. `PDF/A-2b (archive)`
    // gives an empty level.
    for (int d = 3; d <= 5; ++d) {
        if (!pdfVersion.isEmpty() && pdfVersion.indexOf(QChar(u'0' + d)) == 3)
            level = QStringLiteral("1.%1").arg(d);
    }
    return level;
}

QString OutputIntentCode(const QString& profilePath)
{
    // Order matters: the stream object is made and filled from the profile file, with three colour
    // components, before the intent names it and the catalogue takes the intent.
    return QStringLiteral("[/_objdef {tabloria_icc} /type /stream /OBJ pdfmark\n"
                          "[{tabloria_icc} << /N 3 >> /PUT pdfmark\n"
                          "[{tabloria_icc} %1 (r) file /PUT pdfmark\n"
                          "[/_objdef {tabloria_intent} /type /dict /OBJ pdfmark\n"
                          "[{tabloria_intent} << /Type /OutputIntent /S /GTS_PDFA1 "
                          "/DestOutputProfile {tabloria_icc} /OutputConditionIdentifier (sRGB) "
                          "/Info (sRGB IEC61966-2.1) >> /PUT pdfmark\n"
                          "[{Catalog} << /OutputIntents [ {tabloria_intent} ] >> /PUT pdfmark")
        .arg(postScriptPath(profilePath));
}

std::optional<PdfProtection> AesProtection(const ConversionSettings& s)
{
    // RC4 levels and unencrypted runs get nothing here; BuildGhostscriptCommand handles RC4
    // instead.
    if (!s.encrypted() || s.encryptionLevel != ConversionSettings::AesEncryption)
        return std::nullopt;
    PdfProtection p;
    if (s.ownerPasswordEnabled == 1)
        p.ownerPassword = s.ownerPassword;
    if (s.userPasswordEnabled == 1)
        p.userPassword = s.userPassword;
    // A box of exactly 1 takes a right away; any other value keeps it.
    p.allowCopying = s.copyingBox != 1;
    p.allowForms = s.formFillingBox != 1;
    p.allowChanges = s.changingBox != 1;
    p.allowPrinting = s.printingBox != 1;
    return p;
}

int PermissionValue(const ConversionSettings& s)
{
    // Each level has its own amounts; other levels keep -4. Level 0 with copying and printing
    // checked gives -4 - 16 - 4 = -24, and level 1 with only copying checked gives -500.
    int p = -4;
    if (s.encryptionLevel == 0) {
        p -= s.copyingBox == 1 ? 16 : 0;
        p -= s.formFillingBox == 1 ? 32 : 0;
        p -= s.changingBox == 1 ? 8 : 0;
        p -= s.printingBox == 1 ? 4 : 0;
    } else if (s.encryptionLevel == 1) {
        p -= s.copyingBox == 1 ? 496 : 0;
        p -= s.formFillingBox == 1 ? 224 : 0;
        p -= s.changingBox == 1 ? 1016 : 0;
        p -= s.printingBox == 1 ? 2044 : 0;
    }
    return p;
}

QByteArray ArgumentFileLine(const QString& argument)
{
    // Splits at the first `=`, with the name part keeping it: `-sOwnerPassword=a b` gives the name
    // part `-sOwnerPassword=` and the value `a b`.
    const QByteArray bytes = QFile::encodeName(argument);
    const qsizetype eq = bytes.indexOf('=');
    QByteArray line = bytes.left(eq + 1);
    const QByteArray value = eq < 0 ? QByteArray() : bytes.mid(eq + 1);

    bool blank = false;
    bool lineBreak = false;
    for (char c : value) {
        blank = blank || c == ' ' || c == '\t';
        lineBreak = lineBreak || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    }
    if (lineBreak || (blank && value.endsWith('\\'))) {
        // A `-d` value is read as a PostScript token, so the hex string yields the bytes;
        // `-sUserPassword=a\nb` becomes `-dUserPassword=<610a62>`.
        if (line.startsWith("-s"))
            line[1] = 'd';
        return line + '<' + value.toHex() + ">\n";
    }
    // `a b` is written as `="a b"`, and `x"y` as `=x\"y` without quotes.
    if (blank)
        line += '"';
    for (char c : value) {
        if (c == '"')
            line += '\\';
        line += c;
    }
    // A closing quote needs a blank after it, and a trailing backslash must not meet
    // the line end, which would join the next line to this one.
    return line + (blank ? "\" \n" : " \n");
}

QStringList GhostscriptCommand::securityArguments() const
{
    QStringList args;
    // Passwords come first, then the key, then the permissions; commandLineText keeps the same
    // order.
    if (ownerPassword)
        args << QStringLiteral("-sOwnerPassword=") + *ownerPassword;
    if (userPassword)
        args << QStringLiteral("-sUserPassword=") + *userPassword;
    // Low means revision 2 with 40-bit keys, and High means revision 3 with 128-bit keys.
    if (encryption == Encryption::Low)
        args << QStringLiteral("-dEncryptionR=2") << QStringLiteral("-dKeyLength=40");
    else if (encryption == Encryption::High)
        args << QStringLiteral("-dEncryptionR=3") << QStringLiteral("-dKeyLength=128");
    // Without encryption no permissions are written, even if a password is set.
    if (encryption != Encryption::None)
        args << QStringLiteral("-dPermissions=%1").arg(permissions);
    return args;
}

QByteArray GhostscriptCommand::securityArgumentFile() const
{
    QByteArray text;
    // Each argument becomes one line of the file, in securityArguments() order.
    for (const QString& argument : securityArguments())
        text += ArgumentFileLine(argument);
    return text;
}

QStringList GhostscriptCommand::arguments() const
{
    // An empty file name keeps the security arguments inline.
    return arguments(QString());
}

QStringList GhostscriptCommand::arguments(const QString& argumentFile) const
{
    QStringList args{program,
                     QStringLiteral("-dSAFER"),
                     QStringLiteral("-dNOPAUSE"),
                     QStringLiteral("-dBATCH"),
                     QStringLiteral("-sDEVICE=pdfwrite"),
                     QStringLiteral("-dCompatibilityLevel=") + compatibilityLevel};
    if (ignoreTransparency)
        args << QStringLiteral("-dNOTRANSPARENCY");
    if (legacyPdfInterpreter)
        args << QStringLiteral("-dNEWPDF=false");
    if (!pdfaProfile.isEmpty())
        args << pdfaArguments(pdfaProfile);
    const QStringList security = securityArguments();
    // The `@file` argument appears only when there are security arguments, so an empty file is
    // never named.
    if (argumentFile.isEmpty())
        args << security;
    else if (!security.isEmpty())
        args << QLatin1Char('@') + argumentFile;
    args << QStringLiteral("-sOutputFile=") + escapePercent(outputFile);
    // The code after `-c` runs before the spool file in this order: `.setpdfwrite`, the distiller
    // parameters, then the output intent. `-f` makes the names that follow into files again.
    if (setPdfWrite || !leadingParameters.isEmpty() || !pdfaProfile.isEmpty()) {
        args << QStringLiteral("-c");
        if (setPdfWrite)
            args << QStringLiteral(".setpdfwrite");
        if (!leadingParameters.isEmpty())
            args << leadingParameters;
        if (!pdfaProfile.isEmpty())
            args << OutputIntentCode(pdfaProfile);
        args << QStringLiteral("-f");
    }
    // The pdfmarks file comes after the pages, so its marks apply to the finished document.
    args << spoolFile << pdfmarksFile;
    return args;
}

QString GhostscriptCommand::commandLineText() const
{
    // Renders the same parts as one line for logs and tests, with passwords and paths in double
    // quotes and the spacing fixed by the literals below.
    QString text = program + QStringLiteral("  ");
    text += QStringLiteral("-dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -dCompatibilityLevel=") +
            compatibilityLevel + QLatin1Char(' ');
    if (ignoreTransparency)
        text += QStringLiteral("-dNOTRANSPARENCY ");
    if (legacyPdfInterpreter)
        text += QStringLiteral("-dNEWPDF=false ");
    if (!pdfaProfile.isEmpty())
        text += pdfaArguments(pdfaProfile).join(QLatin1Char(' ')) + QLatin1Char(' ');
    if (ownerPassword)
        text += QStringLiteral("-sOwnerPassword=") + quoted(*ownerPassword) + QLatin1Char(' ');
    if (userPassword)
        text += QStringLiteral("-sUserPassword=") + quoted(*userPassword) + QLatin1Char(' ');
    if (encryption == Encryption::Low)
        text += QStringLiteral(" -dEncryptionR=2 -dKeyLength=40 ");
    else if (encryption == Encryption::High)
        text += QStringLiteral("-dEncryptionR=3 -dKeyLength=128 ");
    if (encryption != Encryption::None)
        text += QStringLiteral("-dPermissions=%1  ").arg(permissions);
    // Unlike arguments(), the output name is quoted here but its `%` is not doubled.
    text += QStringLiteral("-sOutputFile=") + quoted(outputFile) + QLatin1Char(' ');
    QStringList code;
    if (setPdfWrite)
        code << QStringLiteral(".setpdfwrite");
    if (!leadingParameters.isEmpty())
        code << leadingParameters;
    if (!pdfaProfile.isEmpty())
        code << OutputIntentCode(pdfaProfile);
    // With no code, a single blank stands where `-c ... -f` would go.
    text += code.isEmpty()
                ? QStringLiteral(" ")
                : QStringLiteral(" -c ") + code.join(QLatin1Char(' ')) + QStringLiteral(" -f ");
    text += QLatin1Char(' ') + quoted(spoolFile);
    text += QLatin1Char(' ') + quoted(pdfmarksFile);
    return text;
}

GhostscriptCommand BuildGhostscriptCommand(const ConversionSettings& s, const QString& outputFile,
                                           const QString& spoolFile, const QString& pdfmarksFile,
                                           const GhostscriptCommandOptions& options)
{
    GhostscriptCommand cmd;
    cmd.program = options.facts.program;
    cmd.compatibilityLevel = CompatibilityLevel(s.pdfVersion);
    cmd.outputFile = outputFile;
    cmd.spoolFile = spoolFile;
    cmd.pdfmarksFile = pdfmarksFile;
    cmd.setPdfWrite = options.facts.hasSetPdfWrite;
    cmd.legacyPdfInterpreter = options.facts.hasLegacyPdfInterpreter;
    if (options.distillerParametersFirst) {
        // The distiller parameters run before the pages, with our keys inserted just before the
        // last `>> setdistillerparams` so they land inside its dictionary.
        cmd.leadingParameters = DistillerParametersText(s);
        const qsizetype end =
            cmd.leadingParameters.lastIndexOf(QStringLiteral(">> setdistillerparams"));
        // Ghostscript turns a page whose text runs mostly upwards (a sheet of rotated
        // column heads, say) by setting its /Rotate, so that it would show landscape
        // where the sheet's page setup says portrait: every page keeps the paper the
        // office printed it on.
        QString ours = QStringLiteral("/AutoRotatePages /None\n");
        // Ghostscript copies JPEG data it meets unchanged into the PDF unless told
        // not to: with "Flate" chosen, every picture must come out lossless.
        if (s.imageCompression == QLatin1String("Flate"))
            ours += QStringLiteral("/PassThroughJPEGImages false\n");
        cmd.leadingParameters.insert(end, ours);
    }

    // PDF/A replaces whatever level the version item gave, including the empty one that the
    // archive item yields.
    if (s.pdfa()) {
        // PDF/A-2 is built on PDF 1.7.
        cmd.compatibilityLevel = QStringLiteral("1.7");
        cmd.pdfaProfile = options.facts.srgbProfile;
    }

    // AES-256 is not Ghostscript's: it writes the PDF unencrypted, and the PDF step
    // encrypts what it wrote.
    if (s.encrypted() && s.encryptionLevel != ConversionSettings::AesEncryption) {
        // Each password is set only when its enabled flag is exactly 1.
        if (s.ownerPasswordEnabled == 1)
            cmd.ownerPassword = s.ownerPassword;
        if (s.userPasswordEnabled == 1)
            cmd.userPassword = s.userPassword;
        // Non-AES levels other than 0 and 1 leave the encryption at None, which drops the key
        // length and permissions.
        if (s.encryptionLevel == 0)
            cmd.encryption = GhostscriptCommand::Encryption::Low;
        else if (s.encryptionLevel == 1)
            cmd.encryption = GhostscriptCommand::Encryption::High;
        cmd.permissions = PermissionValue(s);
        // PDF 1.3 knows only 40-bit keys, and Ghostscript refuses a 128-bit key there.
        if (cmd.encryption == GhostscriptCommand::Encryption::High &&
            cmd.compatibilityLevel == QLatin1String("1.3"))
            cmd.compatibilityLevel = QStringLiteral("1.4");
    }
    // This is decided after every level change, so a 1.3 version with High encryption, raised to
    // 1.4, keeps its transparency.
    cmd.ignoreTransparency =
        options.opaqueBelowPdf14 && cmd.compatibilityLevel == QLatin1String("1.3");
    return cmd;
}
